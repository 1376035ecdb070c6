// The database file: what is not one, or is damaged, gives an error naming it (never a crash
// or a hang) and can be set aside for a new one; a database of another form or of a newer
// Parvane is refused; a busy one is waited for, within a bound.
#include "archive/ArchiveDatabase.h"
#include "archive/ArchiveIndexer.h"
#include "archive/MissingLedger.h"
#include "archive/TsIndex.h"
#include "tests/archive/ArchiveFixture.h"
#include "tests/archive/TestDatabase.h"
#include "tests/output/MiniSeedTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/stat.h>

namespace {

using namespace archivetest;

class ArchiveDb : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path() const { return dir_.filePath("archive.sqlite"); }

    // A database holding the golden archive's index and a ledger span; its bytes.
    QByteArray indexedDatabase() {
        writeGoldenArchive(dir_.filePath("sds"));
        writeLargeArchive(dir_.filePath("sds"), 4, 10);
        {
            ArchiveDatabase db;
            QString error;
            EXPECT_TRUE(db.open(path(), &error)) << error.toStdString();
            TsIndex index(&db);
            ArchiveIndexSummary summary;
            EXPECT_TRUE(indexSdsArchive(dir_.filePath("sds"), &index, {}, &summary, &error));
            MissingLedger ledger(&db);
            EXPECT_TRUE(ledger.record(gold("", "LHZ"), {{1, 2}}, {}, &error));
        }
        // Everything in the main file: no write-ahead log is left beside it.
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(path()).constData(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        EXPECT_FALSE(QFile::exists(path() + "-wal"));
        QFile f(path());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    QTemporaryDir dir_;
};

// Files that are no database: refused with the file named, damaged() true, nothing written.
TEST_F(ArchiveDb, FilesThatAreNoDatabaseAreRefused) {
    const QByteArray real = indexedDatabase();
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"text", QByteArray("station list\n").repeated(500)},
        {"zeros", QByteArray(8192, '\0')},
        {"headerOnly", real.left(100)},
        {"firstPageTorn", real.left(16) + QByteArray(4080, '\xff') + real.mid(4096)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeBytes(path(), c.bytes));
        ArchiveDatabase db;
        QString error;
        bool usable = db.open(path(), &error) && db.check(&error);
        EXPECT_FALSE(usable);
        EXPECT_TRUE(db.damaged());
        EXPECT_TRUE(error.startsWith(path())) << error.toStdString();
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.bytes); // left as it was
    }
}

// Damage past the first page: the check finds damage to the structure (SQLite keeps no sums
// of the data, so garbage in a page of text may pass it), and the index's and the ledger's work
// on a damaged file fails with an error or succeeds, never crashes.
TEST_F(ArchiveDb, DamageInsideIsFoundAndNeverCrashes) {
    const QByteArray real = indexedDatabase();
    ASSERT_GT(real.size(), 6 * 4096);
    int found = 0;
    int pages = 0;
    for (int page = 1; page * 4096 < real.size(); ++page, ++pages) {
        SCOPED_TRACE(page);
        QByteArray bytes = real;
        for (int i = 0; i < 4096; ++i)
            bytes[page * 4096 + i] = char((i * 37 + page) & 0xff);
        ASSERT_TRUE(writeBytes(path(), bytes));
        ArchiveDatabase db;
        QString error;
        if (!db.open(path(), &error) || !db.check(&error)) {
            EXPECT_TRUE(db.damaged()) << error.toStdString();
            EXPECT_TRUE(error.contains("damaged")) << error.toStdString();
            ++found;
        }
        TsIndex index(&db);
        ArchiveIndexSummary summary;
        indexSdsArchive(dir_.filePath("sds"), &index, {TsIndex::Mode::Whole, nullptr, {}}, &summary,
                        &error);
        MissingLedger ledger(&db);
        std::vector<MissingSpan> spans;
        ledger.spans(gold("", "LHZ"), {0, 10}, &spans, &error);
        std::vector<ArchiveTimeSpan> held;
        index.heldSpans(gold("", "LHZ"), {INT64_MIN, INT64_MAX}, &held, &error);
    }
    EXPECT_GT(found, pages / 2);
}

