// The server the main window starts on: the one that was current at the last save of the
// configuration, as "-CONFIG-" keeps it.
#pragma once

#include "config/AppConfig.h"

#include <QString>

#include <optional>

class QNSettings;

// SERVER holds its host (the only key older versions wrote), SERVER_NAME and SERVER_PORT its
// name and port. Several rows may share a host (a demo's two simulated ISI servers on
// 127.0.0.1), so the host alone cannot tell which one was current.
struct ServerChoice {
    QString host = QString::fromLatin1(DEFAULT_SERVER_HOST);
    std::optional<QString> name; // none when the file has no SERVER_NAME
    std::optional<int> port;     // none when the file has no SERVER_PORT or it is no number
};

// Reads SERVER, SERVER_NAME and SERVER_PORT from "-CONFIG-" of `store`. Leaves the store's
// current group empty.
ServerChoice readServerChoice(QNSettings& store);

// Writes the name and port of `server` as SERVER_NAME and SERVER_PORT into "-CONFIG-" (its host
// is saveConfig's SERVER). Leaves the store's current group empty.
void saveServerChoice(QNSettings& store, const ServerRecord& server);
