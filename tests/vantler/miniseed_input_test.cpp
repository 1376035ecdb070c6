// miniSEED files, several files and folders read as one set: streams joined across records and
// day files, gaps kept, damaged or foreign files named without losing what is around them.
#include "VantlerTestSupport.h"

#include "output/MiniSeedFileSink.h"
#include "output/MiniSeedStream.h"
#include "vantler/InputSet.h"
#include "vantler/PictureExport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

namespace {

constexpr double kDay = 86400.0;

// Network XX and location 00 are fixed, so codes("PAR1", "BHZ") is read back as the trace
// XX.PAR1.00.BHZ, the name the tests look up.
MiniSeedCodes codes(const char* station, const char* channel) {
    return {"XX", station, "00", channel};
}

// Neighbours differ by one, so a lost, repeated or shifted sample shows in a comparison: ramp(3,
// 70000) gives 70000, 70001, 70002. Keep values within 2^24 either way, since they are compared as
// float.
std::vector<int32_t> ramp(int count, int32_t first) {
    std::vector<int32_t> v(static_cast<size_t>(count));
    std::iota(v.begin(), v.end(), first);
    return v;
}

// Writes runs of integer samples of one stream at kRate into path, in 512-byte records.
struct Run {
    // Time of the first sample in seconds; the rest follow at 1 / kRate.
    double t0;
    std::vector<int32_t> samples;
};
// All runs go through one stream, so a run that starts where the last one ended continues it, and
// a later start leaves a gap. The ASSERTs return only from this helper: the calling test goes on
// after a failed write.
void writeStream(const QString& path, const MiniSeedCodes& c, const std::vector<Run>& runs) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    MiniSeedFileSink sink(path);
    MiniSeedFormat format;
    // The damage and cut tests count on this length when they seek to byte 512 or keep 512 + 100
    // bytes.
    format.recordLength = 512;
    MiniSeedStream stream(c, format, &sink);
    for (const Run& run : runs)
        ASSERT_TRUE(stream.addIntegers(run.t0, 1.0 / kRate, run.samples.data(),
                                       int64_t(run.samples.size())));
    // Flush before commit, so that samples the stream still holds reach the sink before the file
    // is finished.
    ASSERT_TRUE(stream.flush());
    ASSERT_TRUE(sink.commit());
}

std::vector<float> samplesOf(const Segment& s) {
    return std::vector<float>(s.samples.samples().begin(), s.samples.samples().end());
}

std::vector<float> asFloats(const std::vector<int32_t>& v) {
    return std::vector<float>(v.begin(), v.end());
}

// The pointer leads into the set, so the set must outlive it. Null when no trace has the name.
const Trace* traceNamed(const TraceSet& set, const QString& name) {
    for (const Trace& t : set.traces) {
        if (t.name() == name)
            return &t;
    }
    return nullptr;
}

int bigEndian16(const QByteArray& bytes, int at) {
    // The uchar casts keep bytes of 0x80 and above from turning negative and setting the high
    // bits: 0x03 0xE8 gives 768 + 232 = 1000. The caller makes sure that at + 1 lies inside the
    // array.
    return (uchar(bytes[at]) << 8) | uchar(bytes[at + 1]);
}

// Where blockette 1000 begins in a record's first bytes (the chain starts at byte 46); 0 when
// it is not there.
int blockette1000(const QByteArray& record) {
    // A blockette begins with its type and, two bytes on, the offset of the next, 0 at the end of
    // the chain. The size test covers both fields, and the hop limit ends a chain that points back
    // to itself. The first read is unchecked: the record must have at least 48 bytes.
    for (int at = bigEndian16(record, 46), hops = 0; at > 0 && at + 4 <= record.size() && hops < 4;
         at = bigEndian16(record, at + 2), ++hops) {
        if (bigEndian16(record, at) == 1000)
            return at;
    }
    return 0;
}

