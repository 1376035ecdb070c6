// The rows of the time-series index of an archive written with the project's writer, column by
// column against tests/data/archive/tsindex_golden.txt (worked out by hand from the records),
// under the C locale and a Russian one, in SQLite and in PostgreSQL (its rows read back in the
// texts of the SQLite file); and every row read back as a reader of the index would: the bytes
// it names are records of its stream within its times, its time index points at records that
// start when it says, its MD5 is that of the bytes.
#include "archive/ArchiveDatabase.h"
#include "archive/ArchiveIndexer.h"
#include "archive/TsIndex.h"
#include "archive/TsIndexText.h"
#include "tests/archive/ArchiveFixture.h"
#include "tests/archive/TestDatabase.h"
#include "tests/output/OutputTestSupport.h"

#include <gtest/gtest.h>
#include <libmseed.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <map>
#include <memory>

namespace {

using namespace archivetest;

using Row = std::map<QString, QString>; // column -> SQL literal

// The blocks of the golden file of one table, ROOT replaced by root.
std::vector<Row> goldenRows(const char* table, const QString& root) {
    QFile file(QStringLiteral(PARVANE_TEST_DATA "/archive/tsindex_golden.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    std::vector<Row> rows;
    bool inTable = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith('[')) {
            inTable = line == QStringLiteral("[%1]").arg(QLatin1String(table));
            if (inTable)
                rows.emplace_back();
        } else if (inTable && line.contains('=') && !line.startsWith('#')) {
            const qsizetype eq = line.indexOf('=');
            QString value = line.mid(eq + 1);
            rows.back()[line.left(eq)] = value.replace(QStringLiteral("'ROOT/"), "'" + root + "/");
        }
    }
    return rows;
}

// The rows of a table, each column as its SQL literal.
std::vector<Row> databaseRows(const QString& database, const char* table) {
    std::vector<Row> rows;
    for (const QString& line : tableRows(database, table)) {
        Row row;
        for (const QString& cell : line.split('|')) {
            const qsizetype eq = cell.indexOf('=');
            row[cell.left(eq)] = cell.mid(eq + 1);
        }
        rows.push_back(row);
    }
    return rows;
}

QString unquoted(const QString& literal) {
    return literal.mid(1, literal.size() - 2);
}

QByteArray fileBytes(const Row& row) {
    QFile f(unquoted(row.at("filename")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll().mid(row.at("byteoffset").toLongLong(), row.at("bytes").toLongLong());
}

// The row of rows whose values of the key columns are those of wanted.
const Row* matching(const std::vector<Row>& rows, const Row& wanted,
                    std::initializer_list<const char*> key) {
    for (const Row& r : rows) {
        bool same = true;
        for (const char* k : key)
            same = same && r.at(k) == wanted.at(k);
        if (same)
            return &r;
    }
    return nullptr;
}

// The golden archive indexed into a database of kBackend, under each locale.
template <Backend kBackend> class GoldenFixture : public LocaleTest {
protected:
    void SetUp() override {
        LocaleTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(dir_.isValid());
        root_ = dir_.filePath("sds");
        db_ = std::make_unique<TestDatabase>(kBackend, dir_.path(), "index.sqlite");
        SKIP_UNLESS_READY(*db_);
        database_ = db_->name();
        writeGoldenArchive(root_);
        ArchiveDatabase db;
        QString error;
        ASSERT_TRUE(db.open(database_, &error)) << error.toStdString();
        TsIndex index(&db, fixedParams());
        ArchiveIndexSummary summary;
        ASSERT_TRUE(indexSdsArchive(root_, &index, {}, &summary, &error)) << error.toStdString();
        EXPECT_EQ(summary.files, 4);
        EXPECT_EQ(summary.read, 4);
        EXPECT_EQ(summary.rows, 6);
        EXPECT_TRUE(summary.problems.isEmpty()) << summary.problems.join('\n').toStdString();
    }

    void rowsAreThoseWorkedOutByHand() const;
    void summaryHasOneRowPerStreamWithItsExtent() const;

    QTemporaryDir dir_;
    QString root_;
    std::unique_ptr<TestDatabase> db_;
    QString database_;
};

template <Backend kBackend> void GoldenFixture<kBackend>::rowsAreThoseWorkedOutByHand() const {
    const std::vector<Row> rows = databaseRows(database_, "tsindex");
    const std::vector<Row> golden = goldenRows("tsindex", root_);
    ASSERT_EQ(rows.size(), golden.size());
    for (const Row& want : golden) {
        const Row* got = matching(rows, want, {"filename", "byteoffset"});
        ASSERT_NE(got, nullptr) << want.at("filename").toStdString() << " at "
                                << want.at("byteoffset").toStdString();
        ASSERT_EQ(got->size(), want.size()); // the columns are those of the golden rows
        for (const auto& [column, value] : want) {
            SCOPED_TRACE(want.at("filename").toStdString() + " at " +
                         want.at("byteoffset").toStdString() + ": " + column.toStdString());
            if (value == QLatin1String("MD5"))
                EXPECT_EQ(
                    unquoted(got->at(column)).toLatin1(),
                    QCryptographicHash::hash(fileBytes(*got), QCryptographicHash::Md5).toHex());
            else
                EXPECT_EQ(got->at(column).toStdString(), value.toStdString());
        }
    }
}

template <Backend kBackend>
void GoldenFixture<kBackend>::summaryHasOneRowPerStreamWithItsExtent() const {
    const std::vector<Row> rows = databaseRows(database_, "tsindex_summary");
    const std::vector<Row> golden = goldenRows("tsindex_summary", root_);
    ASSERT_EQ(rows.size(), golden.size());
    for (const Row& want : golden) {
        const Row* got = matching(rows, want, {"network", "station", "location", "channel"});
        ASSERT_NE(got, nullptr) << want.at("channel").toStdString();
        EXPECT_EQ(*got, want);
    }
}

using TsIndexGolden = GoldenFixture<Backend::Sqlite>;
using TsIndexGoldenPostgres = GoldenFixture<Backend::Postgres>;

TEST_P(TsIndexGolden, RowsAreThoseWorkedOutByHand) {
    rowsAreThoseWorkedOutByHand();
}
TEST_P(TsIndexGolden, SummaryHasOneRowPerStreamWithItsExtent) {
    summaryHasOneRowPerStreamWithItsExtent();
}
TEST_P(TsIndexGoldenPostgres, RowsAreThoseWorkedOutByHand) {
    rowsAreThoseWorkedOutByHand();
}
TEST_P(TsIndexGoldenPostgres, SummaryHasOneRowPerStreamWithItsExtent) {
    summaryHasOneRowPerStreamWithItsExtent();
}

INSTANTIATE_LOCALES(TsIndexGolden);
INSTANTIATE_LOCALES(TsIndexGoldenPostgres);

// A reader of the index, written from its description: what each row claims is found in the
// bytes it names.
void readAsAReaderWould(const QString& database) {
    const std::vector<Row> rows = databaseRows(database, "tsindex");
    ASSERT_FALSE(rows.empty());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.at("filename").toStdString() + " at " +
                     row.at("byteoffset").toStdString());
        QByteArray bytes = fileBytes(row);
        ASSERT_EQ(bytes.size(), row.at("bytes").toLongLong());
        EXPECT_EQ(unquoted(row.at("hash")).toLatin1(),
                  QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
        const int64_t first = row.at("byteoffset").toLongLong();
        std::map<int64_t, int64_t> startAt; // offset -> start time of the record there
        int64_t earliest = INT64_MAX;
        int64_t latest = INT64_MIN;
        for (int64_t at = 0; at < bytes.size();) {
            MSRecord* msr = nullptr;
            ASSERT_EQ(msr_parse(bytes.data() + at, int(bytes.size() - at), &msr, 0, 0, 0),
                      MS_NOERROR);
            EXPECT_EQ("'" + QString::fromLatin1(msr->channel) + "'", row.at("channel"));
            EXPECT_EQ("'" + QString::fromLatin1(msr->location) + "'", row.at("location"));
            EXPECT_EQ("'" + QString::fromLatin1(msr->station) + "'", row.at("station"));
            startAt[first + at] = msr->starttime;
            earliest = std::min<int64_t>(earliest, msr->starttime);
            latest = std::max<int64_t>(latest, msr_endtime(msr));
            at += msr->reclen;
            msr_free(&msr);
        }
        EXPECT_EQ("'" + QString::fromLatin1(tsIndexTimeText(earliest)) + "'", row.at("starttime"));
        EXPECT_EQ("'" + QString::fromLatin1(tsIndexTimeText(latest)) + "'", row.at("endtime"));
        if (row.at("timeindex") == QLatin1String("NULL"))
            continue;
        const QStringList pairs = unquoted(row.at("timeindex")).split(',');
        for (const QString& pair : pairs.mid(0, pairs.size() - 1)) {
            const QStringList tv = pair.split(QStringLiteral("=>"));
            int64_t us = 0;
            ASSERT_TRUE(parseTsIndexEpoch(tv[0].toLatin1(), &us));
            ASSERT_EQ(startAt.count(tv[1].toLongLong()), 1u) << pair.toStdString();
            EXPECT_EQ(startAt[tv[1].toLongLong()], us) << pair.toStdString();
        }
    }
}

class TsIndexReader : public ::testing::TestWithParam<Backend> {};

TEST_P(TsIndexReader, FindsWhatEachRowClaimsInTheBytesItNames) {
    QTemporaryDir dir;
    const TestDatabase database(GetParam(), dir.path(), "index.sqlite");
    SKIP_UNLESS_READY(database);
    const QString root = dir.filePath("sds");
    writeGoldenArchive(root);
    writeLargeArchive(root, 3, 4);
    ArchiveDatabase db;
    QString error;
    ASSERT_TRUE(db.open(database.name(), &error)) << error.toStdString();
    TsIndex index(&db);
    ArchiveIndexSummary summary;
    ASSERT_TRUE(indexSdsArchive(root, &index, {}, &summary, &error)) << error.toStdString();
    EXPECT_EQ(summary.files, 4 + 3 * 4);
    readAsAReaderWould(database.name());
}

INSTANTIATE_TEST_SUITE_P(Backends, TsIndexReader,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres), backendParamName);

} // namespace
