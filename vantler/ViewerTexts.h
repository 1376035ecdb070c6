#ifndef PARVANE_VANTLER_VIEWERTEXTS_H
#define PARVANE_VANTLER_VIEWERTEXTS_H

#include <QString>

// The captions of the viewer in one language.
struct ViewerTexts {
    QString appName;
    QString fileMenu, open, openFolder, exportPng, exportSvg, quit;
    QString viewMenu, showAll;
    QString channels, messages;
    QString rateUnit, noData, loading;
    QString openFilter, pngFilter, svgFilter, exportFailed, openFailed;
    QString pictureSize, pictureWidth, pictureHeight;
};

// English captions for lang 0, Russian for any other value (as Parvane chooses).
const ViewerTexts& viewerTexts(int lang);

// The language Parvane is set to: the language key of the configuration in the settings file
// (0 when the file or the key is missing). The file is only read.
int readLanguage(const QString& settingsFile = QStringLiteral("./Parvane.ini"));

#endif
