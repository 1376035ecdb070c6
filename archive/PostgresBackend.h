#ifndef PARVANE_ARCHIVE_POSTGRESBACKEND_H
#define PARVANE_ARCHIVE_POSTGRESBACKEND_H

// An archive's database in PostgreSQL (DatabaseBackend.h), reached with libpq through a
// connection URI. The tables are those of the first schema of the connection's search_path
// (current_schema()), with PostgreSQL's own types for the columns of the time-series index
// (ArchiveSchema.h). The session runs in UTC and waits for a lock at most the busy time-out.
//
// A transaction takes the transaction-level advisory lock of the schema's writer first, so that
// the transactions of all connections that change the tables follow one another, as SQLite's
// BEGIN IMMEDIATE makes them; readers do not wait. A connection lost (a client killed) rolls
// back its open transaction and releases its locks, on the server. Private to archive/.

#include "archive/DatabaseBackend.h"

struct pg_conn;
struct pg_result;

// The key of an advisory lock: the first 8 bytes of the SHA-256 of "parvane\nKIND\nSCHEMA\nNAME"
// as a signed number. kind says what is locked ("writer", "stream"), schema where the tables
// are, name which one of its kind ("" for the writer).
int64_t postgresLockKey(const char* kind, const QByteArray& schema, const QByteArray& name);

class PostgresBackend : public DatabaseBackend {
public:
    PostgresBackend() = default;
    ~PostgresBackend() override;
    PostgresBackend(const PostgresBackend&) = delete;
    PostgresBackend& operator=(const PostgresBackend&) = delete;

    bool open(const QString& name, const QString& shown, int busyTimeoutMs, int connectTimeoutS,
              QString* error) override;
    std::unique_ptr<BackendStatement> prepare(const char* portableSql) override;
    bool begin() override;
    bool commit() override;
    void rollback() override;
    bool prepareSchema() override;
    bool schemaVersion(int64_t* version) override;
    bool setSchemaVersion(int64_t version) override;
    QByteArray tableSql(const ArchiveTable& table) const override;
    bool tableColumns(const char* table,
                      std::vector<std::pair<QByteArray, QByteArray>>* columns) override;
    bool typesChecked() const override { return true; }
    bool check(QStringList* problems) override;
    QString lastMessage() const override { return m_message; }
    bool lastDamaged() const override { return false; }

    // For its statements: runs sql (PostgreSQL's own) with the parameters (null ones NULL).
    // The result, or null with lastMessage() set when it failed.
    pg_result* execute(const QByteArray& sql, const std::vector<QByteArray>& parameters);
    void setMessage(const QString& message) { m_message = message; }

private:
    bool run(const char* sql);
    bool runWithKey(const char* sql, int64_t key);
    void noteFailure(const pg_result* result);

    pg_conn* m_conn = nullptr;
    QString m_message;
    QByteArray m_schema;
    int m_busyTimeoutMs = 0;
};

#endif
