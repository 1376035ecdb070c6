#ifndef PARVANE_UI_WINDOWTEXTS_H
#define PARVANE_UI_WINDOWTEXTS_H

#include <QString>

// The messages of the main window in one interface language.
struct WindowTexts {
    QString noChannel;
    QString wrongInterval;
    QString fileCaption;
    QString fileFilter;
    QString loadError;
    QString duplicates;
    QString networkCode; // %1: the refused network code
    QString replace;     // %1: the path of an existing wfdisc table
    QString folderCaption;
    QString replaceFiles; // %1: the folder, %2: how many of the files to write exist there

    // In the language installed now (config/InterfaceLanguage.h).
    static WindowTexts current();
};

#endif
