/*
 * Writes small miniSEED archives with known samples and reads the index's database tables back as
 * sorted text, so that a test can compare them with expected rows. Runs go through one path:
 * writeInto feeds generated samples to a MiniSeedStream, whose sink is either memory or the
 * archive's day files. The golden archive is built from such runs in a fixed order, and its
 * modification times are set last. Table reading bypasses the index's own code, and fixedParams
 * replaces the clock so that results do not depend on when a test runs.
 */
#include "tests/archive/ArchiveFixture.h"

#include "archive/ArchiveDatabase.h"
#include "output/MiniSeedScan.h"
#include "output/MiniSeedStream.h"
#include "output/SdsArchive.h"
#include "output/SdsStreamWriter.h"
#include "tests/archive/TestDatabase.h"
#include "tests/output/MiniSeedTestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

#include <sqlite3.h>

#include <vector>

namespace archivetest {

namespace {

constexpr double kJan1 = 1609459200.0; // 2021-01-01T00:00:00
constexpr double kDay = 86400.0;

// The values climb from -500 to 499 and start again: k = 999 gives 499, k = 1000 gives -500.
std::vector<int32_t> values(int64_t count) {
    std::vector<int32_t> v;
    for (int64_t k = 0; k < count; ++k)
        v.push_back(int32_t(k % 1000 - 500));
    return v;
}

// Returns nothing because ASSERT_TRUE needs a void function. A failure marks the test and leaves
// this function alone; the caller goes on.
void writeInto(MiniSeedSink* sink, const MiniSeedCodes& codes, double t0, double interval,
               int64_t count, MiniSeedEncoding encoding) {
    MiniSeedStream stream(codes, {512, encoding}, sink);
    const std::vector<int32_t> v = values(count);
    ASSERT_TRUE(stream.addIntegers(t0, interval, v.data(), count) && stream.flush())
        << stream.error().toStdString();
}

QString dayFile(const QString& root, const MiniSeedCodes& codes, double t) {
    return sdsDayFilePath(root, codes, sdsDay(miniSeedMicroseconds(t)));
}

} // namespace

MiniSeedCodes gold(const char* location, const char* channel) {
    return {"XX", "GOLD", location, channel};
}

QByteArray runRecords(const MiniSeedCodes& codes, double t0, double interval, int64_t count) {
    MemorySink sink;
    writeInto(&sink, codes, t0, interval, count, MiniSeedEncoding::Int32);
    return sink.bytes;
}

void writeRun(const QString& root, const MiniSeedCodes& codes, double t0, double interval,
              int64_t count, MiniSeedEncoding encoding) {
    // The sink lives for this call, so successive runs to one day file pass through separate
    // writers, in the order of the calls.
    SdsStreamWriter sink(root, codes, {});
    writeInto(&sink, codes, t0, interval, count, encoding);
}

void appendBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

void setModified(const QString& path, int64_t seconds) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC),
                              QFileDevice::FileModificationTime));
}

void writeGoldenArchive(const QString& root) {
    // One stream in order: three hours of 1 sps.
    writeRun(root, gold("", "LHZ"), kJan1, 1.0, 10800);
    // Out of order, the first record the earliest: 12:00:00, 12:01:00, then 12:00:11.2.
    const double noon = kJan1 + 43200;
    // 112 samples at 0.1 s last 11.2 s and fill one 512-byte record. The run at noon + 11.2
    // therefore continues this one without a gap, although it is written after the 12:01:00 run.
    writeRun(root, gold("00", "BHZ"), noon, 0.1, 112);
    writeRun(root, gold("00", "BHZ"), noon + 60, 0.1, 112);
    writeRun(root, gold("00", "BHZ"), noon + 11.2, 0.1, 112);
    // Out of order, the first record not the earliest: next day 12:01:00, then 12:00:00.
    writeRun(root, gold("00", "BHZ"), noon + kDay + 60, 0.1, 112);
    writeRun(root, gold("00", "BHZ"), noon + kDay, 0.1, 112);
    // Runs of two streams in one file: HHZ, HHN, HHZ again.
    const double six = kJan1 + 21600;
    // 224 samples at 0.05 s make two records and 11.2 s, so the last HHZ run, at six + 11.2,
    // follows on in time while the HHN record stands between them in the file.
    writeRun(root, gold("10", "HHZ"), six, 0.05, 224);
    // The HHN record is made in memory and appended by hand, which puts a second stream into the
    // file named for HHZ.
    appendBytes(dayFile(root, gold("10", "HHZ"), six),
                runRecords(gold("10", "HHN"), six, 0.05, 112));
    writeRun(root, gold("10", "HHZ"), six + 11.2, 0.05, 112);
    // Must come after the last write, because appending to a file changes its modification time.
    for (const QString& path :
         {dayFile(root, gold("", "LHZ"), kJan1), dayFile(root, gold("00", "BHZ"), noon),
          dayFile(root, gold("00", "BHZ"), noon + kDay), dayFile(root, gold("10", "HHZ"), six)})
        setModified(path, kModifiedSeconds);
}

