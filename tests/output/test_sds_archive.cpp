#include "MiniSeedTestSupport.h"
#include "output/MiniSeedScan.h"
#include "output/SdsArchive.h"
#include "output/SdsStreamWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace {

const int64_t kJan1Us = 1609459200LL * 1000000LL; // 2021-01-01 00:00:00 UTC
const double kYear2021 = 1609459200.0;

MiniSeedCodes par1() {
    return {"XX", "PAR1", "00", "BHZ"};
}

// Writes samples k = first .. first + count - 1 (value k % 1000) at 10 sps from kYear2021 into
// the archive.
void writeSamples(const QString& root, int64_t first, int64_t count,
                  const std::set<int64_t>& refused = {}, SdsStopSeam* seam = nullptr) {
    SdsStreamWriter sink(root, par1(), refused, seam);
    MiniSeedStream stream(par1(), {512, MiniSeedEncoding::Steim2}, &sink);
    std::vector<int32_t> v;
    for (int64_t k = first; k < first + count; ++k)
        v.push_back(int32_t(k % 1000));
    const bool ok =
        stream.addIntegers(kYear2021 + double(first) * 0.1, 0.1, v.data(), count) && stream.flush();
    EXPECT_EQ(ok, seam == nullptr || !seam->stopped) << sink.storeError().toStdString();
}

TEST(SdsArchive, NamesDayFilesAsSdsDoes) {
    const struct {
        MiniSeedCodes codes;
        int64_t us;
        const char* path;
    } cases[] = {
        {par1(), kJan1Us, "R/2021/XX/PAR1/BHZ.D/XX.PAR1.00.BHZ.D.2021.001"},
        {{"IU", "ANMO", "  ", "LHZ"}, kJan1Us - 1, "R/2020/IU/ANMO/LHZ.D/IU.ANMO..LHZ.D.2020.366"},
        {{"XX", "PAR3", "", "SHZ"},
         kJan1Us + 40LL * 86400000000LL + 5,
         "R/2021/XX/PAR3/SHZ.D/XX.PAR3..SHZ.D.2021.041"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sdsDayFilePath("R", c.codes, sdsDay(c.us)), QString::fromLatin1(c.path));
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

    const SdsHoldings h =
        readSdsHoldings(root, par1(), sdsDay(kJan1Us) - 2, sdsDay(kJan1Us) + 2, 0.1, false);
    ASSERT_EQ(h.spans.size(), 2u);
    EXPECT_EQ(h.spans[0].startUs, kJan1Us - 100000000);
    EXPECT_EQ(h.spans[0].endUs, kJan1Us + 49900000);
    EXPECT_EQ(h.spans[1].startUs, kJan1Us + 70000000);
    EXPECT_EQ(h.spans[1].endUs, kJan1Us + 99900000);
    EXPECT_TRUE(h.refused.isEmpty());
    EXPECT_FALSE(QFile::exists(sdsPartFilePath(day1)));
    EXPECT_FALSE(QFile::exists(sdsPartFilePath(day2)));
}

// A gap within what one stream wrote (the source had nothing there) is no gap of the archive;
// one between two writers (nothing asked for in between) is.
TEST(SdsArchive, GapOfTheSourceCountsAsHeld) {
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
    const SdsHoldings h = readSdsHoldings(root, par1(), day, day, 0.1, false);
    ASSERT_EQ(h.spans.size(), 2u);
    EXPECT_EQ(h.spans[0].startUs, kJan1Us);
    EXPECT_EQ(h.spans[0].endUs, kJan1Us + 29900000);
    EXPECT_EQ(h.spans[1].startUs, kJan1Us + 50000000);
}

// A day file that is not miniSEED, or holds another stream's records, is named, left as it
// is and counts as held; nothing is appended to it.
TEST(SdsArchive, RefusesForeignDayFilesAndLeavesThemAlone) {
    QTemporaryDir dir;
    const QString root = dir.path();
    const int64_t day = sdsDay(kJan1Us);
    const QString path = sdsDayFilePath(root, par1(), day);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    const struct {
        const char* name;
        QByteArray bytes;
        const char* why;
    } cases[] = {
        {"text", QByteArray("station list\n").repeated(200), "not miniSEED"},
        {"other", QByteArray(), "holds records of XX.PAR1.00.BHN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.bytes;
        if (bytes.isEmpty()) {
            MemorySink other;
            MiniSeedStream s({"XX", "PAR1", "00", "BHN"}, {512, MiniSeedEncoding::Int32}, &other);
            const int32_t v[3] = {1, 2, 3};
            ASSERT_TRUE(s.addIntegers(kYear2021, 0.1, v, 3) && s.flush());
            bytes = other.bytes;
        }
        ASSERT_TRUE(writeBytes(path, bytes));
        const SdsHoldings h = readSdsHoldings(root, par1(), day, day, 0.1, true);
        ASSERT_EQ(h.refused.size(), 1);
        EXPECT_TRUE(h.refused[0].startsWith(path)) << h.refused[0].toStdString();
        EXPECT_TRUE(h.refused[0].contains(QLatin1String(c.why))) << h.refused[0].toStdString();
        ASSERT_EQ(h.spans.size(), 1u);
        EXPECT_EQ(h.spans[0].startUs, kJan1Us);
        writeSamples(root, 0, 50, h.refusedDays);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes);
    }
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
    const SdsHoldings look = readSdsHoldings(root, par1(), day, day, 0.1, false);
    EXPECT_TRUE(look.cut.isEmpty());
    EXPECT_EQ(QFileInfo(path).size(), 3 * 512 + 200);
    const SdsHoldings h = readSdsHoldings(root, par1(), day, day, 0.1, true);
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
    const SdsHoldings h = readSdsHoldings(root, par1(), day, day, 0.1, true);
    EXPECT_TRUE(h.spans.empty());
    EXPECT_FALSE(QFile::exists(sdsPartFilePath(path)));
}

} // namespace
