// The index reads only what changed: an unchanged day file is not read (the reads counted
// through the scanner seam), a grown one is read from its last indexed byte, a shrunk or
// changed one whole, an unknown one once; records a writer says it appended are indexed
// without reading their headers. Every time the rows are those a fresh index of the same files
// has. In an SQLite file and in PostgreSQL alike.
#include "archive/ArchiveDatabase.h"
#include "archive/ArchiveIndexer.h"
#include "archive/TsIndex.h"
#include "output/MiniSeedScan.h"
#include "output/SdsArchive.h"
#include "tests/archive/ArchiveFixture.h"
#include "tests/archive/TestDatabase.h"
#include "tests/output/MiniSeedTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <sys/stat.h>

namespace {

using namespace archivetest;

constexpr double kJan1 = 1609459200.0;

class TsIndexCheck : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        database_ = std::make_unique<TestDatabase>(GetParam(), dir_.path(), "index.sqlite");
        SKIP_UNLESS_READY(*database_);
        root_ = dir_.filePath("sds");
        writeGoldenArchive(root_);
        QString error;
        ASSERT_TRUE(db_.open(database_->name(), &error)) << error.toStdString();
        index_ = std::make_unique<TsIndex>(&db_, fixedParams(&scanner_));
        run();
        scanner_.calls.clear();
    }

    ArchiveIndexSummary run(TsIndex::Mode mode = TsIndex::Mode::Changed) {
        ArchiveIndexSummary summary;
        QString error;
        EXPECT_TRUE(indexSdsArchive(root_, index_.get(), {mode, nullptr, {}}, &summary, &error))
            << error.toStdString();
        return summary;
    }

    // The rows a new index of the archive's files as they are now has.
    QStringList freshRows() {
        const TestDatabase fresh(GetParam(), dir_.path(),
                                 QStringLiteral("fresh%1.sqlite").arg(++fresh_));
        ArchiveDatabase db;
        QString error;
        EXPECT_TRUE(db.open(fresh.name(), &error)) << error.toStdString();
        TsIndex index(&db, fixedParams());
        ArchiveIndexSummary summary;
        EXPECT_TRUE(indexSdsArchive(root_, &index, {}, &summary, &error)) << error.toStdString();
        return indexRows(fresh.name());
    }

    QStringList rows() const { return indexRows(database_->name()); }

    QString file(const MiniSeedCodes& codes, double t) const {
        return sdsDayFilePath(root_, codes, sdsDay(int64_t(t * 1e6)));
    }

    static int64_t size(const QString& path) { return QFile(path).size(); }

    QTemporaryDir dir_;
    std::unique_ptr<TestDatabase> database_;
    QString root_;
    ArchiveDatabase db_;
    CountingScanner scanner_;
    std::unique_ptr<TsIndex> index_;
    int fresh_ = 0;
};

TEST_P(TsIndexCheck, AnUnchangedFileIsNotRead) {
    const QStringList before = rows();
    const ArchiveIndexSummary summary = run();
    EXPECT_TRUE(scanner_.calls.empty());
    EXPECT_EQ(summary.unchanged, 4);
    EXPECT_EQ(summary.read, 0);
    EXPECT_EQ(summary.rows, 6);
    EXPECT_EQ(rows(), before);
}

// Records appended that continue the last section of a file (in order, out of order, after
// another stream's run) and records of a new section: read from the old end on.
TEST_P(TsIndexCheck, AGrownFileIsReadFromItsLastIndexedByte) {
    const QString lhz = file(gold("", "LHZ"), kJan1);
    const QString bhz = file(gold("00", "BHZ"), kJan1 + 43200);
    const QString hhz = file(gold("10", "HHZ"), kJan1 + 21600);
    const std::map<QString, int64_t> sizes = {{lhz, size(lhz)}, {bhz, size(bhz)}, {hhz, size(hhz)}};
    writeRun(root_, gold("", "LHZ"), kJan1 + 10800, 1.0, 4000); // on from 03:00:00, past 04:00
    writeRun(root_, gold("00", "BHZ"), kJan1 + 43200 + 22.4, 0.1, 112);          // closes a piece
    appendBytes(hhz, runRecords(gold("10", "HHN"), kJan1 + 21605.6, 0.05, 112)); // a new section
    for (const auto& [path, bytes] : sizes)
        setModified(path, kModifiedSeconds + 1);
    const ArchiveIndexSummary summary = run();
    EXPECT_EQ(summary.read, 3);
    std::map<QString, int64_t> reads(scanner_.calls.begin(), scanner_.calls.end());
    EXPECT_EQ(reads, sizes);
    EXPECT_EQ(scanner_.calls.size(), 3u);
    EXPECT_EQ(rows(), freshRows());
    EXPECT_EQ(summary.rows, 7);
}

