#ifndef PARVANE_TESTS_ARCHIVE_TESTDATABASE_H
#define PARVANE_TESTS_ARCHIVE_TESTDATABASE_H

// The two kinds of archive database the tests run over: an SQLite file in the test's folder,
// or a schema of its own in the database of the PostgreSQL test server, which
// scripts/pg-test-server.sh starts (scripts/test.sh once for all the trees it runs, exporting
// PARVANE_TEST_PGURI; ctest itself for a run of its own, through the fixture of
// tests/archive/CMakeLists.txt). Where no server could be started, the PostgreSQL cases are
// skipped and say why.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <ostream>
#include <string>

namespace archivetest {

enum class Backend { Sqlite, Postgres };

inline const char* backendName(Backend b) {
    return b == Backend::Sqlite ? "SQLite" : "PostgreSQL";
}
inline void PrintTo(Backend b, std::ostream* out) {
    *out << backendName(b);
}
inline std::string backendParamName(const ::testing::TestParamInfo<Backend>& info) {
    return backendName(info.param);
}

// The URI of the test server's database, or empty with *why when there is none.
QString pgTestServerUri(QString* why);

// The base URI with the connection's search_path set to schema (then public, which holds the
// hstore extension).
QString pgSchemaUri(const QString& base, const QString& schema);

// Runs sql (no rows) on the database of uri. False with *error.
bool pgExecute(const QString& uri, const QString& sql, QString* error);

// A database for one test, made empty: the file folder/file, or a new schema in the test
// server's database, dropped with everything in it when the object goes.
class TestDatabase {
public:
    TestDatabase(Backend backend, const QString& folder, const QString& file);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // False with why() when the database could not be made (no PostgreSQL test server).
    bool ready() const { return !m_name.isEmpty(); }
    const QString& why() const { return m_why; }
    // The path or the URI, for ArchiveDatabase::open.
    const QString& name() const { return m_name; }
    // PostgreSQL: the schema and the URI without its search_path.
    const QString& schema() const { return m_schema; }
    const QString& serverUri() const { return m_server; }

private:
    QString m_name;
    QString m_why;
    QString m_schema;
    QString m_server;
};

// The rows of a table of the PostgreSQL database uri, each "column=value|..." with the values
// in the form of SQLite's quote() of the texts the SQLite file holds ('2021-01-01T00:00:00',
// '1609459200.000000=>0,latest=>1', 1.0, NULL), in sorted order: the types of the columns of
// the time-series index are read as the page of its form says PostgreSQL holds them (a column
// of another type fails the test).
QStringList pgTableRows(const QString& uri, const char* table);

} // namespace archivetest

// In a fixture's SetUp: skips the test when db could not be made.
#define SKIP_UNLESS_READY(db)                                                                      \
    do {                                                                                           \
        if (!(db).ready())                                                                         \
            GTEST_SKIP() << (db).why().toStdString();                                              \
    } while (0)

#endif
