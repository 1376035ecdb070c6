/*
 * Stores the name and port that tell apart servers sharing one host; a missing key leaves its
 * optional empty, which startRow then matches to no row.
 */
#include "config/ServerChoice.h"

#include "config/SettingsSchema.h"
#include "settings/QNSettings.h"

namespace Config = SettingsSchema::Config;

ServerChoice readServerChoice(QNSettings& store) {
    ServerChoice choice;
    store.beginGroup(Config::Section);
    choice.host = store.value(Config::Server, choice.host).toString();
    const QVariant name = store.value(Config::ServerName);
    if (name.isValid())
        choice.name = name.toString();
    bool ok = false;
    // Parsed from text as decimal: "39136" gives a port, while "39136x" or a missing key leaves it
    // unset. The range is not checked.
    const int port = store.value(Config::ServerPort).toString().toInt(&ok, 10);
    if (ok)
        choice.port = port;
    store.endGroup();
    return choice;
}

void saveServerChoice(QNSettings& store, const ServerRecord& server) {
    store.beginGroup(Config::Section);
    store.setValue(Config::ServerName, server.name);
    store.setValue(Config::ServerPort, server.port);
    store.endGroup();
}
