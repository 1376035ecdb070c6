/*
 * Holds the server rows in memory and moves them to and from numbered keys in the settings.
 * Loading goes through find and insert, which drop duplicates and keep the host order; saving
 * numbers the rows by position. An empty host is allowed in a stored row, but recordOf replaces it
 * wherever rows are compared or saved.
 */
#include "config/ServerList.h"

#include "config/SettingsSchema.h"
#include "settings/QNSettings.h"

namespace Schema = SettingsSchema::Servers;

bool isNetworkCode(const QString& code) {
    if (code.isEmpty() || code.size() > 2)
        return false;
    for (const QChar c : code) {
        if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

int ServerList::insert(const ServerRecord& record) {
    int row = size();
    for (int r = 0; r < size(); ++r) {
        // Strictly greater, so a new "b" put into a, b, c lands at row 2, behind the equal host.
        if (QString::compare(m_records[r].host, record.host) > 0) {
            row = r;
            break;
        }
    }
    m_records.insert(row, record);
    return row;
}

ServerRecord ServerList::recordOf(int row) const {
    ServerRecord record = m_records.at(row);
    if (record.host.isEmpty())
        record.host = QString::fromLatin1(DEFAULT_SERVER_HOST);
    return record;
}

void ServerList::remove(int row) {
    m_records.removeAt(row);
}

int ServerList::find(int first, int last, const ServerRecord& record) const {
    if (first < 0)
        first = 0;
    if (last < 0)
        last = size() - 1;
    for (int row = first; row <= last && row < size(); ++row) {
        if (isSameServer(recordOf(row), record))
            return row;
    }
    return -1;
}

int ServerList::startRow(const ServerChoice& choice) const {
    int best = -1;
    int bestScore = -1;
    for (int row = 0; row < size(); ++row) {
        const ServerRecord& record = m_records.at(row);
        if (record.host != choice.host)
            continue;
        // The name weighs 2 and the port 1, so a row with only the right name (2) beats one with
        // only the right port (1). An empty optional equals no value and adds 0.
        const int score =
            (choice.name == record.name ? 2 : 0) + (choice.port == record.port ? 1 : 0);
        // Starting from -1 lets a row that matches by host alone (score 0) be chosen; the strict
        // comparison keeps the earliest of equal rows.
        if (score > bestScore) {
            best = row;
            bestScore = score;
        }
    }
    return best;
}

void ServerList::load(QNSettings& store) {
    store.beginGroup(Schema::Section);
    for (int n = 1;; ++n) {
        ServerRecord record;
        record.host = store.value(Schema::hostKey(n), QString()).toString();
        // The first empty host ends the list, so entries numbered after a gap are not read.
        if (record.host.isEmpty())
            break;
        record.name = store.value(Schema::nameKey(n), QString()).toString();
        record.port = store.value(Schema::portKey(n), DEFAULT_SERVER_PORT).toInt();
        record.protocol = store.value(Schema::protocolKey(n), PROTOCOL_ISI).toInt();
        const QString network = store.value(Schema::networkKey(n), QString()).toString();
        if (isNetworkCode(network))
            record.network = network;
        if (find(-1, -1, record) < 0)
            insert(record);
    }
    store.endGroup();
}

void ServerList::save(QNSettings& store, int last) const {
    if (last >= size())
        return;
    if (last < 0) {
        // Without this, a list that has shrunk would leave its old higher-numbered entries behind,
        // and load would bring them back.
        store.removeGroup(Schema::Section, false);
        last = size() - 1;
    }
    store.beginGroup(Schema::Section);
    for (int row = 0; row <= last; ++row) {
        // Saved through recordOf because an empty host in the file would end the next load at this
        // row.
        const ServerRecord record = recordOf(row);
        const int n = row + 1;
        store.setValue(Schema::nameKey(n), record.name);
        store.setValue(Schema::hostKey(n), record.host);
        store.setValue(Schema::portKey(n), record.port);
        store.setValue(Schema::protocolKey(n), record.protocol);
        store.setValue(Schema::networkKey(n), record.network);
    }
    store.endGroup();
}
