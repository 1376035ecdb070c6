#ifndef PARVANE_ARCHIVE_ARCHIVESCHEMA_H
#define PARVANE_ARCHIVE_ARCHIVESCHEMA_H

// The tables of an archive's database, described once for both kinds of database it can be
// (SQLite's file, a PostgreSQL database). Private to archive/.

#include <QByteArray>

#include <cstdint>
#include <vector>

// The form of Parvane's own tables; a database made by a newer form is refused.
constexpr int64_t kArchiveSchemaVersion = 1;

struct ArchiveColumn {
    const char* name;
    const char* sqlite;     // its declaration in SQLite ("TEXT", "INTEGER NOT NULL")
    const char* postgres;   // its type in PostgreSQL, as format_type() names it
    const char* constraint; // after the type in PostgreSQL ("" for none)
};

struct ArchiveTable {
    const char* name;
    std::vector<ArchiveColumn> columns;
};

// tsindex and tsindex_summary with the columns (names, order and types) mseedindex gives them,
// the table of the files indexed and the ledger of missing spans.
const std::vector<ArchiveTable>& archiveTables();

// The indexes of those tables (CREATE INDEX IF NOT EXISTS ..., the same in both).
const std::vector<const char*>& archiveIndexes();

// "CREATE TABLE IF NOT EXISTS NAME (COLUMN DECLARATION, ...)", each declaration that of SQLite
// or that of PostgreSQL (type and constraint).
QByteArray archiveTableSql(const ArchiveTable& table, bool postgres);

#endif