TEST_P(TsIndexCheck, AShrunkOrChangedFileIsReadWhole) {
    const QString lhz = file(gold("", "LHZ"), kJan1);
    const QString hhz = file(gold("10", "HHZ"), kJan1 + 21600);
    ASSERT_TRUE(QFile::resize(lhz, 10 * 512));
    // Same size, other bytes: the last sample of the HHN record (a plain 32-bit integer).
    QFile f(hhz);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(1536 - 4));
    ASSERT_EQ(f.write("\x00\x00\x01\x02", 4), 4);
    f.close();
    setModified(hhz, kModifiedSeconds + 60);
    const ArchiveIndexSummary summary = run();
    EXPECT_EQ(summary.read, 2);
    EXPECT_EQ(scanner_.calls, (std::vector<std::pair<QString, int64_t>>{{hhz, 0}, {lhz, 0}}));
    EXPECT_EQ(rows(), freshRows());
}

// A file the index does not know is read once; a file gone from the archive loses its rows,
// and its stream its summary row.
TEST_P(TsIndexCheck, NewFilesAreReadOnceAndGoneFilesForgotten) {
    writeRun(root_, gold("", "LHZ"), kJan1 + 86400 * 5, 1.0, 200);
    const QString added = file(gold("", "LHZ"), kJan1 + 86400 * 5);
    ASSERT_TRUE(QFile::remove(file(gold("10", "HHZ"), kJan1 + 21600)));
    ArchiveIndexSummary summary = run();
    EXPECT_EQ(scanner_.calls, (std::vector<std::pair<QString, int64_t>>{{added, 0}}));
    EXPECT_EQ(summary.removed, 1);
    EXPECT_EQ(summary.files, 4);
    EXPECT_EQ(rows(), freshRows());
    EXPECT_FALSE(rows().join('\n').contains("HHN"));
    scanner_.calls.clear();
    summary = run();
    EXPECT_TRUE(scanner_.calls.empty());
    EXPECT_EQ(summary.removed, 0);
}

// A record cut short at the end (a writer killed mid-record) is not indexed; once the file goes
// on (the cut record replaced by whole ones, as a sync does), it is read from the same byte.
TEST_P(TsIndexCheck, APartialLastRecordIsLeftUntilItIsWhole) {
    const QString lhz = file(gold("", "LHZ"), kJan1);
    const int64_t whole = size(lhz);
    const QByteArray more = runRecords(gold("", "LHZ"), kJan1 + 10800, 1.0, 224);
    appendBytes(lhz, more.left(300));
    run();
    const QStringList withPart = rows();
    EXPECT_EQ(scanner_.calls.back(), std::make_pair(lhz, int64_t(0))); // from its end: no record
    ASSERT_TRUE(QFile::resize(lhz, whole));
    appendBytes(lhz, more);
    setModified(lhz, kModifiedSeconds + 5);
    scanner_.calls.clear();
    run();
    EXPECT_EQ(scanner_.calls, (std::vector<std::pair<QString, int64_t>>{{lhz, whole}}));
    EXPECT_EQ(rows(), freshRows());
    EXPECT_TRUE(withPart.join('\n').contains("indexed_bytes=" + QString::number(whole)));
}

// A file named as a day file that is not miniSEED is named as a problem and not read again
// while unchanged; links and what is no regular file are no day files.
TEST_P(TsIndexCheck, ForeignFilesAreNamedLinksAndPipesLeftOut) {
    const QString foreign = file(gold("", "LHZ"), kJan1 + 86400);
    ASSERT_TRUE(writeBytes(foreign, QByteArray("no seismic data here\n").repeated(40)));
    const QString lhz = file(gold("", "LHZ"), kJan1);
    ASSERT_TRUE(QFile::link(lhz, file(gold("", "LHZ"), kJan1 + 2 * 86400)));
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(file(gold("", "LHZ"), kJan1 + 3 * 86400)).constData(), 0600), 0);
    ASSERT_TRUE(writeBytes(sdsPartFilePath(file(gold("", "LHZ"), kJan1 + 4 * 86400)), "part"));
    ArchiveIndexSummary summary = run();
    EXPECT_EQ(summary.files, 5);
    EXPECT_EQ(scanner_.calls, (std::vector<std::pair<QString, int64_t>>{{foreign, 0}}));
    ASSERT_EQ(summary.problems.size(), 1);
    EXPECT_EQ(summary.problems[0], foreign + ": not miniSEED");
    scanner_.calls.clear();
    summary = run();
    EXPECT_TRUE(scanner_.calls.empty());
    EXPECT_EQ(summary.problems, QStringList{foreign + ": not miniSEED"});
    EXPECT_EQ(summary.rows, 6);
}

