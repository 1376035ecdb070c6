#ifndef PARVANE_ARCHIVE_ARCHIVEDATABASE_H
#define PARVANE_ARCHIVE_ARCHIVEDATABASE_H

// The database of an SDS archive: one SQLite file, ROOT/archive.sqlite unless the caller names
// another, that holds
//   - the ledger of the spans the archive is missing and why (MissingLedger.h), and
//   - the time-series index of its day files in the tables tsindex and tsindex_summary, in the
//     form mseedindex writes and ObsPy's TSIndex client reads (TsIndex.h),
// beside Parvane's own table of the files indexed (size, modification time, bytes indexed).
//
// Every change is one transaction (BEGIN IMMEDIATE ... COMMIT); the file is kept in
// write-ahead-log mode, so a process killed at any moment leaves the database as it was before
// the transaction or after it, never between. Several processes may use one file: a process
// that finds it busy waits up to Params::busyTimeoutMs, then fails. One object per thread.
//
// Errors: a function that fails returns false and sets *error to a sentence naming the file.
// A file that is not an SQLite database, or is damaged, fails the same way and makes damaged()
// true: nothing is changed in it, and the caller may set it aside (setAsideDamagedDatabase) and
// build a new one. Nothing here logs.

#include <QString>

#include <cstdint>
#include <functional>

struct sqlite3;

// ROOT/archive.sqlite: the database of the archive at root when the caller names no other.
QString archiveDatabasePath(const QString& root);

// Renames the damaged database file path (and its write-ahead log and shared-memory files) to
// path + ".damaged" (replacing an earlier one), so that a new database can be made under path.
// *movedTo is the new name. False with *error when the rename fails.
bool setAsideDamagedDatabase(const QString& path, QString* movedTo, QString* error);

class ArchiveDatabase {
public:
    struct Params {
        // How long a process waits for another that holds the file, then fails.
        int busyTimeoutMs = 10000;
    };

    ArchiveDatabase() = default;
    ~ArchiveDatabase();
    ArchiveDatabase(const ArchiveDatabase&) = delete;
    ArchiveDatabase& operator=(const ArchiveDatabase&) = delete;

    // Opens the database at path, making the file and the tables that are missing. False with
    // *error when the file cannot be opened or made, is not an SQLite database or is damaged
    // (damaged() true), holds a table of one of these names with other columns, or was made by
    // a newer Parvane. The object is closed after a failure.
    bool open(const QString& path, QString* error, const Params& params);
    bool open(const QString& path, QString* error) { return open(path, error, Params()); }

    // Reads every page of the file for damage (SQLite's quick check; as long as reading the
    // file). False with *error naming what is wrong (damaged() true), or when it cannot run.
    bool check(QString* error);

    // Runs work in one transaction: committed when work returns true, rolled back when it
    // returns false (its *error kept) or the commit fails. work's writes are only seen by other
    // connections once committed.
    bool transaction(const std::function<bool(QString*)>& work, QString* error);

    // True when the last failure found the file damaged or not a database.
    bool damaged() const { return m_damaged; }

    // For the statements of this library (SqlStatement): the connection, null when closed.
    sqlite3* handle() const { return m_db; }
    const QString& path() const { return m_path; }
    // "PATH: [<what>: ]<SQLite's message>" for the connection's last error; for damage
    // "PATH: the database is damaged or is no SQLite database (<message>)", and damaged() true.
    QString failure(const char* what = nullptr);

private:
    bool execute(const char* sql, QString* error);
    bool makeTables(QString* error);
    bool checkColumns(const char* table, const char* const* columns, QString* error);
    void close();

    sqlite3* m_db = nullptr;
    QString m_path;
    bool m_damaged = false;
};

#endif
