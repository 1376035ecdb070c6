// The conversion into segments on runs made up here: continuity, changes of rate, and samples
// that arrive twice (a packet sent again after a reconnect) or out of order.
#include "JobFixture.h"

#include "jobs/SampleRun.h"
#include "jobs/SegmentWriter.h"
#include "jobs/WfdiscWriters.h"
#include "output/CWfdisc.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <csignal>
#include <cstring>
#include <vector>

#include <sys/resource.h>

namespace {

// The value of the sample at time t on a grid of interval iv: a function of its index.
int32_t valueAt(double t, double iv) {
    return int32_t(std::llround(t / iv)) * 10 + 7;
}

// A run of n samples from t0, every interval iv, with the values of valueAt.
class FakeRun : public SampleRun {
public:
    FakeRun(double t0, int n, double iv) {
        sta = "STA";
        chan = "BHZ  ";
        tofs = t0;
        interval = iv;
        nsamp = n;
    }
    void describeSegment(CWfdisc&) const override {}
    int append(CWfdisc& writer, int32_t first, int32_t count,
               const QByteArray& datatype) const override {
        const double t0 = tofs + first * interval;
        std::vector<int32_t> samples(static_cast<size_t>(count));
        for (int32_t k = 0; k < count; ++k)
            samples[size_t(k)] = valueAt(t0 + k * interval, interval);
        return writer.appendSamples(IntegerRun{samples.data(), count, t0, 1 / interval}, datatype);
    }
};

class SegmentWriterTest : public JobTest {
protected:
    // Converts the runs; returns the rows written.
    std::vector<WfdiscRow> convert(const std::vector<FakeRun>& runs) {
        std::unique_ptr<CWfdisc> channel(makeWfdiscWriter(dir_.path(), "STA", "BHZ", "  ", 1.0));
        SegmentWriter writer({channel.get()}, dir_.filePath("out.wfdisc"), ORDER_LITTLE_ENDIAN,
                             false);
        for (const FakeRun& run : runs)
            EXPECT_NE(writer.add(run), SegmentWriter::RowError);
        int rows = 0;
        EXPECT_EQ(writer.finish(&rows), SegmentWriter::Ok);
        return JobTest::rows();
    }

    // Expects each row's samples to be those of its times, and no time stored twice.
    void expectConsistent(const std::vector<WfdiscRow>& rows, double iv) {
        QFile data(dir_.filePath("STA.BHZ.__.w"));
        ASSERT_TRUE(data.open(QIODevice::ReadOnly));
        std::map<int64_t, int> seen;
        for (const WfdiscRow& row : rows) {
            data.seek(row.foff);
            const QByteArray bytes = data.read(row.nsamp * 4);
            ASSERT_EQ(bytes.size(), row.nsamp * 4);
            EXPECT_NEAR(row.endtime, row.time + (row.nsamp - 1) * iv, 1e-5);
            for (long k = 0; k < row.nsamp; ++k) {
                int32_t v;
                std::memcpy(&v, bytes.constData() + 4 * k, 4);
                const double t = row.time + k * iv;
                EXPECT_EQ(v, valueAt(t, iv)) << "sample at " << t;
                EXPECT_EQ(++seen[std::llround(t / iv)], 1) << "sample at " << t << " twice";
            }
        }
    }
};

TEST_F(SegmentWriterTest, APacketSentAgainOverlappingTheLastIsStoredOnce) {
    const auto rows = convert({FakeRun(100, 10, 1.0), FakeRun(105, 10, 1.0)});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].nsamp, 15);
    EXPECT_DOUBLE_EQ(rows[0].time, 100);
    EXPECT_DOUBLE_EQ(rows[0].endtime, 114);
    expectConsistent(rows, 1.0);
}

TEST_F(SegmentWriterTest, ARunAlreadyStoredWholeAddsNothing) {
    const auto rows = convert({FakeRun(100, 10, 1.0), FakeRun(110, 5, 1.0), FakeRun(102, 6, 1.0)});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].nsamp, 15);
    expectConsistent(rows, 1.0);
}

