#include "MiniSeedTestSupport.h"
#include "output/MiniSeedCodes.h"
#include "output/MiniSeedScan.h"
#include "output/MiniSeedStream.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <iterator>
#include <vector>

namespace {

constexpr int64_t kDayUs = 86400LL * 1000000LL;
const double kJan1 = 1609459200.0; // 2021-01-01 00:00:00 UTC

MiniSeedCodes codes(const char* sta = "PAR1", const char* loc = "00") {
    return {"XX", sta, loc, "BHZ"};
}

// A scale of 0 gives small values with a spike of 1.5e9 every 997 samples: a difference
// Steim cannot hold.
int32_t value(int64_t k, int32_t scale) {
    if (scale == 0)
        return int32_t((k * 7919) % 20001 - 10000) + (k % 997 == 500 ? 1500000000 : 0);
    return int32_t((k * 7919) % 20001 - 10000) * scale;
}

// Which records carry blockette 1001: those whose start time has microseconds that the fixed
// header (0.0001 s) cannot hold.
enum class Blockette1001 { None, Some, Every };

// A run of samples: its first sample's index on the stream's time grid, and its count.
struct Piece {
    int64_t first;
    int64_t count;
};

struct RoundTripCase {
    const char* name;
    MiniSeedEncoding encoding;
    int recordLength;
    bool real;
    double rate;
    double start; // time of grid index 0
    std::vector<Piece> pieces;
    int32_t scale;
    size_t segments;                                   // continuous segments expected back
    Blockette1001 blockette1001 = Blockette1001::None; // records that carry it
};

const RoundTripCase kRoundTrips[] = {
    {"Steim2", MiniSeedEncoding::Steim2, 4096, false, 100, kJan1, {{0, 20000}}, 1, 1},
    {"Steim2LargeSteps", MiniSeedEncoding::Steim2, 4096, false, 100, kJan1, {{0, 5000}}, 20000, 1},
    {"Steim2Records512", MiniSeedEncoding::Steim2, 512, false, 20, kJan1, {{0, 3000}}, 1, 1},
    {"Steim2Spikes", MiniSeedEncoding::Steim2, 512, false, 100, kJan1, {{0, 5000}}, 0, 1},
    {"Steim1Spikes", MiniSeedEncoding::Steim1, 4096, false, 100, kJan1, {{0, 5000}}, 0, 1},
    {"Steim1", MiniSeedEncoding::Steim1, 4096, false, 40, kJan1, {{0, 9000}}, 30, 1},
    {"Int32", MiniSeedEncoding::Int32, 512, false, 1, kJan1, {{0, 700}}, 100000, 1},
    {"Floats", MiniSeedEncoding::Steim2, 4096, true, 100, kJan1, {{0, 3000}}, 1, 1},
    // Runs cut anywhere, then a gap of 10 s: two segments, no record across the gap.
    {"RunsAndAGap",
     MiniSeedEncoding::Steim2,
     512,
     false,
     100,
     kJan1,
     {{0, 7}, {7, 993}, {1000, 1}, {1001, 499}, {2500, 1500}},
     1,
     2},
    // Microseconds in the start time, and a record cut at midnight.
    {"AcrossMidnight",
     MiniSeedEncoding::Steim2,
     4096,
     false,
     100,
     kJan1 - 30.000123,
     {{0, 6000}},
     1,
     1,
     Blockette1001::Every},
    {"FloatsAcrossMidnightAndAGap",
     MiniSeedEncoding::Int32,
     512,
     true,
     40,
     kJan1 - 10.5,
     {{0, 1000}, {1100, 100}},
     1,
     2},
    // At 8000 Hz three in four sample times have microseconds: records with and without
    // blockette 1001 follow each other, compressed, uncompressed, real and where Steim cannot
    // hold a spike.
    {"EightKilohertzSteim2",
     MiniSeedEncoding::Steim2,
     512,
     false,
     8000,
     kJan1,
     {{0, 5000}},
     1,
     1,
     Blockette1001::Some},
    {"EightKilohertzInt32",
     MiniSeedEncoding::Int32,
     512,
     false,
     8000,
     kJan1,
     {{0, 2000}},
     100000,
     1,
     Blockette1001::Some},
    {"EightKilohertzFloats",
     MiniSeedEncoding::Steim2,
     512,
     true,
     8000,
     kJan1,
     {{0, 2000}},
     1,
     1,
     Blockette1001::Some},
    {"EightKilohertzSpikes",
     MiniSeedEncoding::Steim2,
     512,
     false,
     8000,
     kJan1,
     {{0, 5000}},
     0,
     1,
     Blockette1001::Some},
    // The first sample 40 us before midnight: a record of one sample whose header time, to
    // 0.0001 s, is midnight, and 40 us before it in blockette 1001.
    {"JustBeforeMidnight",
     MiniSeedEncoding::Steim2,
     512,
     false,
     100,
     kJan1 - 0.00004,
     {{0, 1000}},
     1,
     1,
     Blockette1001::Every},
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

// Samples by continuous segment: the grid index of the first, and the values.
using Segments = std::vector<std::pair<int64_t, std::vector<double>>>;

class MiniSeedRoundTrip : public ::testing::TestWithParam<RoundTripCase> {
protected:
    // Writes the case's runs into sink and then into the file at path; expected gets the
    // samples written.
    void write(Segments* expected);

    MemorySink sink;
    int64_t recordsWritten = 0; // as the stream counts them
    QTemporaryDir dir;
    QString path = dir.filePath("a.mseed");
};

void MiniSeedRoundTrip::write(Segments* expected) {
    const RoundTripCase& c = GetParam();
    MiniSeedStream stream(codes(), {c.recordLength, c.encoding}, &sink);
    const double iv = 1.0 / c.rate;
    for (const Piece& p : c.pieces) {
        std::vector<int32_t> ints;
        std::vector<float> floats;
        for (int64_t k = p.first; k < p.first + p.count; ++k) {
            ints.push_back(value(k, c.scale));
            floats.push_back(float(value(k, c.scale)) * 0.25f);
        }
        const double t0 = c.start + double(p.first) * iv;
        ASSERT_TRUE(c.real ? stream.addFloats(t0, iv, floats.data(), p.count)
                           : stream.addIntegers(t0, iv, ints.data(), p.count))
            << stream.error().toStdString();
        if (expected->empty() ||
            expected->back().first + int64_t(expected->back().second.size()) != p.first)
            expected->push_back({p.first, {}});
        for (int64_t i = 0; i < p.count; ++i)
            expected->back().second.push_back(c.real ? double(floats[size_t(i)])
                                                     : double(ints[size_t(i)]));
    }
    ASSERT_TRUE(stream.flush());
    ASSERT_EQ(c.segments, expected->size());
    recordsWritten = stream.recordsWritten();
    ASSERT_TRUE(writeBytes(path, sink.bytes));
}

// Samples written and read back through libmseed equal the source, in segments split only at
// gaps; every record has the chosen length, quality D, and lies within one segment and one UTC
// day.
TEST_P(MiniSeedRoundTrip, ReadsBackTheSamplesWritten) {
    const RoundTripCase& c = GetParam();
    const double iv = 1.0 / c.rate;
    Segments expected;
    ASSERT_NO_FATAL_FAILURE(write(&expected));
    const std::vector<ReadSegment> back = readBackSegments(path);
    ASSERT_EQ(back.size(), expected.size());
    for (size_t s = 0; s < back.size(); ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(back[s].startUs, std::llround((c.start + double(expected[s].first) * iv) * 1e6));
        EXPECT_DOUBLE_EQ(back[s].rate, c.rate);
        EXPECT_EQ(back[s].samples, expected[s].second);
    }

    const MiniSeedScan scan = scanMiniSeedFile(path);
    ASSERT_EQ(scan.status, MiniSeedScan::Status::Ok);
    EXPECT_EQ(scan.tailBytes, 0);
    EXPECT_EQ(scan.records.size(), sink.starts.size());
    EXPECT_EQ(recordsWritten, int64_t(sink.starts.size()));
    // The first record after each gap, and only it, says that a time series starts there.
    size_t seriesStarts = 0;
    for (const MiniSeedRecordInfo& r : scan.records) {
        if (r.seriesStart) {
            ++seriesStarts;
            EXPECT_EQ(r.startUs, back[seriesStarts].startUs);
        }
    }
    EXPECT_EQ(seriesStarts, back.size() - 1);
    for (const MiniSeedRecordInfo& r : scan.records) {
        EXPECT_EQ(r.length, c.recordLength);
        EXPECT_EQ(r.startUs / kDayUs, r.endUs / kDayUs) << "a record across midnight";
        bool inOne = false;
        for (const auto& [first, samples] : expected) {
            const int64_t lo = std::llround((c.start + double(first) * iv) * 1e6);
            const int64_t hi =
                std::llround((c.start + double(first + int64_t(samples.size()) - 1) * iv) * 1e6);
            inOne = inOne || (r.startUs >= lo && r.endUs <= hi);
        }
        EXPECT_TRUE(inOne) << "a record across a gap at " << r.startUs;
        EXPECT_EQ(r.integer, !c.real);
    }
    for (int i = 0; i < sink.bytes.size(); i += c.recordLength)
        EXPECT_EQ(sink.bytes[i + 6], 'D');
}

// Each record's header holds the time of its first sample exactly: to 0.0001 s in the fixed
// header, and the microseconds beyond in blockette 1001, which only such a record has (with no
// timing quality claimed); the samples begin right after the blockettes.
TEST_P(MiniSeedRoundTrip, HeadersHoldTheStartTimesExactly) {
    const RoundTripCase& c = GetParam();
    const double iv = 1.0 / c.rate;
    Segments expected;
    ASSERT_NO_FATAL_FAILURE(write(&expected));
    const MiniSeedScan scan = scanMiniSeedFile(path);
    ASSERT_EQ(scan.status, MiniSeedScan::Status::Ok);
    size_t segment = 0;
    int64_t before = 0; // samples of the segment in the records before
    size_t with1001 = 0;
    for (size_t i = 0; i < scan.records.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_LT(segment, expected.size());
        const int64_t startUs =
            std::llround((c.start + double(expected[segment].first + before) * iv) * 1e6);
        EXPECT_EQ(scan.records[i].startUs, startUs);
        RecordHeader header;
        ASSERT_TRUE(
            decodeRecordHeader(sink.bytes.mid(int(i) * c.recordLength, c.recordLength), &header));
        EXPECT_EQ(header.has1001, startUs % 100 != 0);
        EXPECT_EQ(header.headerUs + header.usecOffset, startUs);
        if (header.has1001) {
            ++with1001;
            EXPECT_GE(header.usecOffset, -50);
            EXPECT_LE(header.usecOffset, 49);
            EXPECT_EQ(header.timingQuality, 0) << "a timing quality nobody measured";
        }
        // Steim frames begin at byte 64; uncompressed samples fill a record unless it ends a
        // segment or a day.
        const bool uncompressed = header.encoding == 3 || header.encoding == 4;
        EXPECT_EQ(header.dataOffset, uncompressed && !header.has1001 ? 56 : 64);
        before += scan.records[i].samples;
        const bool ends = before == int64_t(expected[segment].second.size());
        const bool dayEnds =
            i + 1 < scan.records.size() && scan.records[i + 1].startUs / kDayUs != startUs / kDayUs;
        if (uncompressed && !ends && !dayEnds) {
            EXPECT_EQ(scan.records[i].samples, (c.recordLength - header.dataOffset) / 4);
        }
        if (ends) {
            ++segment;
            before = 0;
        }
    }
    EXPECT_EQ(segment, expected.size());
    switch (c.blockette1001) {
    case Blockette1001::None:
        EXPECT_EQ(with1001, 0u);
        break;
    case Blockette1001::Some:
        EXPECT_GT(with1001, 0u);
        EXPECT_LT(with1001, scan.records.size());
        break;
    case Blockette1001::Every:
        EXPECT_EQ(with1001, scan.records.size());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MiniSeedRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

struct SameBytesCase {
    const char* name;
    double rate;
    double start;
    bool mixed; // records with blockette 1001 and records without
};

const SameBytesCase kSameBytes[] = {
    {"Aligned", 100, kJan1, false},
    // Every other sample time has 50 us the fixed header cannot hold: records with and without
    // blockette 1001, which keeps a record's bytes the same wherever packing resumes.
    {"HalfOfTheStartsWithMicroseconds", 4000, kJan1, true},
};

void PrintTo(const SameBytesCase& c, std::ostream* os) {
    *os << c.name;
}

class MiniSeedSameBytes : public ::testing::TestWithParam<SameBytesCase> {};

// Records depend on the samples only: one run, runs of one sample, and a stream that takes up
// after the records already stored (as after a stopped writer) all give the same bytes.
TEST_P(MiniSeedSameBytes, HoweverTheSamplesArrive) {
    const SameBytesCase& c = GetParam();
    std::vector<int32_t> samples(30000);
    for (size_t k = 0; k < samples.size(); ++k)
        samples[k] = value(int64_t(k), 3);
    const double iv = 1.0 / c.rate;
    MemorySink whole;
    MiniSeedStream one(codes(), {}, &whole);
    ASSERT_TRUE(one.addIntegers(c.start, iv, samples.data(), int64_t(samples.size())));
    ASSERT_TRUE(one.flush());
    ASSERT_GT(whole.starts.size(), 4u);
    size_t with1001 = 0;
    for (int at = 0; at < whole.bytes.size(); at += 4096) {
        RecordHeader header;
        ASSERT_TRUE(decodeRecordHeader(whole.bytes.mid(at, 4096), &header));
        with1001 += header.has1001 ? 1 : 0;
    }
    EXPECT_EQ(with1001 > 0 && with1001 < whole.starts.size(), c.mixed) << with1001;

    MemorySink bySample;
    MiniSeedStream many(codes(), {}, &bySample);
    for (size_t k = 0; k < samples.size(); ++k)
        ASSERT_TRUE(many.addIntegers(c.start + double(k) * iv, iv, &samples[k], 1));
    ASSERT_TRUE(many.flush());
    EXPECT_EQ(bySample.bytes, whole.bytes);

    // The first three records kept; a new stream continues after them.
    const int kept = 3;
    QTemporaryDir dir;
    const QString path = dir.filePath("a.mseed");
    ASSERT_TRUE(writeBytes(path, whole.bytes.left(kept * 4096)));
    const MiniSeedScan scan = scanMiniSeedFile(path);
    ASSERT_EQ(scan.records.size(), size_t(kept));
    int32_t last = 0;
    ASSERT_TRUE(readLastMiniSeedSample(path, scan.records.back(), &last));
    int64_t stored = 0;
    for (const MiniSeedRecordInfo& r : scan.records)
        stored += r.samples;
    EXPECT_EQ(last, samples[size_t(stored - 1)]);
    MemorySink rest;
    rest.m_next = kept + 1;
    MiniSeedStream after(codes(), {}, &rest);
    after.continueAfter(double(scan.records.back().endUs) / 1e6, iv, last);
    ASSERT_TRUE(after.addIntegers(c.start + double(stored) * iv, iv, samples.data() + stored,
                                  int64_t(samples.size()) - stored));
    ASSERT_TRUE(after.flush());
    EXPECT_EQ(whole.bytes.left(kept * 4096) + rest.bytes, whole.bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, MiniSeedSameBytes, ::testing::ValuesIn(kSameBytes),
                         [](const auto& info) { return std::string(info.param.name); });

// A writer that cannot know why samples are missing leaves the "start of time series" flag off
// the record after them; a run that comes later into the hole begins records of its own.
TEST(MiniSeedStream, FlagsASeriesStartOnlyAfterAGapInTheSource) {
    const double iv = 1;
    std::vector<int32_t> samples(100);
    for (size_t k = 0; k < samples.size(); ++k)
        samples[k] = value(int64_t(k), 3);
    const struct {
        double start;
        bool gapsInSource;
        bool seriesStart; // of the run's first record
    } runs[] = {
        {kJan1, true, false},
        {kJan1 + 200, false, false}, // a hole, lost on the way
        {kJan1 + 100, false, false}, // filling it, later
        {kJan1 + 400, true, true},   // a gap in the source
    };
    MemorySink sink;
    MiniSeedStream stream(codes(), {512, MiniSeedEncoding::Int32}, &sink);
    for (const auto& run : runs) {
        stream.setGapsInSource(run.gapsInSource);
        ASSERT_TRUE(stream.addIntegers(run.start, iv, samples.data(), int64_t(samples.size())));
    }
    ASSERT_TRUE(stream.flush());
    QTemporaryDir dir;
    const QString path = dir.filePath("a.mseed");
    ASSERT_TRUE(writeBytes(path, sink.bytes));
    const MiniSeedScan scan = scanMiniSeedFile(path);
    ASSERT_EQ(scan.status, MiniSeedScan::Status::Ok);
    size_t checked = 0;
    for (const MiniSeedRecordInfo& r : scan.records) {
        for (const auto& run : runs) {
            if (r.startUs == miniSeedMicroseconds(run.start)) {
                EXPECT_EQ(r.seriesStart, run.seriesStart) << r.startUs;
                ++checked;
            } else if (r.startUs > miniSeedMicroseconds(run.start) &&
                       r.startUs < miniSeedMicroseconds(run.start + 100)) {
                EXPECT_FALSE(r.seriesStart) << r.startUs;
            }
        }
    }
    EXPECT_EQ(checked, std::size(runs));
}

// A sink that cannot store ends the stream with a reason and nothing more is written.
TEST(MiniSeedStream, StoreFailureEndsTheStreamWithAReason) {
    std::vector<int32_t> samples(5000, 7);
    MemorySink failing;
    failing.failAt = 1;
    MiniSeedStream stream(codes(), {512, MiniSeedEncoding::Int32}, &failing);
    EXPECT_FALSE(stream.addIntegers(kJan1, 1, samples.data(), 5000));
    EXPECT_EQ(failing.starts.size(), 1u);
    EXPECT_TRUE(stream.error().contains("XX.PAR1.00.BHZ: a record could not be stored"))
        << stream.error().toStdString();
    EXPECT_FALSE(stream.addIntegers(kJan1 + 5000, 1, samples.data(), 5));
    EXPECT_FALSE(stream.flush());
    EXPECT_EQ(failing.starts.size(), 1u);
}

// Codes that a record cannot carry as they are are refused, naming the stream; none is cut.
TEST(MiniSeedCodes, RefusesCodesARecordCannotCarry) {
    const struct {
        MiniSeedCodes codes;
        const char* problem; // part of the message, or null for none
    } cases[] = {
        {{"XX", "PAR1", "00", "BHZ"}, nullptr},
        {{"XX", "PAR12", "  ", "BHZ"}, nullptr},
        {{"IU", "ANMO", "", "LHZ"}, nullptr},
        {{"XX", "PARVANE", "00", "BHZ"}, "station code PARVANE of XX.PARVANE.00.BHZ is longer"},
        {{"XXX", "PAR1", "00", "BHZ"}, "network code XXX of XXX.PAR1.00.BHZ is longer"},
        {{"XX", "PA.R1", "00", "BHZ"}, "station code PA.R1 of XX.PA.R1.00.BHZ holds a character"},
        {{"XX", "par1", "00", "BHZ"}, "holds a character"},
        {{"XX", "PAR1", "0-", "BHZ"}, "location code 0-"},
        {{"XX", "PAR1", "00", "BHZE"}, "channel code BHZE"},
        {{"XX", "PAR\x01", "00", "BHZ"}, "station code PAR? of XX.PAR?.00.BHZ holds"},
        {{"", "PAR1", "00", "BHZ"}, "network code of .PAR1.00.BHZ is empty"},
    };
    for (const auto& c : cases) {
        const QString problem = miniSeedCodeProblem(c.codes);
        if (c.problem == nullptr)
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        else
            EXPECT_TRUE(problem.contains(QLatin1String(c.problem))) << problem.toStdString();
    }
}

// A file's partial last record is found, also one longer than the records before it (a run
// with another record length stopped within its first); bytes that are no record make the file
// not miniSEED.
TEST(MiniSeedScan, FindsAPartialLastRecordAndForeignBytes) {
    std::vector<int32_t> samples(3000, 5);
    MemorySink sink;
    MiniSeedStream stream(codes(), {512, MiniSeedEncoding::Int32}, &sink);
    ASSERT_TRUE(stream.addIntegers(kJan1, 1, samples.data(), 3000));
    ASSERT_TRUE(stream.flush());
    MemorySink longer;
    MiniSeedStream after(codes(), {4096, MiniSeedEncoding::Int32}, &longer);
    ASSERT_TRUE(after.addIntegers(kJan1 + 3000, 1, samples.data(), 3000));
    ASSERT_TRUE(after.flush());
    QTemporaryDir dir;
    const struct {
        const char* name;
        QByteArray bytes;
        MiniSeedScan::Status status;
        size_t records;
        int64_t tail;
    } cases[] = {
        {"whole", sink.bytes, MiniSeedScan::Status::Ok, sink.starts.size(), 0},
        {"cut", sink.bytes.left(3 * 512 + 100), MiniSeedScan::Status::Ok, 3, 100},
        {"cutInHeader", sink.bytes.left(2 * 512 + 5), MiniSeedScan::Status::Ok, 2, 5},
        // libmseed's reader detects a record's length from its first 128 bytes.
        {"cutAfter128", sink.bytes.left(3 * 512 + 128), MiniSeedScan::Status::Ok, 3, 128},
        {"cutLonger", sink.bytes.left(3 * 512) + longer.bytes.left(600), MiniSeedScan::Status::Ok,
         3, 600},
        {"empty", QByteArray(), MiniSeedScan::Status::Ok, 0, 0},
        {"text", QByteArray("not a record\n").repeated(100), MiniSeedScan::Status::NotMiniSeed, 0,
         0},
        {"zerosInside", sink.bytes.left(512) + QByteArray(512, '\0') + sink.bytes.mid(1024),
         MiniSeedScan::Status::NotMiniSeed, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        ASSERT_TRUE(writeBytes(path, c.bytes));
        const MiniSeedScan scan = scanMiniSeedFile(path);
        EXPECT_EQ(scan.status, c.status);
        EXPECT_EQ(scan.records.size(), c.records);
        EXPECT_EQ(scan.tailBytes, c.tail);
    }
    EXPECT_EQ(scanMiniSeedFile(dir.filePath("none")).status, MiniSeedScan::Status::Missing);
}

} // namespace
