// What follow's archive makes of what a live session reports, in process: a record says that a
// time series starts with it only after a gap the session reported (or where a resume point the
// server does not continue leaves one), never after a hole between packets of a running answer
// or one a refused packet left; and refused packets are counted per stream and reason.
#include "cli/FollowArchive.h"
#include "output/MiniSeedScan.h"
#include "output/SdsArchive.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <string>
#include <vector>

namespace {

const double kHour = 1609462800.0; // 2021-01-01 01:00:00 UTC
const double kResume = kHour + 100;
const LiveStream kPar1{"PAR1", "BHZ", ""};
const MiniSeedCodes kPar1Codes{"XX", "PAR1", "", "BHZ"};

// What the session reports, at 1 sample per second: a packet of `count` samples from `at`,
// a gap from `at` to `to`, or a refused packet from `at` to `to`.
struct Report {
    enum Kind { Packet, Gap, Refused } kind;
    double at;
    double to; // Packet: the sample count
};

struct FlagCase {
    const char* name;
    bool resumes;  // at kResume
    bool hasValue; // the archive's last value continues its segment
    std::vector<Report> reports;
    std::vector<std::pair<double, bool>> runs; // each run's first sample and its flag
};

const FlagCase kFlagCases[] = {
    {"AResumeWithoutAValueGoesOnAfterTheArchive",
     true,
     false,
     {{Report::Packet, kResume + 1, 10}},
     {{kResume + 1, false}}},
    {"AResumeWithAValueGoesOnAfterTheArchive",
     true,
     true,
     {{Report::Packet, kResume + 1, 10}},
     {{kResume + 1, false}}},
    {"AGapSaidAtTheResumeStartsASeries",
     true,
     false,
     {{Report::Gap, kResume, kResume + 20}, {Report::Packet, kResume + 20, 10}},
     {{kResume + 20, true}}},
    {"ARefusalBeforeTheFirstPacketStartsNone",
     true,
     false,
     {{Report::Refused, kResume + 86401, kResume + 86410}, {Report::Packet, kResume + 11, 10}},
     {{kResume + 11, false}}},
    {"AHoleBetweenPacketsStartsNone",
     true,
     false,
     {{Report::Packet, kResume + 1, 10}, {Report::Packet, kResume + 30, 10}},
     {{kResume + 1, false}, {kResume + 30, false}}},
    {"APacketIntoAHoleStartsNone",
     false,
     false,
     {{Report::Packet, kHour, 10},
      {Report::Packet, kHour + 20, 10},
      {Report::Packet, kHour + 10, 10}},
     {{kHour, false}, {kHour + 20, false}, {kHour + 10, false}}},
    {"AGapSaidInARunningStreamStartsASeries",
     true,
     false,
     {{Report::Packet, kResume + 1, 10},
      {Report::Gap, kResume + 10, kResume + 40},
      {Report::Packet, kResume + 40, 10}},
     {{kResume + 1, false}, {kResume + 40, true}}},
};

void PrintTo(const FlagCase& c, std::ostream* os) {
    *os << c.name;
}

LivePacket packetOf(double at, int count) {
    LivePacket p;
    p.stream = kPar1;
    p.start = at;
    p.interval = 1;
    for (int k = 0; k < count; ++k)
        p.ints.push_back(int32_t(std::lround(at - kHour)) + k);
    return p;
}

class FollowArchiveFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(FollowArchiveFlags, StartsASeriesOnlyWhereTheSourceHasNothingBefore) {
    const FlagCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FollowArchive archive(dir.path(), "XX", {512, MiniSeedEncoding::Int32});
    FollowResume resume;
    resume.lastTime = kResume;
    resume.interval = 1;
    resume.hasValue = c.hasValue;
    resume.lastValue = 100;
    archive.addStream(kPar1, {}, c.resumes ? &resume : nullptr);
    for (const Report& r : c.reports) {
        if (r.kind == Report::Packet)
            archive.packet(packetOf(r.at, int(r.to)));
        else if (r.kind == Report::Gap)
            archive.gap(kPar1, r.at, r.to);
        else
            archive.refused(kPar1, r.at, r.to, kLiveRefusedAhead);
    }
    ASSERT_TRUE(archive.flush()) << archive.error().toStdString();
    const MiniSeedScan scan =
        scanMiniSeedFile(sdsDayFilePath(dir.path(), kPar1Codes, sdsDay(int64_t(kHour) * 1000000)));
    ASSERT_EQ(scan.status, MiniSeedScan::Status::Ok);
    // One short record per run, in the order they came.
    ASSERT_EQ(scan.records.size(), c.runs.size());
    for (size_t k = 0; k < c.runs.size(); ++k) {
        EXPECT_EQ(scan.records[k].startUs, std::llround(c.runs[k].first * 1e6)) << k;
        EXPECT_EQ(scan.records[k].seriesStart, c.runs[k].second) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FollowArchiveFlags, ::testing::ValuesIn(kFlagCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Refused packets are counted per stream and reason, each line naming the last one's span;
// nothing of them is written.
TEST(FollowArchive, CountsRefusedPacketsPerStreamAndReason) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FollowArchive archive(dir.path(), "XX", {});
    const LiveStream par2{"PAR2", "BHZ", "10"};
    archive.addStream(kPar1, {}, nullptr);
    archive.addStream(par2, {}, nullptr);
    archive.refused(kPar1, kHour + 86400, kHour + 86402.5, kLiveRefusedAhead);
    archive.refused(kPar1, kHour + 86500, kHour + 86502.5, kLiveRefusedAhead);
    archive.refused(kPar1, kHour, kHour + 1.25, kLiveRefusedRate);
    archive.refused(par2, kHour + 10, kHour + 11, kLiveRefusedRate);
    EXPECT_EQ(archive.refusalLines(),
              QStringList({"XX.PAR1..BHZ: 1 packet refused: its sample rate is not the stream's "
                           "(the last from 2021:001-01:00:00.000 to 2021:001-01:00:01.250)",
                           "XX.PAR1..BHZ: 2 packets refused: its time lies ahead of the clock "
                           "(the last from 2021:002-01:01:40.000 to 2021:002-01:01:42.500)",
                           "XX.PAR2.10.BHZ: 1 packet refused: its sample rate is not the "
                           "stream's (the last from 2021:001-01:00:10.000 to "
                           "2021:001-01:00:11.000)"}));
    EXPECT_TRUE(archive.flush());
    EXPECT_EQ(archive.samplesWritten(), 0);
    EXPECT_TRUE(archive.takeGapLines().isEmpty());
}

} // namespace