class MiniSeedInput : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(MiniSeedInput, DayFilesOfAnArchiveFolderJoinIntoOneExactSegmentPerStream) {
    // An hour either side of midnight, in the day files of an archive.
    const double first = kT0 + kDay - 3600.0;
    // One hour of samples, so the first file's last sample lies one interval before midnight and
    // the second file carries on without a gap.
    const int perDay = int(3600.0 * kRate);
    // The values jump at midnight while the times do not: the join has to follow time alone.
    const std::vector<int32_t> before = ramp(perDay, -5000), after = ramp(perDay, 70000);
    writeStream(path("sds/2021/XX/PAR1/BHZ.D/XX.PAR1.00.BHZ.D.2021.001"), codes("PAR1", "BHZ"),
                {{first, before}});
    writeStream(path("sds/2021/XX/PAR1/BHZ.D/XX.PAR1.00.BHZ.D.2021.002"), codes("PAR1", "BHZ"),
                {{kT0 + kDay, after}});
    writeStream(path("sds/2021/XX/PAR2/BHN.D/XX.PAR2.00.BHN.D.2021.002"), codes("PAR2", "BHN"),
                {{kT0 + kDay, ramp(100, 1)}});
    // What a writer leaves while it works, and a stranger: neither is read.
    writeStream(path("sds/2021/XX/PAR1/BHZ.D/.XX.PAR1.00.BHZ.D.2021.003.part"),
                codes("PAR9", "BHZ"), {{kT0 + 2 * kDay, ramp(10, 0)}});
    QFile notes(path("sds/README"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("archive of the test station\n");
    notes.close();

    const auto set = loadInputs({path("sds")});
    ASSERT_TRUE(set->tableRead);
    EXPECT_TRUE(set->messages.isEmpty()) << qPrintable(set->messages.join('\n'));
    // The .part file holds valid records under a station of its own, PAR9, so reading it would
    // make a third trace here.
    ASSERT_EQ(set->traces.size(), 2u);
    const Trace* par1 = traceNamed(*set, "XX.PAR1.00.BHZ");
    ASSERT_NE(par1, nullptr);
    ASSERT_EQ(par1->segments.size(), 1u);
    EXPECT_DOUBLE_EQ(par1->segments[0].time, first);
    EXPECT_DOUBLE_EQ(par1->segments[0].samprate, kRate);
    std::vector<float> expected = asFloats(before);
    const std::vector<float> later = asFloats(after);
    expected.insert(expected.end(), later.begin(), later.end());
    EXPECT_EQ(samplesOf(par1->segments[0]), expected);
    EXPECT_NE(traceNamed(*set, "XX.PAR2.00.BHN"), nullptr);
}

TEST_F(MiniSeedInput, AGapSplitsTheStreamAndEachPartKeepsItsTime) {
    const std::vector<int32_t> a = ramp(300, 0), b = ramp(200, 1000);
    // 300 samples last 300 / kRate seconds; without the further 60 the second run would simply
    // continue the first.
    const double later = kT0 + 300 / kRate + 60.0;
    writeStream(path("gap.mseed"), codes("PAR1", "BHZ"), {{kT0, a}, {later, b}});
    const auto set = loadInputs({path("gap.mseed")});
    ASSERT_EQ(set->traces.size(), 1u);
    const Trace& t = set->traces[0];
    ASSERT_EQ(t.segments.size(), 2u);
    EXPECT_DOUBLE_EQ(t.segments[0].time, kT0);
    EXPECT_EQ(samplesOf(t.segments[0]), asFloats(a));
    EXPECT_DOUBLE_EQ(t.segments[1].time, later);
    EXPECT_EQ(samplesOf(t.segments[1]), asFloats(b));
}

TEST_F(MiniSeedInput, ARecordThatCannotBeDecodedIsABreakAndTheRestKeepTheirPlaces) {
    const std::vector<int32_t> values = ramp(3000, 0);
    writeStream(path("damaged.mseed"), codes("PAR1", "BHZ"), {{kT0, values}});
    QFile file(path("damaged.mseed"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Three records at least, so the damaged second one has good samples on both sides.
    ASSERT_GE(file.size(), 3 * 512);
    // An unknown encoding in the second record's blockette 1000.
    ASSERT_TRUE(file.seek(512));
    const QByteArray header = file.read(64);
    const int at = blockette1000(header);
    ASSERT_GT(at, 0);
    // The offset found counts from the record's start, hence the 512. The encoding is the byte
    // after the two 2-byte fields: with the blockette at 48, byte 512 + 48 + 4 = 564 of the file.
    ASSERT_TRUE(file.seek(512 + at + 4));
    file.write(QByteArray(1, char(99)));
    file.close();

    const auto set = loadInputs({path("damaged.mseed")});
    ASSERT_EQ(set->traces.size(), 1u);
    ASSERT_EQ(set->traces[0].segments.size(), 1u);
    const std::vector<float> shown = samplesOf(set->traces[0].segments[0]);
    // The size is unchanged because the lost record's samples keep their places as NaN.
    ASSERT_EQ(shown.size(), values.size());
    size_t missing = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        // NaN equals nothing, itself included, so it has to be sorted out before the comparison.
        if (std::isnan(shown[i]))
            ++missing;
        else
            EXPECT_EQ(shown[i], float(values[i])) << i;
    }
    EXPECT_GT(missing, 0u);
    EXPECT_LT(missing, values.size() / 2);
    ASSERT_EQ(set->messages.size(), 1);
    EXPECT_TRUE(set->messages[0].contains("damaged.mseed")) << qPrintable(set->messages[0]);
    EXPECT_TRUE(set->messages[0].contains("byte 512")) << qPrintable(set->messages[0]);
}

TEST_F(MiniSeedInput, ForeignFilesAndCutRecordsAreNamedBesideWhatIsShown) {
    writeStream(path("good.mseed"), codes("PAR1", "BHZ"), {{kT0, ramp(2000, 0)}});
    QFile good(path("good.mseed"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    QByteArray bytes = good.readAll();
    QFile cut(path("cut.mseed"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // One whole record and 100 bytes of the next. The whole one repeats the first record of
    // good.mseed, yet the segment below must still have 2000 samples.
    cut.write(bytes.left(512 + 100));
    cut.close();
    const struct {
        const char* name;
        const char* message;
    } cases[] = {{"cut.mseed", "ends in a partial record of 100 bytes"},
                 {"t.wfdisc", "not a miniSEED file"},
                 {"gone.mseed", "no such file"}};
    QFile table(path("t.wfdisc"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write(wfdiscLine(RowSpec()));
    table.close();
    // Each file is loaded beside the good one, which must come through whole with exactly one
    // message about the other. gone.mseed is never created.
    for (const auto& c : cases) {
        const auto set = loadInputs({path("good.mseed"), path(c.name)});
        EXPECT_TRUE(set->tableRead) << c.name;
        ASSERT_FALSE(set->traces.empty()) << c.name;
        EXPECT_EQ(set->traces[0].segments[0].samples.size(), 2000) << c.name;
        ASSERT_EQ(set->messages.size(), 1) << c.name;
        EXPECT_TRUE(set->messages[0].contains(c.message)) << qPrintable(set->messages[0]);
    }
    // A folder without miniSEED is said to be one, and nothing is read.
    QDir().mkpath(path("empty"));
    const auto none = loadInputs({path("empty")});
    EXPECT_FALSE(none->tableRead);
    ASSERT_EQ(none->messages.size(), 1);
    EXPECT_TRUE(none->messages[0].contains("holds no miniSEED files"));
}

TEST_F(MiniSeedInput, AFolderDrawsWithoutAWindow) {
    const std::vector<double> wave = sine(2000, 100, 500);
    writeStream(path("out/XX.PAR1.00.BHZ.mseed"), codes("PAR1", "BHZ"),
                {{kT0, std::vector<int32_t>(wave.begin(), wave.end())}});
    CommandLine c;
    c.mode = CommandLine::Png;
    c.inputs = QStringList{path("out")};
    c.png = path("out.png");
    c.svg = path("out.svg");
    const PngExportResult result = exportTableFiles(c);
    EXPECT_EQ(result.status, VANTLER_EXIT_OK) << qPrintable(result.messages.join('\n'));
    // A null image means the PNG is absent or cannot be decoded; the SVG is only checked to exist.
    EXPECT_FALSE(QImage(c.png).isNull());
    EXPECT_TRUE(QFile::exists(c.svg));
}

} // namespace
