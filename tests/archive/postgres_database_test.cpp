// An archive's database in PostgreSQL: what it cannot use is refused with the database named
// (never its password), a server that is not there fails at once; writers on several
// connections at once leave the rows of one of them; and the names a command is given are
// told apart from paths.
#include "archive/ArchiveDatabase.h"
#include "archive/ArchiveIndexer.h"
#include "archive/MissingLedger.h"
#include "archive/PortableSql.h"
#include "archive/TsIndex.h"
#include "tests/archive/ArchiveFixture.h"
#include "tests/archive/TestDatabase.h"
#include "tests/support/ClosedPort.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace archivetest;

class PostgresDb : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        db_ = std::make_unique<TestDatabase>(Backend::Postgres, dir_.path(), "");
        SKIP_UNLESS_READY(*db_);
    }

    QTemporaryDir dir_;
    std::unique_ptr<TestDatabase> db_;
};

TEST_F(PostgresDb, RefusesWhatItCannotUse) {
    const struct {
        const char* name;
        const char* sql; // run in the schema first
        const char* says;
    } cases[] = {
        {"foreignTsindex", "CREATE TABLE tsindex (network text, station text)",
         "its table tsindex has no column location"},
        {"textTimes",
         "CREATE TABLE tsindex_summary (network text, station text, location text, channel "
         "text, earliest text, latest text, updt text)",
         "the column earliest of its table tsindex_summary is of type text, not timestamp with "
         "time zone"},
        {"newer",
         "CREATE TABLE parvane_schema (version integer NOT NULL); INSERT INTO parvane_schema "
         "VALUES (99)",
         "made by a newer Parvane"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TestDatabase db(Backend::Postgres, dir_.path(), "");
        QString error;
        ASSERT_TRUE(pgExecute(db.name(), QString::fromLatin1(c.sql), &error))
            << error.toStdString();
        ArchiveDatabase archive;
        EXPECT_FALSE(archive.open(db.name(), &error));
        EXPECT_TRUE(error.contains(c.says)) << error.toStdString();
        EXPECT_TRUE(error.startsWith(db.name())) << error.toStdString();
        EXPECT_FALSE(archive.damaged());
    }
}

// A server that refuses the connection, a schema that is not there: a failure at once that
// names the database, without the password of its URI.
TEST_F(PostgresDb, NamesTheDatabaseNeverItsPassword) {
    const testsupport::ClosedPort closed;
    const auto with = [](const QString& uri, const char* parameter) {
        return uri + (uri.contains('?') ? '&' : '?') + QLatin1String(parameter);
    };
    const struct {
        const char* name;
        QString uri;
        QString shown;
        const char* says;
    } cases[] = {
        {"refused",
         QStringLiteral("postgresql://parvane:secret@127.0.0.1:%1/db?sslmode=disable")
             .arg(closed.port()),
         QStringLiteral("postgresql://parvane@127.0.0.1:%1/db?sslmode=disable").arg(closed.port()),
         "cannot connect to the database"},
        {"noSchema", with(db_->serverUri(), "password=secret&options=-csearch_path%3Dnowhere"),
         with(db_->serverUri(), "options=-csearch_path%3Dnowhere"), "no schema"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveDatabase archive;
        QString error;
        EXPECT_FALSE(archive.open(c.uri, &error, {100, 2}));
        EXPECT_TRUE(error.startsWith(c.shown + ": " + c.says)) << error.toStdString();
        EXPECT_FALSE(error.contains("secret")) << error.toStdString();
    }
    // Opened, the database is shown by the same name.
    ArchiveDatabase archive;
    QString error;
    const QString uri =
        QString(db_->name()).replace("postgresql://parvane@", "postgresql://parvane:pw@");
    ASSERT_TRUE(archive.open(uri, &error)) << error.toStdString();
    EXPECT_EQ(archive.path(), db_->name());
    EXPECT_TRUE(archive.isPostgres());
    EXPECT_EQ(archive.handle(), nullptr);
    EXPECT_TRUE(archive.check(&error)) << error.toStdString();
}

// Several machines index one archive at once, each on its connection: the changes follow one
// another, and the rows are those of one run alone, none twice.
TEST_F(PostgresDb, WritersAtOnceLeaveTheRowsOfOne) {
    const QString root = dir_.filePath("sds");
    writeGoldenArchive(root);
    writeLargeArchive(root, 4, 5);
    constexpr int kWriters = 4;
    std::vector<std::thread> writers;
    std::vector<QString> errors(kWriters);
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            ArchiveDatabase db;
            TsIndex index(&db, fixedParams());
            ArchiveIndexSummary summary;
            if (!db.open(db_->name(), &errors[size_t(w)]) ||
                !indexSdsArchive(root, &index, {}, &summary, &errors[size_t(w)]))
                return;
            MissingLedger ledger(&db);
            ledger.record(gold("", "LHZ"), {{w * 10, w * 10 + 20}}, {}, &errors[size_t(w)]);
        });
    for (std::thread& t : writers)
        t.join();
    for (const QString& e : errors)
        EXPECT_TRUE(e.isEmpty()) << e.toStdString();
    const TestDatabase alone(Backend::Postgres, dir_.path(), "");
    {
        ArchiveDatabase db;
        QString error;
        ASSERT_TRUE(db.open(alone.name(), &error)) << error.toStdString();
        TsIndex index(&db, fixedParams());
        ArchiveIndexSummary summary;
        ASSERT_TRUE(indexSdsArchive(root, &index, {}, &summary, &error)) << error.toStdString();
    }
    EXPECT_EQ(indexRows(db_->name()), indexRows(alone.name()));
    // Each record of the ledger cut those before it: one cause per instant, 0 to 50 covered.
    ArchiveDatabase db;
    QString error;
    ASSERT_TRUE(db.open(db_->name(), &error)) << error.toStdString();
    std::vector<MissingSpan> spans;
    ASSERT_TRUE(MissingLedger(&db).spans(gold("", "LHZ"), {0, 100}, &spans, &error));
    ASSERT_FALSE(spans.empty());
    EXPECT_EQ(spans.front().span.firstUs, 0);
    EXPECT_EQ(spans.back().span.lastUs, 10 * (kWriters - 1) + 20);
    for (size_t i = 1; i < spans.size(); ++i)
        EXPECT_EQ(spans[i].span.firstUs, spans[i - 1].span.lastUs + 1) << i;
}

