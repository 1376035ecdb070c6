#ifndef PARVANE_ARCHIVE_DATABASEBACKEND_H
#define PARVANE_ARCHIVE_DATABASEBACKEND_H

// The kind of database behind an ArchiveDatabase: an SQLite file (SqliteBackend.h) or a
// PostgreSQL database (PostgresBackend.h). Each runs the statements of the library (written in
// the portable form PortableSql.h describes), its transactions, and what differs in the
// making and checking of the tables. Private to archive/.
//
// A call that fails returns false (or null); lastMessage() is then the database's word for
// it, and lastDamaged() tells whether it found the database damaged or no database.

#include "archive/ArchiveSchema.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// One prepared statement. Parameters are numbered from 1, columns from 0; a parameter left
// unbound is NULL.
class BackendStatement {
public:
    virtual ~BackendStatement() = default;

    virtual bool bindInteger(int index, int64_t value) = 0;
    virtual bool bindReal(int index, double value) = 0;
    virtual bool bindText(int index, const QByteArray& text) = 0;
    virtual bool bindNull(int index) = 0;

    // Steps once: 1 with a row to read, 0 at the end, -1 on a failure.
    virtual int step() = 0;
    // Ready to run again, the bindings kept.
    virtual void reset() = 0;

    virtual bool isNull(int column) const = 0;
    virtual int64_t integer(int column) const = 0; // 0 for NULL
    virtual double real(int column) const = 0;     // 0 for NULL
    virtual QByteArray text(int column) const = 0; // a null array for NULL
};

class DatabaseBackend {
public:
    virtual ~DatabaseBackend() = default;

    // Opens the database name (a path, a connection URI). False with *error, a sentence
    // naming shown (the name as it may be shown: without a password).
    virtual bool open(const QString& name, const QString& shown, int busyTimeoutMs,
                      int connectTimeoutS, QString* error) = 0;

    virtual std::unique_ptr<BackendStatement> prepare(const char* portableSql) = 0;

    // One transaction, in which no other connection changes the database.
    virtual bool begin() = 0;
    virtual bool commit() = 0;
    virtual void rollback() = 0;

    // Within the transaction that makes the tables: what comes before them (PostgreSQL's
    // hstore), the version of Parvane's tables in the database (0 when none) and its setting.
    virtual bool prepareSchema() = 0;
    virtual bool schemaVersion(int64_t* version) = 0;
    virtual bool setSchemaVersion(int64_t version) = 0;
    virtual QByteArray tableSql(const ArchiveTable& table) const = 0;
    // The columns of table, each its name and its type as the database names it.
    virtual bool tableColumns(const char* table,
                              std::vector<std::pair<QByteArray, QByteArray>>* columns) = 0;
    // True when a column's type must be the one of ArchiveSchema.h (SQLite takes any text
    // there as well as another).
    virtual bool typesChecked() const = 0;
    // A check of the whole database for damage; what is wrong in *problems.
    virtual bool check(QStringList* problems) = 0;

    virtual QString lastMessage() const = 0;
    virtual bool lastDamaged() const = 0;
    // SQLite's connection, or null.
    virtual struct sqlite3* sqliteHandle() const { return nullptr; }

    // "SHOWN: [WHAT: ]MESSAGE" of the last failure; for damage "SHOWN: the database is
    // damaged or is no SQLite database (MESSAGE)".
    QString failure(const QString& shown, const char* what) const;
};

#endif