void writeLargeArchive(const QString& root, int stations, int days) {
    for (int s = 0; s < stations; ++s) {
        const MiniSeedCodes codes{"XX", "L" + QByteArray::number(s), "", "LHZ"};
        // From noon the hour ends at 13:00, well before midnight, so a run never spills into a
        // second day file.
        for (int d = 0; d < days; ++d)
            writeRun(root, codes, kJan1 + d * kDay + 43200, 1.0, 3600);
    }
}

QStringList tableRows(const QString& database, const char* table) {
    if (isPostgresDatabaseName(database))
        return pgTableRows(database, table);
    QStringList rows;
    sqlite3* db = nullptr;
    // Opened read-only, a missing database is an error here and is not created as an empty one.
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << database.toStdString();
        // SQLite can hand out a handle even when opening fails, and it has to be closed then too.
        sqlite3_close(db);
        return rows;
    }
    std::vector<QByteArray> columns;
    sqlite3_stmt* info = nullptr;
    // The column names come first because quote() has to be wrapped around each of them; columns a
    // and b give "SELECT quote(a), quote(b) FROM ...". An unknown table yields no columns, so the
    // SELECT fails to prepare and the test fails at that check.
    sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?1)", -1, &info, nullptr);
    sqlite3_bind_text(info, 1, table, -1, SQLITE_STATIC);
    while (sqlite3_step(info) == SQLITE_ROW)
        columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(info, 0)));
    sqlite3_finalize(info);
    QByteArray select = "SELECT ";
    for (size_t i = 0; i < columns.size(); ++i)
        select += (i == 0 ? "quote(" : ", quote(") + columns[i] + ")";
    select += QByteArray(" FROM ") + table;
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, select.constData(), -1, &statement, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList row;
        for (size_t i = 0; i < columns.size(); ++i)
            row.append(QString::fromUtf8(columns[i]) + '=' +
                       QString::fromUtf8(
                           reinterpret_cast<const char*>(sqlite3_column_text(statement, int(i)))));
        rows.append(row.join('|'));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    // The SELECT has no ORDER BY, so sorting is what makes two readings comparable.
    rows.sort();
    return rows;
}

QStringList indexRows(const QString& database) {
    QStringList rows;
    for (const char* table : {"tsindex", "tsindex_summary", "parvane_files"}) {
        for (const QString& row : tableRows(database, table))
            rows.append(QLatin1String(table) + ": " + row);
    }
    return rows;
}

// The function returned holds a pointer to this object, which must outlive it and stay in place. A
// call is recorded before the scan, so a scan that fails is counted too.
TsIndex::Scanner CountingScanner::scanner() {
    return [this](const QString& path, int64_t from) {
        calls.emplace_back(path, from);
        return scanMiniSeedFile(path, from);
    };
}

// Without a scanner, params.scan keeps its default. A scanner that is given must outlive the
// parameters.
TsIndex::Params fixedParams(CountingScanner* scanner) {
    TsIndex::Params params;
    params.nowUs = [] { return kNowUs; };
    if (scanner != nullptr)
        params.scan = scanner->scanner();
    return params;
}

} // namespace archivetest