// A rebuild reads every file again; rows whose bytes are the same keep the time they were
// last updated, and all take the new scan time.
TEST_P(TsIndexCheck, ARebuildReadsAllAndKeepsTheUpdateTimeOfSameBytes) {
    TsIndex::Params later = fixedParams(&scanner_);
    later.nowUs = [] { return kNowUs + 86400LL * 1000000LL; };
    index_ = std::make_unique<TsIndex>(&db_, later);
    const ArchiveIndexSummary summary = run(TsIndex::Mode::Whole);
    EXPECT_EQ(scanner_.calls.size(), 4u);
    EXPECT_EQ(summary.read, 4);
    const QString all = tableRows(database_->name(), "tsindex").join('\n');
    EXPECT_EQ(all.count("updated='2021-03-01T00:00:00'"), 6);
    EXPECT_EQ(all.count("scanned='2021-03-02T00:00:00'"), 6);
}

// Records a writer appended, given as it knows them: indexed without a read of their headers,
// again and again (the hash of the growing section carried on); the rows are a fresh index's.
TEST_P(TsIndexCheck, AppendedRecordsAreIndexedFromWhatTheWriterKnows) {
    const QString lhz = file(gold("", "LHZ"), kJan1);
    for (int round = 0; round < 3; ++round) {
        const int64_t end = size(lhz);
        writeRun(root_, gold("", "LHZ"), kJan1 + 10800 + round * 1000, 1.0, 1000);
        const std::vector<MiniSeedRecordInfo> appended = scanMiniSeedFile(lhz, end).records;
        ASSERT_FALSE(appended.empty());
        QString error;
        ASSERT_TRUE(index_->recordAppended(lhz, appended, &error)) << error.toStdString();
        EXPECT_TRUE(scanner_.calls.empty()) << "round " << round;
        EXPECT_EQ(rows(), freshRows()) << "round " << round;
    }
}

// Records appended to a file whose records before them the index has not seen: the file is
// read from its last indexed byte, and nothing is indexed twice.
TEST_P(TsIndexCheck, AppendedRecordsAfterOnesNotIndexedBringTheFileUpToDate) {
    const QString lhz = file(gold("", "LHZ"), kJan1);
    const int64_t indexed = size(lhz);
    writeRun(root_, gold("", "LHZ"), kJan1 + 10800, 1.0, 500);
    const int64_t end = size(lhz);
    writeRun(root_, gold("", "LHZ"), kJan1 + 11300, 1.0, 500);
    QString error;
    ASSERT_TRUE(index_->recordAppended(lhz, scanMiniSeedFile(lhz, end).records, &error))
        << error.toStdString();
    EXPECT_EQ(scanner_.calls, (std::vector<std::pair<QString, int64_t>>{{lhz, indexed}}));
    EXPECT_EQ(rows(), freshRows());
}

// A caller that has just read a file (a sync planning what to fetch) hands its scan over: the
// file is not read again for its headers, and the next check finds it unchanged.
TEST_P(TsIndexCheck, AScanTheCallerMadeIsIndexedWithoutAnotherRead) {
    const QString lhz = file(gold("", "LHZ"), kJan1);
    writeRun(root_, gold("", "LHZ"), kJan1 + 10800, 1.0, 300);
    FileStamp stamp;
    bool missing = false;
    QString error;
    ASSERT_TRUE(readFileStamp(lhz, &stamp, &missing, &error)) << error.toStdString();
    TsIndexFileResult result;
    ASSERT_TRUE(index_->indexScan(lhz, stamp, scanMiniSeedFile(lhz), &result, &error))
        << error.toStdString();
    EXPECT_EQ(result.rowsWritten, 1);
    EXPECT_TRUE(scanner_.calls.empty());
    EXPECT_EQ(rows(), freshRows());
    EXPECT_EQ(run().unchanged, 4);
    EXPECT_TRUE(scanner_.calls.empty());
}

// The stop flag raised (a signal) ends the run after the file being read; what was done is kept
// and the next run does the rest.
TEST_P(TsIndexCheck, AStoppedRunKeepsWhatItDidAndTheNextGoesOn) {
    writeLargeArchive(root_, 2, 3);
    std::atomic<int> stop{0};
    ArchiveIndexOptions options;
    options.stop = &stop;
    options.progress = [&](const QString&, const TsIndexFileResult&, int64_t done, int64_t) {
        if (done == 6)
            stop = 1;
    };
    ArchiveIndexSummary summary;
    QString error;
    ASSERT_TRUE(indexSdsArchive(root_, index_.get(), options, &summary, &error));
    EXPECT_TRUE(summary.stopped);
    EXPECT_EQ(summary.read + summary.unchanged, 6);
    EXPECT_EQ(summary.files, 10);
    scanner_.calls.clear();
    summary = run();
    EXPECT_FALSE(summary.stopped);
    EXPECT_EQ(summary.read + summary.unchanged, 10);
    // The golden four come first (unchanged), then two new ones were read before the stop:
    // the four new ones left are read now.
    EXPECT_EQ(scanner_.calls.size(), 4u);
    EXPECT_EQ(rows(), freshRows());
}

INSTANTIATE_TEST_SUITE_P(Backends, TsIndexCheck,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres), backendParamName);

} // namespace
