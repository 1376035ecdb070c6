// What an SDS archive holds, as read from its index (archive/ArchiveHoldings.h): the spans
// written, whatever the order of the records, split at gaps (those of the source too), day
// files it cannot use refused and left alone, partial records cut, temporary files removed;
// and a day file unchanged since it was indexed never read again.
#include "archive/ArchiveDatabase.h"
#include "archive/ArchiveHoldings.h"
#include "output/MiniSeedScan.h"
#include "output/SdsArchive.h"
#include "output/SdsStreamWriter.h"
#include "tests/output/MiniSeedTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <csignal>
#include <utility>
#include <vector>

namespace sdsholdings {
namespace {

const int64_t kJan1Us = 1609459200LL * 1000000LL; // 2021-01-01 00:00:00 UTC
const double kYear2021 = 1609459200.0;

MiniSeedCodes par1() {
    return {"XX", "PAR1", "00", "BHZ"};
}

// Writes samples k = first .. first + count - 1 (value k % 1000) at 10 sps from kYear2021 into
// the archive; with expectedNext >= 0 the stream expects sample expectedNext first (a later
// first sample follows a gap of the source). True when all was stored.
bool storeSamples(const QString& root, int64_t first, int64_t count,
                  const std::set<int64_t>& refused = {}, SdsStopSeam* seam = nullptr,
                  int64_t expectedNext = -1) {
    SdsStreamWriter sink(root, par1(), refused, seam);
    MiniSeedStream stream(par1(), {512, MiniSeedEncoding::Steim2}, &sink);
    if (expectedNext >= 0)
        stream.expectNext(kYear2021 + double(expectedNext) * 0.1);
    std::vector<int32_t> v;
    for (int64_t k = first; k < first + count; ++k)
        v.push_back(int32_t(k % 1000));
    return stream.addIntegers(kYear2021 + double(first) * 0.1, 0.1, v.data(), count) &&
           stream.flush();
}

void writeSamples(const QString& root, int64_t first, int64_t count,
                  const std::set<int64_t>& refused = {}, SdsStopSeam* seam = nullptr) {
    const bool stored = storeSamples(root, first, count, refused, seam);
    EXPECT_EQ(stored, seam == nullptr || !seam->stopped);
}

// The holdings of PAR1 from firstDay to lastDay, from the archive's own database
// (ROOT/archive.sqlite); scan, when given, reads the files for the index.
SdsHoldings holdings(const QString& root, int64_t firstDay, int64_t lastDay, bool repair,
                     const TsIndex::Scanner& scan = nullptr) {
    EXPECT_TRUE(QDir().mkpath(root));
    ArchiveDatabase db;
    QString error;
    EXPECT_TRUE(db.open(archiveDatabasePath(root), &error)) << error.toStdString();
    TsIndex::Params params;
    params.scan = scan;
    TsIndex index(&db, params);
    SdsHoldings h;
    EXPECT_TRUE(readArchiveHoldings(&index, root, par1(), firstDay, lastDay, repair, &h, &error))
        << error.toStdString();
    return h;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Records go to the file of their day, numbered within it; the holdings read back are the
// spans written, joined across midnight, split at a gap.
TEST(SdsArchive, WritesDayFilesAndReadsTheirHoldings) {
    QTemporaryDir dir;
    const QString root = dir.path();
    // 100 s before midnight to 50 s after, then a gap of 20 s, then 30 s.
    writeSamples(root, -1000, 1500);
    writeSamples(root, 700, 300);
    const QString day1 = sdsDayFilePath(root, par1(), sdsDay(kJan1Us - 1));
    const QString day2 = sdsDayFilePath(root, par1(), sdsDay(kJan1Us));
    const std::vector<ReadSegment> first = readBackSegments(day1);
    const std::vector<ReadSegment> second = readBackSegments(day2);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].startUs, kJan1Us - 100000000);
    EXPECT_EQ(first[0].samples.size(), 1000u);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].startUs, kJan1Us);
    EXPECT_EQ(second[0].samples.size(), 500u);
    EXPECT_EQ(second[0].samples[0], 0);
    EXPECT_EQ(second[1].startUs, kJan1Us + 70000000);
    EXPECT_EQ(second[1].samples.size(), 300u);
    EXPECT_EQ(second[1].samples[0], 700);

    const MiniSeedScan scan = scanMiniSeedFile(day2);
    QFile f(day2);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    for (size_t i = 0; i < scan.records.size(); ++i)
        EXPECT_EQ(bytes.mid(int(i) * 512, 6),
                  QByteArray::number(qulonglong(i + 1)).rightJustified(6, '0'));

    const SdsHoldings h = holdings(root, sdsDay(kJan1Us) - 2, sdsDay(kJan1Us) + 2, false);
    ASSERT_EQ(h.spans.size(), 2u);
    EXPECT_EQ(h.spans[0].startUs, kJan1Us - 100000000);
    EXPECT_EQ(h.spans[0].endUs, kJan1Us + 49900000);
    EXPECT_EQ(h.spans[1].startUs, kJan1Us + 70000000);
    EXPECT_EQ(h.spans[1].endUs, kJan1Us + 99900000);
    EXPECT_TRUE(h.refused.empty());
    EXPECT_FALSE(QFile::exists(sdsPartFilePath(day1)));
    EXPECT_FALSE(QFile::exists(sdsPartFilePath(day2)));
}

