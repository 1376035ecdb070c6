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

    // In the language installed now (config/InterfaceLanguage.h).
    static WindowTexts current();
};

#endif