TEST_F(SegmentWriterTest, AResentRunBridgingAGapFillsOnlyTheGap) {
    // 100..104 and 110..114 stored, then 103..111 arrives: only 105..109 are new.
    const auto rows = convert({FakeRun(100, 5, 1.0), FakeRun(110, 5, 1.0), FakeRun(103, 9, 1.0)});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].nsamp + rows[1].nsamp + rows[2].nsamp, 15);
    expectConsistent(rows, 1.0);
}

// Samples of one channel that cannot be written (its data file is at the file size limit, as
// on a full disk) fail the conversion, and the other channel's row is still written over its
// own bytes.
TEST_F(SegmentWriterTest, AChannelWhoseSamplesCannotBeWrittenLeavesTheOthersRows) {
    constexpr long kLimit = 4096;
    {
        QFile old(dir_.filePath("FULL.BHZ.__.w"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        ASSERT_EQ(old.write(QByteArray(kLimit, 'E')), kLimit);
    }
    std::unique_ptr<CWfdisc> full(makeWfdiscWriter(dir_.path(), "FULL", "BHZ", "  ", 1.0));
    std::unique_ptr<CWfdisc> kept(makeWfdiscWriter(dir_.path(), "STA", "BHZ", "  ", 1.0));
    SegmentWriter writer({full.get(), kept.get()}, dir_.filePath("out.wfdisc"), ORDER_LITTLE_ENDIAN,
                         false);
    FakeRun lost(100, 10, 1.0);
    lost.sta = "FULL";
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = kLimit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const SegmentWriter::Result added = writer.add(lost);
    const SegmentWriter::Result addedKept = writer.add(FakeRun(100, 10, 1.0));
    int rows = 0;
    const SegmentWriter::Result finished = writer.finish(&rows);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(added, SegmentWriter::Ok) << "held in memory until the row is due";
    EXPECT_EQ(addedKept, SegmentWriter::Ok);
    EXPECT_EQ(finished, SegmentWriter::DataError);
    EXPECT_EQ(rows, 1);
    const auto table = JobTest::rows();
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].sta, "STA");
    EXPECT_EQ(table[0].nsamp, 10);
    expectConsistent(table, 1.0);
    EXPECT_EQ(QFileInfo(dir_.filePath("FULL.BHZ.__.w")).size(), kLimit) << "kept as it was";
}

struct ContinuityCase {
    const char* name;
    double secondStart; // the second run's first sample; the first run ends at 109
    double secondInterval;
    size_t rows;
};

void PrintTo(const ContinuityCase& c, std::ostream* os) {
    *os << c.name;
}

class Continuity : public SegmentWriterTest,
                   public ::testing::WithParamInterface<ContinuityCase> {};

TEST_P(Continuity, DecidesTheRows) {
    const ContinuityCase c = GetParam();
    const auto rows = convert({FakeRun(100, 10, 1.0), FakeRun(c.secondStart, 5, c.secondInterval)});
    ASSERT_EQ(rows.size(), c.rows);
    EXPECT_NEAR(rows.back().samprate, 1.0 / c.secondInterval, 1e-6);
    if (c.secondInterval == 1.0)
        expectConsistent(rows, 1.0);
}

INSTANTIATE_TEST_SUITE_P(, Continuity,
                         ::testing::Values(ContinuityCase{"NextSample", 110, 1.0, 1},
                                           ContinuityCase{"WithinTenPercent", 110.08, 1.0, 1},
                                           ContinuityCase{"BeyondTenPercent", 110.15, 1.0, 2},
                                           ContinuityCase{"AGap", 130, 1.0, 2},
                                           ContinuityCase{"EarlierDataIsNotAppendedAfter", 90, 1.0,
                                                          2},
                                           ContinuityCase{"ARateChange", 110, 0.5, 2}),
                         [](const ::testing::TestParamInfo<ContinuityCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
