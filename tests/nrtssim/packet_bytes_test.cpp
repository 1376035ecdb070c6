// The data packets of both modes byte for byte: of the live mode for a clock that stands still,
// and of the archive. The figures below were recorded from the simulator before it kept its
// streams in heaps by the time of their next packet, so any change to what it sends, or in what
// order, shows here.
#include "tests/nrtssim/LiveClock.h"
#include "tests/nrtssim/RawIsiClient.h"
#include "tests/support/SimulatedServer.h"

#include <gtest/gtest.h>

#include <ostream>

namespace packetbytes {
namespace {

using nrtssim::SimIsiTwind;

constexpr int64_t kSecondUs = 1000000;
// Five days and 0.3 s after the start of the catalogue, with a loop of 20 minutes.
constexpr int64_t kNowUs = nrtssim::kSimEpochUs + 5 * 86400 * kSecondUs + 300000;
constexpr int64_t kLoopUs = 20 * 60 * kSecondUs;

double secondsFromNow(double s) {
    return static_cast<double>(kNowUs) / 1.0e6 + s;
}

// Windows of every kind: the whole loop, a window that ended, the newest packet, one that
// begins in the future, one that ends at the newest sample; streams by wildcards and by name.
std::vector<SimIsiTwind> entries() {
    return {{{"PAR1", "BH?", ""}, -2.0, -4.0},
            {{"PAR2", "*", "*"}, secondsFromNow(-600.0), secondsFromNow(-100.55)},
            {{"PAR3", "SHZ", ""}, -3.0, -4.0},
            {{"PAR4", "BHZ", ""}, secondsFromNow(100.0), -4.0},
            {{"PAR1", "HHZ", "00"}, secondsFromNow(-30.0), -3.0},
            {{"PAR3", "EHZ", "01"}, -2.0, -4.0},
            {{"PAR1", "LHZ", ""}, -2.0, -4.0}};
}

// Samples left out: one across a packet boundary, one of a single sample, one at a window's
// start.
std::vector<nrtssim::SimIsiHole> holes(const nrtssim::SimLive& live, int n) {
    const nrtssim::SimChannel& bhz = *nrtssim::simFindChannel("PAR1", "BHZ", "");
    const nrtssim::SimChannel& ehz = *nrtssim::simFindChannel("PAR3", "EHZ", "01");
    const int64_t bhzOldest = live.oldestIndex(bhz, n);
    const int64_t ehzOldest = live.oldestIndex(ehz, n);
    return {{{"PAR1", "BHZ", ""}, bhzOldest + 3 * n - 5, 2 * n + 17},
            {{"PAR1", "BHZ", ""}, bhzOldest + 9 * n + 1, 1},
            {{"PAR3", "EHZ", "01"}, ehzOldest, 3}};
}

struct Recorded {
    const char* name;
    uint32_t compress;
    int samplesPerPacket;
    int packets;    // data frames before the first heartbeat
    uint64_t fnv1a; // of every byte of those frames
};

void PrintTo(const Recorded& c, std::ostream* os) {
    *os << c.name;
}

class LiveBytes : public ::testing::TestWithParam<Recorded> {};

uint64_t fnv1a(const std::vector<nrtssimtest::RawFrame>& frames) {
    uint64_t h = 1469598103934665603ULL;
    for (const nrtssimtest::RawFrame& frame : frames) {
        for (uint8_t b : frame.bytes)
            h = (h ^ b) * 1099511628211ULL;
    }
    return h;
}

TEST_P(LiveBytes, AreTheOnesRecordedBefore) {
    const Recorded& c = GetParam();
    nrtssim::SimIsiOptions options;
    options.samplesPerPacket = c.samplesPerPacket;
    options.idleHeartbeatMs = 100;
    options.live = nrtssimtest::standingLiveClock(kNowUs, kLoopUs);
    options.holes = holes(*options.live, c.samplesPerPacket);
    testsupport::SimulatedServer server;
    server.startIsi(options);
    nrtssimtest::RawIsiClient client(server.port());
    ASSERT_TRUE(client.ok());
    ASSERT_TRUE(client.requestData(c.compress, entries()));
    ASSERT_TRUE(client.readThrough(nrtssim::kIacpEnd)) << "no acknowledgment";
    std::vector<nrtssimtest::RawFrame> frames;
    ASSERT_TRUE(client.readThrough(nrtssim::kIacpHeartbeat, &frames));
    frames.pop_back();
    for (const nrtssimtest::RawFrame& frame : frames)
        ASSERT_EQ(frame.type, nrtssim::kIsiGenericTs);
    EXPECT_EQ(static_cast<int>(frames.size()), c.packets);
    EXPECT_EQ(fnv1a(frames), c.fnv1a) << std::hex << fnv1a(frames);
}

// Windows across the catalogue's gaps, with holes, and two of one channel.
TEST(ArchiveBytes, AreTheOnesRecordedBefore) {
    nrtssim::SimIsiOptions options;
    options.samplesPerPacket = 150;
    options.holes = {{{"PAR1", "BHN", ""}, 10000, 333}, {{"PAR4", "BHZ", ""}, 4000, 1}};
    testsupport::SimulatedServer server;
    server.startIsi(options);
    nrtssimtest::RawIsiClient client(server.port());
    ASSERT_TRUE(client.ok());
    using testsupport::simTime;
    ASSERT_TRUE(client.requestData(nrtssim::kIsiCompIda,
                                   {{{"PAR1", "BH?", ""}, simTime(100.0), simTime(700.0)},
                                    {{"PAR2", "*", "*"}, simTime(1200.0), simTime(1300.0)},
                                    {{"PAR3", "*", "*"}, simTime(0.0), simTime(3200.0)},
                                    {{"PAR4", "BHZ", ""}, -2.0, simTime(300.0)},
                                    {{"PAR1", "LHZ", ""}, simTime(50.5), -3.0},
                                    {{"PAR1", "BHZ", ""}, simTime(650.0), simTime(800.0)}}));
    ASSERT_TRUE(client.readThrough(nrtssim::kIacpEnd)) << "no acknowledgment";
    std::vector<nrtssimtest::RawFrame> frames;
    ASSERT_TRUE(client.readThrough(nrtssim::kIacpAlert, &frames));
    frames.pop_back();
    EXPECT_EQ(frames.size(), 3301u);
    EXPECT_EQ(fnv1a(frames), 0x4fd370c9f2e30fabULL) << std::hex << fnv1a(frames);
}

INSTANTIATE_TEST_SUITE_P(Recorded, LiveBytes,
                         ::testing::Values(Recorded{"Uncompressed", nrtssim::kIsiCompNone, 200,
                                                    1636, 0xfe1a2fcc2c548ba4ULL},
                                           Recorded{"IdaCompressed", nrtssim::kIsiCompIda, 200,
                                                    1636, 0x5f30c4002dff6544ULL},
                                           Recorded{"OddPackets", nrtssim::kIsiCompIda, 37, 8866,
                                                    0xd18283d0acc12754ULL}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace packetbytes
