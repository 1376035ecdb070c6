#ifndef PARVANE_ARCHIVE_SQLSTATEMENT_H
#define PARVANE_ARCHIVE_SQLSTATEMENT_H

// One prepared statement of an ArchiveDatabase, finalized when destroyed. Private to archive/.
//
// The SQL is written once for SQLite and PostgreSQL, in the portable form PortableSql.h
// describes (parameters ?1, ?2, ...; the columns of other types in PostgreSQL converted from and
// to their texts in braces).
//
// Binding and stepping record the first failure (failed(), error()); the calls after it do
// nothing, so a sequence of binds and a step is checked once at its end. Parameters are
// numbered from 1, columns from 0.

#include "output/MiniSeedCodes.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

class ArchiveDatabase;
class BackendStatement;

class SqlStatement {
public:
    SqlStatement(ArchiveDatabase* db, const char* sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    SqlStatement& bind(int index, int64_t value);
    SqlStatement& bind(int index, double value);
    SqlStatement& bind(int index, const QString& text);
    SqlStatement& bind(int index, const QByteArray& text); // a null array as an empty text
    SqlStatement& bindNull(int index);
    // NULL when text is a null array, else the text.
    SqlStatement& bindOptional(int index, const QByteArray& text);
    // Binds a stream's codes to parameters 1 to 4 (network, station, location as records
    // carry it, channel), as every table of the database keys a stream.
    SqlStatement& bindStream(const MiniSeedCodes& codes);

    // Steps once: true with a row to read, false at the end or after a failure.
    bool next();
    // Steps to the end (a statement without rows); false after a failure.
    bool run();
    // The same, *error set to the failure.
    bool run(QString* error);
    // Makes the statement ready to run again with new bindings (kept until rebound).
    void reset();

    bool isNull(int column) const;
    int64_t integer(int column) const;
    double real(int column) const;
    QByteArray text(int column) const; // UTF-8
    QString string(int column) const;

    bool failed() const { return !m_error.isEmpty(); }
    // The first failure, as ArchiveDatabase::failure gives it.
    const QString& error() const { return m_error; }

private:
    bool check(bool ok);

    ArchiveDatabase* m_db;
    std::unique_ptr<BackendStatement> m_statement;
    QString m_error;
};

#endif
