#ifndef PARVANE_ARCHIVE_SQLITEBACKEND_H
#define PARVANE_ARCHIVE_SQLITEBACKEND_H

// An archive's database in one SQLite file (DatabaseBackend.h). The file is kept in
// write-ahead-log mode; a transaction is BEGIN IMMEDIATE ... COMMIT, so that a writer waits
// for another (up to the busy time-out) instead of failing half-way. Private to archive/.

#include "archive/DatabaseBackend.h"

class SqliteBackend : public DatabaseBackend {
public:
    SqliteBackend() = default;
    ~SqliteBackend() override;
    SqliteBackend(const SqliteBackend&) = delete;
    SqliteBackend& operator=(const SqliteBackend&) = delete;

    bool open(const QString& name, const QString& shown, int busyTimeoutMs, int connectTimeoutS,
              QString* error) override;
    std::unique_ptr<BackendStatement> prepare(const char* portableSql) override;
    bool begin() override;
    bool commit() override;
    void rollback() override;
    bool prepareSchema() override { return true; }
    bool schemaVersion(int64_t* version) override;
    bool setSchemaVersion(int64_t version) override;
    QByteArray tableSql(const ArchiveTable& table) const override;
    bool tableColumns(const char* table,
                      std::vector<std::pair<QByteArray, QByteArray>>* columns) override;
    bool typesChecked() const override { return false; }
    bool check(QStringList* problems) override;
    QString lastMessage() const override;
    bool lastDamaged() const override;
    struct sqlite3* sqliteHandle() const override {
        return m_db;
    }

private:
    bool execute(const char* sql);

    struct sqlite3* m_db = nullptr;
    QString m_message; // a failure of no statement (SQLite's message otherwise)
};

#endif
