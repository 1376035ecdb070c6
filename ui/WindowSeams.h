#ifndef PARVANE_UI_WINDOWSEAMS_H
#define PARVANE_UI_WINDOWSEAMS_H

#include "catalogue/CatalogueExchange.h"
#include "jobs/RetrievalSettings.h"

#include <QString>

#include <functional>

class UserPrompts;

// What the main window and the dialogs it opens (the wait dialog of a server exchange, the
// results dialog of a retrieval) take from outside, handed to the window when it is built: the
// prompts put to the operator, how exchanges and retrievals talk to a server, the delays of the
// wait dialog and where the viewer lives. The defaults are the program's own; tests put a
// recorder in place of the prompts and shorten the delays.
struct WindowSeams {
    // The message boxes, file dialogs, questions and program starts; null for the real ones.
    // Not owned: it outlives the windows that use it.
    UserPrompts* prompts = nullptr;
    // How catalogue exchanges are made: bounded connection attempts (3) with the protocols' own
    // delays.
    CatalogueExchangeSettings exchange;
    // How long an exchange runs before the wait dialog appears.
    int waitDialogDelayMs = 400;
    // How long a cancelled exchange may take to end before it is left behind.
    int cancelGraceMs = 1000;
    // How the retrieval jobs talk to their server (the protocols' defaults).
    RetrievalSettings retrieval;
    // The folder where the viewer is looked for first; empty for the running program's folder.
    QString programFolder;
    // How old (seconds) the newest sample of the marked channels may be before the Live
    // command asks whether to open a live view all the same.
    double liveStaleSeconds = 3600;
    // The time now, seconds since 1970; null for the system clock.
    std::function<double()> clock;

    // *prompts, or the real dialogs when it is null.
    UserPrompts& userPrompts() const;
};

#endif
