#ifndef PARVANE_ARCHIVE_ARCHIVEDATABASE_H
#define PARVANE_ARCHIVE_ARCHIVEDATABASE_H

// The database of an SDS archive, which holds
//   - the ledger of the spans the archive is missing and why (MissingLedger.h), and
//   - the time-series index of its day files in the tables tsindex and tsindex_summary, in the
//     form mseedindex writes and ObsPy's TSIndex client reads (TsIndex.h),
// beside Parvane's own table of the files indexed (size, modification time, bytes indexed).
//
// It is one SQLite file, ROOT/archive.sqlite unless the caller names another, or a PostgreSQL
// database named by a connection URI (postgresql://USER@HOST:PORT/DB or postgres://...), for an
// archive that several machines write into: the same tables, their columns of PostgreSQL's own
// types (times as timestamp with time zone, timeindex as an hstore, timespans as an array of
// numrange), in the first schema of the connection's search_path. What the library does is the
// same on both.
//
// Every change is one transaction, in which no other connection changes the database (SQLite's
// BEGIN IMMEDIATE; in PostgreSQL, a transaction-level advisory lock of the schema). An SQLite
// file is kept in write-ahead-log mode, so a process killed at any moment leaves the database
// as it was before the transaction or after it, never between; PostgreSQL rolls back the
// transaction of a connection that is lost. Several processes may use one database: a process
// that finds it busy waits up to Params::busyTimeoutMs, then fails. One object per thread.
//
// Errors: a function that fails returns false and sets *error to a sentence naming the database
// (a URI without its password). A file that is not an SQLite database, or is damaged, fails
// the same way and makes damaged() true: nothing is changed in it, and the caller may set it
// aside (setAsideDamagedDatabase) and build a new one. Nothing here logs.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

struct ArchiveTable;
class DatabaseBackend;
struct sqlite3;

// ROOT/archive.sqlite: the database of the archive at root when the caller names no other.
QString archiveDatabasePath(const QString& root);

// True when name is a PostgreSQL connection URI (postgresql://... or postgres://...).
bool isPostgresDatabaseName(const QString& name);

// The database a command names with given (its --index): given itself when it is a
// PostgreSQL URI, given made an absolute path when it names a file, archiveDatabasePath(root)
// when it is empty.
QString resolveArchiveDatabase(const QString& root, const QString& given);

// name as it may be shown: a URI without its password, a path as it is.
QString archiveDatabaseShownName(const QString& name);

// Renames the damaged database file path (and its write-ahead log and shared-memory files) to
// path + ".damaged" (replacing an earlier one), so that a new database can be made under path.
// *movedTo is the new name. False with *error when the rename fails.
bool setAsideDamagedDatabase(const QString& path, QString* movedTo, QString* error);

class ArchiveDatabase {
public:
    struct Params {
        // How long a process waits for another that holds the database, then fails.
        int busyTimeoutMs = 10000;
        // PostgreSQL: how long a connection is tried for (the URI's connect_timeout wins).
        int connectTimeoutS = 10;
    };

    ArchiveDatabase();
    ~ArchiveDatabase();
    ArchiveDatabase(const ArchiveDatabase&) = delete;
    ArchiveDatabase& operator=(const ArchiveDatabase&) = delete;

    // Opens the database at path (a file, or a PostgreSQL URI), making the file and the tables
    // that are missing. False with *error when the file cannot be opened or made, is not an
    // SQLite database or is damaged (damaged() true), the server cannot be reached or refuses
    // the connection or the tables, the database holds a table of one of these names with other
    // columns (in PostgreSQL: or other types), or was made by a newer Parvane. The object is
    // closed after a failure.
    bool open(const QString& path, QString* error, const Params& params);
    bool open(const QString& path, QString* error) { return open(path, error, Params()); }

    // Reads every page of the file for damage (SQLite's quick check; as long as reading the
    // file). False with *error naming what is wrong (damaged() true), or when it cannot run.
    // PostgreSQL keeps its data whole itself: there every table is asked to answer.
    bool check(QString* error);

    // Runs work in one transaction: committed when work returns true, rolled back when it
    // returns false (its *error kept) or the commit fails. work's writes are only seen by other
    // connections once committed.
    bool transaction(const std::function<bool(QString*)>& work, QString* error);

    // True when the last failure found the file damaged or not a database.
    bool damaged() const { return m_damaged; }

    // True when the database is PostgreSQL's.
    bool isPostgres() const { return m_postgres; }

    // For the statements of this library (SqlStatement): the database, null when closed.
    DatabaseBackend* backend() const { return m_backend.get(); }
    // SQLite's connection; null when closed or when the database is PostgreSQL's.
    sqlite3* handle() const;
    // The database's name as it may be shown (archiveDatabaseShownName).
    const QString& path() const { return m_path; }
    // "PATH: [<what>: ]<the database's message>" for the connection's last error; for damage
    // "PATH: the database is damaged or is no SQLite database (<message>)", and damaged() true.
    QString failure(const char* what = nullptr);

private:
    bool execute(const char* sql, QString* error);
    bool makeTables(QString* error);
    bool checkColumns(const ArchiveTable& table, QString* error);
    void close();

    std::unique_ptr<DatabaseBackend> m_backend;
    QString m_path;
    bool m_postgres = false;
    bool m_damaged = false;
};

#endif
