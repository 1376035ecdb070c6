#ifndef PARVANE_VANTLER_VIEWERTEXTS_H
#define PARVANE_VANTLER_VIEWERTEXTS_H

#include <QLocale>
#include <QString>

#include <optional>

// The captions of the viewer, in the language installed (config/InterfaceLanguage.h).
struct ViewerTexts {
    QString appName;
    QString fileMenu, open, openFolder, exportPng, exportSvg, exportData, quit;
    QString viewMenu, showAll, zoomIn, zoomOut, panLeft, panRight, previousTrace, nextTrace,
        toolBar;
    QString channels, messages;
    QString rateUnit, noData, loading;
    QString openFilter, pngFilter, svgFilter, miniSeedFilter, exportFailed, openFailed;
    QString pictureSize, pictureWidth, pictureHeight;
};

// The captions, looked up now.
ViewerTexts viewerTexts();

// The title of the dialog a menu command opens, from the command's text: without its mnemonic
// marks ("&&" stays one "&") and without the dots that say a dialog follows ("Open &folder..."
// gives "Open folder").
QString dialogTitle(const QString& menuText);

// The language Parvane is set to: the language key of the configuration in the settings file
// (0 English, any other value Russian); none when the file or the key is missing. The file is
// only read.
std::optional<int> readLanguage(const QString& settingsFile = QStringLiteral("./Parvane.ini"));

// The language the viewer speaks: Parvane's when the settings file names one (the viewer is
// started by Parvane in its working folder), the system's (LANGUAGE, LC_ALL, LC_MESSAGES, LANG)
// otherwise.
QLocale viewerLocale(const QString& settingsFile = QStringLiteral("./Parvane.ini"));

#endif