// A gap within what one stream wrote (the source had nothing there, and the record after it
// starts a time series) is a gap of the holdings as any other: why it is missing is for the
// ledger to say, not the flag.
TEST(SdsArchive, AGapOfTheSourceIsAGapOfTheHoldings) {
    QTemporaryDir dir;
    const QString root = dir.path();
    SdsStreamWriter sink(root, par1(), {});
    MiniSeedStream stream(par1(), {512, MiniSeedEncoding::Steim2}, &sink);
    const int32_t v[100] = {};
    ASSERT_TRUE(stream.addIntegers(kYear2021, 0.1, v, 100));
    ASSERT_TRUE(stream.addIntegers(kYear2021 + 20, 0.1, v, 100));
    ASSERT_TRUE(stream.flush());
    writeSamples(root, 500, 100);
    const int64_t day = sdsDay(kJan1Us);
    const MiniSeedScan scan = scanMiniSeedFile(sdsDayFilePath(root, par1(), day));
    ASSERT_EQ(scan.records.size(), 3u);
    EXPECT_TRUE(scan.records[1].seriesStart);
    const SdsHoldings h = holdings(root, day, day, false);
    ASSERT_EQ(h.spans.size(), 3u);
    EXPECT_EQ(h.spans[0].startUs, kJan1Us);
    EXPECT_EQ(h.spans[0].endUs, kJan1Us + 9900000);
    EXPECT_EQ(h.spans[1].startUs, kJan1Us + 20000000);
    EXPECT_EQ(h.spans[1].endUs, kJan1Us + 29900000);
    EXPECT_EQ(h.spans[2].startUs, kJan1Us + 50000000);
}