// Set aside, the damaged file keeps its bytes under FILE.damaged and a new database is made.
TEST_F(ArchiveDb, ADamagedFileIsSetAsideForANewOne) {
    ASSERT_TRUE(writeBytes(path(), "not a database at all, but long enough to look like a file"));
    ASSERT_TRUE(writeBytes(path() + "-wal", "a log of another database"));
    QString movedTo;
    QString error;
    ASSERT_TRUE(setAsideDamagedDatabase(path(), &movedTo, &error)) << error.toStdString();
    EXPECT_EQ(movedTo, path() + ".damaged");
    EXPECT_TRUE(QFile::exists(path() + ".damaged"));
    EXPECT_TRUE(QFile::exists(path() + ".damaged-wal"));
    EXPECT_FALSE(QFile::exists(path() + "-wal"));
    ArchiveDatabase db;
    ASSERT_TRUE(db.open(path(), &error)) << error.toStdString();
    EXPECT_TRUE(db.check(&error)) << error.toStdString();
}

TEST_F(ArchiveDb, RefusesWhatItCannotUse) {
    const struct {
        const char* name;
        const char* sql; // made in the file first, when not null
        const char* says;
    } cases[] = {
        {"foreignTsindex", "CREATE TABLE tsindex (network TEXT, station TEXT)",
         "its table tsindex has no column location"},
        {"newer", "PRAGMA user_version=99", "made by a newer Parvane"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        sqlite3* raw = nullptr;
        sqlite3_open(QFile::encodeName(path()).constData(), &raw);
        ASSERT_EQ(sqlite3_exec(raw, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
        ArchiveDatabase db;
        QString error;
        EXPECT_FALSE(db.open(path(), &error));
        EXPECT_TRUE(error.contains(c.says)) << error.toStdString();
        EXPECT_FALSE(db.damaged());
    }
    ArchiveDatabase db;
    QString error;
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir_.filePath("fifo")).constData(), 0600), 0);
    EXPECT_FALSE(db.open(dir_.filePath("fifo"), &error)); // would wait for a writer for ever
    EXPECT_TRUE(error.contains("not a regular file")) << error.toStdString();
    EXPECT_FALSE(db.open(dir_.filePath("no/such/folder/archive.sqlite"), &error));
    EXPECT_TRUE(error.contains("no/such/folder")) << error.toStdString();
}

class ArchiveDbBusy : public ::testing::TestWithParam<Backend> {};

// A database another connection holds for writing is waited for up to the busy time-out, then
// the change fails and says so; once free, it goes through.
TEST_P(ArchiveDbBusy, FailsAfterItsTimeOut) {
    QTemporaryDir dir;
    const TestDatabase database(GetParam(), dir.path(), "archive.sqlite");
    SKIP_UNLESS_READY(database);
    ArchiveDatabase holder;
    ArchiveDatabase waiter;
    QString error;
    ASSERT_TRUE(holder.open(database.name(), &error)) << error.toStdString();
    ASSERT_TRUE(waiter.open(database.name(), &error, {20, 10})) << error.toStdString();
    MissingLedger ledger(&waiter);
    bool failed = false;
    ASSERT_TRUE(holder.transaction(
        [&](QString*) {
            failed = !ledger.record(gold("", "LHZ"), {{0, 1}}, {}, &error);
            return true;
        },
        &error));
    EXPECT_TRUE(failed);
    EXPECT_TRUE(error.contains("locked")) << error.toStdString();
    EXPECT_FALSE(waiter.damaged());
    EXPECT_TRUE(ledger.record(gold("", "LHZ"), {{0, 1}}, {}, &error)) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, ArchiveDbBusy,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres), backendParamName);

} // namespace
