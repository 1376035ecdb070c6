// The server list: the servers the operator works with, in the order the server table shows
// them, as kept in section "IDA SERVERS" of the settings file.
#pragma once

#include "config/AppConfig.h"
#include "config/ServerChoice.h"

#include <QList>

class QNSettings;

// True for a network code the list keeps: one or two characters, each A-Z or 0-9.
bool isNetworkCode(const QString& code);

class ServerList {
public:
    int size() const { return int(m_records.size()); }
    // The record as stored (its host may be empty while the operator edits it).
    const ServerRecord& at(int row) const { return m_records.at(row); }
    ServerRecord& operator[](int row) { return m_records[row]; }
    // The record the program works with for a row: as stored, with the default server host
    // in place of an empty host.
    ServerRecord recordOf(int row) const;

    // Inserts the record before the first one whose host compares greater (case-sensitive,
    // QString::compare), or at the end; records with equal hosts keep their order of insertion.
    // Returns its row.
    int insert(const ServerRecord& record);
    void remove(int row);
    // The first row in first..last (a negative first is 0, a negative last the last row) whose
    // recordOf is the same server as `record` (isSameServer), or -1.
    int find(int first, int last, const ServerRecord& record) const;
    // The row to start on for `choice`: among the rows whose stored host equals choice.host
    // (exact text), the first that matches best, a matching name counting before a matching
    // port (a name or port the choice lacks matches nothing, so a choice of a host alone gives
    // the first row of that host); -1 when no row has the host.
    int startRow(const ServerChoice& choice) const;

    // Reads the list from "IDA SERVERS": server 1, 2, ... up to the first number whose host is
    // missing or empty. A server already read (the same server) is skipped; the others are
    // inserted in host order. A network code that is missing or not isNetworkCode is "XX".
    void load(QNSettings& store);
    // Writes rows 0..last into "IDA SERVERS" as server 1, 2, ... (name, host, port, protocol,
    // network).
    // A negative last empties the section first and writes every row; a last not below the
    // size writes nothing.
    void save(QNSettings& store, int last) const;

private:
    QList<ServerRecord> m_records;
};