// What the archive holds is a set of spans in time order, whatever order the records have in
// the day file: spans written later but earlier in time, adjacent or overlapping ones, and a
// record after a gap of the source kept apart from the span before it in time.
TEST(SdsArchive, HoldingsAreTimeSpansWhateverTheOrderOfTheRecords) {
    struct Write {
        int64_t first;
        int64_t count;
        int64_t expectedNext = -1;
    };
    const struct {
        const char* name;
        std::vector<Write> writes;                      // in the order written
        std::vector<std::pair<int64_t, int64_t>> spans; // first and last sample held
    } cases[] = {
        {"later in time first", {{500, 100}, {0, 100}}, {{0, 99}, {500, 599}}},
        {"adjacent, later in time first", {{100, 100}, {0, 100}}, {{0, 199}}},
        {"overlapping", {{0, 100}, {50, 100}, {20, 10}}, {{0, 149}}},
        {"three out of order",
         {{800, 100}, {0, 100}, {400, 100}},
         {{0, 99}, {400, 499}, {800, 899}}},
        {"gap of the source",
         {{500, 100}, {0, 100}, {300, 100, 100}},
         {{0, 99}, {300, 399}, {500, 599}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        for (const Write& w : c.writes)
            ASSERT_TRUE(storeSamples(dir.path(), w.first, w.count, {}, nullptr, w.expectedNext));
        const int64_t day = sdsDay(kJan1Us);
        const SdsHoldings h = holdings(dir.path(), day, day, false);
        std::vector<std::pair<int64_t, int64_t>> spans;
        for (const SdsSpan& s : h.spans)
            spans.emplace_back((s.startUs - kJan1Us) / 100000, (s.endUs - kJan1Us) / 100000);
        EXPECT_EQ(spans, c.spans);
    }
}

// A day file that cannot be used (not miniSEED, another stream's records, shorter than one
// record, a symbolic link) is named and left as it is; its day is not held, and nothing is
// written into it.
TEST(SdsArchive, RefusesDayFilesItCannotUseAndLeavesThemAlone) {
    MemorySink ours;
    MemorySink other;
    {
        MiniSeedStream s(par1(), {512, MiniSeedEncoding::Int32}, &ours);
        MiniSeedStream t({"XX", "PAR1", "00", "BHN"}, {512, MiniSeedEncoding::Int32}, &other);
        const int32_t v[3] = {1, 2, 3};
        ASSERT_TRUE(s.addIntegers(kYear2021, 0.1, v, 3) && s.flush());
        ASSERT_TRUE(t.addIntegers(kYear2021, 0.1, v, 3) && t.flush());
    }
    const struct {
        const char* name;
        QByteArray bytes;
        bool link; // the day file is a symbolic link to a file of these bytes outside the root
        const char* why;
    } cases[] = {
        {"text", QByteArray("station list\n").repeated(200), false, "not miniSEED"},
        {"other", other.bytes, false, "holds records of XX.PAR1.00.BHN"},
        {"short", ours.bytes.left(200), false, "shorter than one record"},
        {"empty", QByteArray(), false, "shorter than one record"},
        {"link", ours.bytes, true, "a symbolic link"},
    };
    const int64_t day = sdsDay(kJan1Us);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString root = dir.filePath("root");
        const QString path = sdsDayFilePath(root, par1(), day);
        const QString target = c.link ? dir.filePath("elsewhere") : path;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        ASSERT_TRUE(writeBytes(target, c.bytes));
        if (c.link) {
            ASSERT_TRUE(QFile::link(target, path));
        }
        const SdsHoldings h = holdings(root, day, day, true);
        ASSERT_EQ(h.refused.size(), 1u);
        EXPECT_EQ(h.refused[0].path, path);
        EXPECT_EQ(h.refused[0].day, day);
        EXPECT_TRUE(h.refused[0].why.contains(QLatin1String(c.why)))
            << h.refused[0].why.toStdString();
        EXPECT_TRUE(h.spans.empty());
        EXPECT_EQ(h.refusedDays(), std::set<int64_t>{day});
        writeSamples(root, 0, 50, h.refusedDays());
        EXPECT_EQ(fileBytes(target), c.bytes);
        EXPECT_EQ(QFileInfo(path).isSymLink(), c.link);
        // Refused again, for the same reason, from what the index knows: nothing is scanned.
        int scans = 0;
        const SdsHoldings again =
            holdings(root, day, day, true, [&scans](const QString& f, int64_t o) {
                ++scans;
                return scanMiniSeedFile(f, o);
            });
        ASSERT_EQ(again.refused.size(), 1u);
        EXPECT_EQ(again.refused[0].why, h.refused[0].why);
        EXPECT_EQ(scans, 0);
    }
}

// A day file unchanged since the index read it is not read again; one that grew is read from
// the end of its last record indexed on, and holds what it holds.
TEST(SdsArchive, OnlyWhatChangedIsRead) {
    QTemporaryDir dir;
    const QString root = dir.path();
    writeSamples(root, 0, 3000);
    const int64_t day = sdsDay(kJan1Us);
    const QString path = sdsDayFilePath(root, par1(), day);
    std::vector<int64_t> reads;
    const TsIndex::Scanner counting = [&reads](const QString& f, int64_t from) {
        reads.push_back(from);
        return scanMiniSeedFile(f, from);
    };
    EXPECT_EQ(holdings(root, day - 1, day + 1, true, counting).spans.size(), 1u);
    EXPECT_EQ(reads, std::vector<int64_t>{0});
    reads.clear();
    const SdsHoldings unchanged = holdings(root, day - 1, day + 1, true, counting);
    EXPECT_TRUE(reads.empty());
    const int64_t size = QFileInfo(path).size();
    writeSamples(root, 3000, 1000);
    const SdsHoldings grown = holdings(root, day - 1, day + 1, true, counting);
    EXPECT_EQ(reads, std::vector<int64_t>{size});
    ASSERT_EQ(grown.spans.size(), 1u);
    EXPECT_EQ(grown.spans[0].startUs, unchanged.spans[0].startUs);
    EXPECT_EQ(grown.spans[0].endUs, kJan1Us + 3999 * 100000);
}

// A day file that is a symbolic link is never written through, even by a writer not told to
// leave its day alone; a linked folder is written into as any other.
TEST(SdsArchive, NeverWritesThroughALinkedDayFileButIntoALinkedFolder) {
    QTemporaryDir dir;
    const QString root = dir.filePath("root");
    const int64_t day = sdsDay(kJan1Us);
    const QString path = sdsDayFilePath(root, par1(), day);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    writeSamples(dir.filePath("other"), 0, 50);
    const QString target = sdsDayFilePath(dir.filePath("other"), par1(), day);
    const QByteArray before = fileBytes(target);
    ASSERT_TRUE(QFile::link(target, path));
    EXPECT_FALSE(storeSamples(root, 100, 50));
    EXPECT_EQ(fileBytes(target), before);

    // ROOT/2021/XX is a link to a folder on another disk.
    const QString linked = dir.filePath("linked");
    const QString disk = dir.filePath("disk/XX");
    ASSERT_TRUE(QDir().mkpath(disk));
    ASSERT_TRUE(QDir().mkpath(linked + "/2021"));
    ASSERT_TRUE(QFile::link(disk, linked + "/2021/XX"));
    writeSamples(linked, 0, 50);
    writeSamples(linked, 50, 50);
    const SdsHoldings h = holdings(linked, day, day, true);
    EXPECT_TRUE(h.refused.empty());
    ASSERT_EQ(h.spans.size(), 1u);
    EXPECT_EQ(h.spans[0].endUs, kJan1Us + 9900000);
    EXPECT_TRUE(QFileInfo::exists(disk + "/PAR1/BHZ.D/" + QFileInfo(path).fileName()));
}

// A record cut short at a day file's end (a stopped writer) is found and cut off when
// repairing, and said so; without repair it is only left out of the holdings.
TEST(SdsArchive, CutsAPartialLastRecord) {
    QTemporaryDir dir;
    const QString root = dir.path();
    SdsStopSeam seam;
    seam.records = 3;
    seam.bytes = 200;
    writeSamples(root, 0, 5000, {}, &seam);
    const int64_t day = sdsDay(kJan1Us);
    const QString path = sdsDayFilePath(root, par1(), day);
    EXPECT_EQ(QFileInfo(path).size(), 3 * 512 + 200);
    const SdsHoldings look = holdings(root, day, day, false);
    EXPECT_TRUE(look.cut.isEmpty());
    EXPECT_EQ(QFileInfo(path).size(), 3 * 512 + 200);
    const SdsHoldings h = holdings(root, day, day, true);
    ASSERT_EQ(h.cut.size(), 1);
    EXPECT_TRUE(h.cut[0].contains("200 bytes")) << h.cut[0].toStdString();
    EXPECT_EQ(QFileInfo(path).size(), 3 * 512);
    EXPECT_EQ(look.spans.size(), 1u);
    EXPECT_EQ(h.spans.size(), 1u);
    EXPECT_EQ(h.spans[0].endUs, look.spans[0].endUs);
}

// A new day file appears only whole: a writer stopped within its first record leaves the
// temporary file, which the next repair removes.
TEST(SdsArchive, NewDayFileAppearsOnlyWithAWholeRecord) {
    QTemporaryDir dir;
    const QString root = dir.path();
    SdsStopSeam seam;
    seam.records = 0;
    seam.bytes = 100;
    writeSamples(root, 0, 500, {}, &seam);
    const int64_t day = sdsDay(kJan1Us);
    const QString path = sdsDayFilePath(root, par1(), day);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QFile::exists(sdsPartFilePath(path)));
    const SdsHoldings h = holdings(root, day, day, true);
    EXPECT_TRUE(h.spans.empty());
    EXPECT_FALSE(QFile::exists(sdsPartFilePath(path)));
}

} // namespace
} // namespace sdsholdings