TEST(DatabaseNames, AreToldApartAndShownWithoutPasswords) {
    const struct {
        const char* given;
        bool postgres;
        const char* shown;
    } cases[] = {
        {"postgresql://u@host:5432/db", true, "postgresql://u@host:5432/db"},
        {"postgres://u:pw@host/db", true, "postgres://u@host/db"},
        {"postgresql://u:p%40w@h1:5432,h2:5433/db?password=x&sslmode=disable", true,
         "postgresql://u@h1:5432,h2:5433/db?sslmode=disable"},
        {"postgresql://h/db?sslmode=disable&password=x", true, "postgresql://h/db?sslmode=disable"},
        {"postgresql:///db?host=/run/postgresql&password=x", true,
         "postgresql:///db?host=/run/postgresql"},
        {"/archive/archive.sqlite", false, "/archive/archive.sqlite"},
        {"postgresql.sqlite", false, "postgresql.sqlite"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(isPostgresDatabaseName(c.given), c.postgres);
        EXPECT_EQ(archiveDatabaseShownName(c.given).toStdString(), c.shown);
    }
    EXPECT_EQ(resolveArchiveDatabase("/sds", ""), "/sds/archive.sqlite");
    EXPECT_EQ(resolveArchiveDatabase("/sds", "postgres://h/db"), "postgres://h/db");
    EXPECT_EQ(resolveArchiveDatabase("/sds", "index.sqlite"),
              QDir::current().filePath("index.sqlite"));
}

// The statements' one form: SQLite's parameters and conversions, PostgreSQL's, and what is no
// statement of that form.
TEST(PortableSql, IsWrittenOutForEachDatabaseOrRefused) {
    const auto postgres = [](const QByteArray& form, const QByteArray& expr) {
        return form + '(' + expr + ')';
    };
    const auto dollar = [](int n) { return '$' + QByteArray::number(n); };
    const struct {
        const char* sql;
        const char* out; // null: refused
        int parameters;
    } cases[] = {
        {"SELECT a FROM t WHERE b = ?1 AND c = ?12", "SELECT a FROM t WHERE b = $1 AND c = $12",
         12},
        {"UPDATE t SET s = {time:?2} WHERE x = '{time:?3}' AND y = \"?4\"",
         "UPDATE t SET s = time($2) WHERE x = '{time:?3}' AND y = \"?4\"", 2},
        {"SELECT {timespans_text:min(s)}, {timerates: ?1 }",
         "SELECT timespans_text(min(s)), "
         "timerates($1)",
         1},
        {"SELECT {times:x}", nullptr, 0},
        {"SELECT {time:x", nullptr, 0},
        {"SELECT ?0", nullptr, 0},
        {"SELECT ?", nullptr, 0},
        {"SELECT ?1000", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        QByteArray out;
        QByteArray error;
        int parameters = 0;
        const bool ok = expandPortableSql(c.sql, dollar, postgres, &out, &parameters, &error);
        EXPECT_EQ(ok, c.out != nullptr) << error.toStdString();
        if (ok) {
            EXPECT_EQ(out.toStdString(), c.out);
            EXPECT_EQ(parameters, c.parameters);
        } else {
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

} // namespace
