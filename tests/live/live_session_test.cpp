// The live session against the simulated server in live mode (its clock at 120 times real
// speed): every sample handed out once and in order per stream, with the simulator's values,
// across link drops, stalls and alerts; every sample once but for those of packets refused,
// whatever packets lie about their time or rate or come out of order; backfill joining the live
// data; a resume point the loop no longer holds reported as a gap, a hole in a running answer
// not; and stop() ending the session wherever it is.
#include "live/LiveSelection.h"
#include "live/LiveSession.h"
#include "tests/live/LiveRecorder.h"
#include "tests/support/FastDelays.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SimulatedServer.h"
#include "tools/nrtssim/SimCatalogue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <set>

namespace {

using nrtssim::SimIsiFault;

constexpr int64_t kStartUs = 1767225600LL * 1000000LL; // 2026-01-01 00:00:00 UTC
constexpr double kSpeed = 120;
constexpr int64_t kLoopUs = 3600LL * 1000000LL;
constexpr int kPerPacket = 100;

const std::vector<LiveStream> kStreams = {
    {"PAR1", "BHZ", ""}, {"PAR2", "BHZ", "10"}, {"PAR1", "HHZ", "00"}};
const std::vector<std::string> kSelectors = {"PAR1.BHZ", "PAR2.BHZ.10", "PAR1.HH?"};

// Index of the sample at t of a channel, or -1 when t is not on its grid (within 1 us).
int64_t indexAt(const nrtssim::SimChannel& channel, double t) {
    const double us = t * 1e6 - double(channel.beginUs);
    const int64_t i = std::llround(us / double(channel.intervalUs));
    return std::fabs(us - double(i * channel.intervalUs)) <= 1.0 ? i : -1;
}

// Whether one of the gaps reports the break of stream s from sample `next` on to sample i0.
bool gapExplains(const std::vector<LiveGap>& gaps, const LiveStream& s,
                 const nrtssim::SimChannel& channel, int64_t next, int64_t i0) {
    for (const LiveGap& gap : gaps) {
        if (gap.stream == s && indexAt(channel, gap.from) == next - 1 &&
            indexAt(channel, gap.to) == i0)
            return true;
    }
    return false;
}

// Checks a stream's packets: on the channel's grid, the simulator's values, each index once,
// in order without a break except where gaps say or over samples older than droppedBefore
// (seconds since 1970: the loop no longer holds them, so the server may have passed over them).
// Returns the first and last index.
std::pair<int64_t, int64_t> checkStream(const LiveStream& s, const std::vector<LivePacket>& ps,
                                        const std::vector<LiveGap>& gaps = {},
                                        double droppedBefore = -1) {
    const nrtssim::SimChannel* channel = nrtssim::simFindChannel(s.station, s.channel, s.location);
    EXPECT_NE(channel, nullptr);
    if (channel == nullptr || ps.empty())
        return {-1, -1};
    int64_t next = -1;
    const int64_t first = indexAt(*channel, ps.front().start);
    for (const LivePacket& p : ps) {
        EXPECT_NEAR(p.interval * 1e6, double(channel->intervalUs), 1e-3);
        const int64_t i0 = indexAt(*channel, p.start);
        EXPECT_GE(i0, 0) << s.station << "." << s.channel << " off the grid at " << p.start;
        if (next >= 0 && i0 != next) {
            const bool dropped = channel->time(i0 - 1) < droppedBefore;
            EXPECT_TRUE(i0 > next && (dropped || gapExplains(gaps, s, *channel, next, i0)))
                << s.station << "." << s.channel << " overlaps or skips from " << next << " to "
                << i0;
        }
        for (size_t k = 0; k < p.size(); ++k) {
            const int32_t value = p.ints.empty() ? int32_t(p.floats[k]) : p.ints[k];
            const int32_t expected =
                nrtssim::simSampleValue(s.station, s.channel, s.location, i0 + int64_t(k));
            if (value != expected) {
                ADD_FAILURE() << s.station << "." << s.channel << " sample " << i0 + int64_t(k)
                              << ": " << value << " instead of " << expected;
                return {-1, -1};
            }
        }
        next = i0 + int64_t(p.size());
    }
    return {first, next - 1};
}

// Checks a stream's packets in whatever order they came: on the channel's grid, the
// simulator's values, each index at most once, and every index from the first to the last
// handed out there but those in the spans [first, end) of `excused`. Returns how many
// excused indices were handed out.
int64_t checkEveryIndex(const LiveStream& s, const std::vector<LivePacket>& ps,
                        const std::vector<std::pair<int64_t, int64_t>>& excused) {
    const nrtssim::SimChannel* channel = nrtssim::simFindChannel(s.station, s.channel, s.location);
    EXPECT_NE(channel, nullptr);
    std::set<int64_t> held;
    for (const LivePacket& p : ps) {
        const int64_t i0 = indexAt(*channel, p.start);
        EXPECT_GE(i0, 0) << s.station << "." << s.channel << " off the grid at " << p.start;
        for (size_t k = 0; k < p.size(); ++k) {
            const int64_t i = i0 + int64_t(k);
            const int32_t value = p.ints.empty() ? int32_t(p.floats[k]) : p.ints[k];
            EXPECT_EQ(value, nrtssim::simSampleValue(s.station, s.channel, s.location, i))
                << "sample " << i;
            EXPECT_TRUE(held.insert(i).second) << "sample " << i << " twice";
        }
    }
    const auto isExcused = [&](int64_t i) {
        for (const auto& [first, end] : excused) {
            if (i >= first && i < end)
                return true;
        }
        return false;
    };
    int64_t handedExcused = 0;
    int64_t missing = 0;
    for (int64_t i = held.empty() ? 0 : *held.begin(); !held.empty() && i <= *held.rbegin(); ++i) {
        if (isExcused(i))
            handedExcused += held.count(i) != 0 ? 1 : 0;
        else
            missing += held.count(i) != 0 ? 0 : 1;
    }
    EXPECT_EQ(missing, 0) << s.station << "." << s.channel;
    EXPECT_GT(held.size(), 0u);
    return handedExcused;
}

class LiveSessionTest : public ::testing::Test {
protected:
    LiveSessionTest() : server_(testsupport::SimBounds::fast()) {}

    void startServer(std::vector<SimIsiFault> faults = {},
                     std::vector<nrtssim::SimIsiHole> holes = {}, nrtssim::SimIsiLies lies = {}) {
        nrtssim::SimIsiOptions options;
        options.samplesPerPacket = kPerPacket;
        options.faults = std::move(faults);
        options.holes = std::move(holes);
        options.lies = lies;
        options.idleHeartbeatMs = 100;
        options.live = live_;
        server_.startIsi(options);
    }

    LiveOptions options() {
        LiveOptions o;
        o.host = "127.0.0.1";
        o.port = server_.port();
        o.selectors = kSelectors;
        o.isi = testsupport::fastIsiParams(log_.handle());
        o.wallClock = [live = live_] { return double(live->nowUs()) / 1e6; };
        return o;
    }

    // Runs a session until every stream holds samples samples, then stops it.
    void follow(LiveOptions o, size_t samples, const std::vector<LiveStream>& streams = kStreams) {
        LiveSession session(std::move(o), &recorder_);
        session.start();
        EXPECT_TRUE(recorder_.waitForSamples(streams, samples)) << recorder_.lastMessage();
        session.stop();
    }

    std::shared_ptr<nrtssim::SimLive> live_ =
        std::make_shared<nrtssim::SimLive>(kStartUs, kSpeed, kLoopUs);
    testsupport::IacpMinTimeout minTimeout_;
    testsupport::LogCapture log_;
    testsupport::SimulatedServer server_;
    LiveRecorder recorder_;
};

// Faults on the data connections (connection 0 is the state-of-health list).
struct FaultCase {
    const char* name;
    std::vector<SimIsiFault> faults;
};

class LiveSessionFaults : public LiveSessionTest,
                          public ::testing::WithParamInterface<FaultCase> {};

TEST_P(LiveSessionFaults, DeliversEverySampleOnceInOrder) {
    startServer(GetParam().faults);
    follow(options(), 2000);
    EXPECT_EQ(server_.isi()->faultedConnections().size(), GetParam().faults.size() - 1);
    EXPECT_TRUE(recorder_.gaps().empty());
    const auto packets = recorder_.packets();
    for (const LiveStream& s : kStreams)
        checkStream(s, packets.at(s));
    EXPECT_EQ(recorder_.states().back(), LiveState::Ended);
}

const SimIsiFault kNone{};
INSTANTIATE_TEST_SUITE_P(
    Faults, LiveSessionFaults,
    ::testing::Values(FaultCase{"NoFault", {kNone}},
                      FaultCase{"DropsStallsAndAlerts",
                                {kNone,
                                 {SimIsiFault::kDropAfter, 7, 0},
                                 {SimIsiFault::kStallAfter, 5, 0},
                                 {SimIsiFault::kAlertAfter, 9, IACP_ALERT_SERVER_FAULT},
                                 {SimIsiFault::kAlertAfter, 3, IACP_ALERT_SHUTDOWN},
                                 {SimIsiFault::kDropAfter, 1, 0}}}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// Two minutes back: each stream is asked for from two minutes before its newest sample, its
// first sample is the first one at or after that time, and the backfill runs into the live data
// without a break.
// Each packet carries the receive clock as read once its bytes were read: the clock handed in,
// read once per packet right before the packet goes out; by default the steady clock.
TEST_F(LiveSessionTest, StampsEachPacketOnTheReceiveClock) {
    const double before = liveSteadySeconds();
    const double stamp = LiveOptions().receivedClock();
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, liveSteadySeconds());

    startServer();
    std::atomic<int64_t> reads{0};
    int64_t wrong = 0, packets = 0;
    LiveOptions o = options();
    o.receivedClock = [&] { return double(1000 + ++reads); };
    recorder_.onPacket = [&](const LivePacket& p) {
        ++packets;
        wrong += p.received == double(1000 + reads.load()) ? 0 : 1;
    };
    follow(std::move(o), 500);
    EXPECT_GT(packets, 0);
    EXPECT_EQ(wrong, 0);
}

TEST_F(LiveSessionTest, BackfillJoinsTheLiveData) {
    startServer({kNone, {SimIsiFault::kDropAfter, 4, 0}});
    LiveOptions o = options();
    o.backSeconds = 120;
    follow(o, 6000);
    const double endedAt = double(live_->nowUs()) / 1e6;
    const auto packets = recorder_.packets();
    const std::vector<nrtssim::SimIsiRequest> requests = server_.isi()->requests();
    ASSERT_GE(requests.size(), 2u);
    ASSERT_EQ(requests[1].twind.size(), kStreams.size());
    for (const nrtssim::SimIsiTwind& entry : requests[1].twind) {
        const LiveStream s{entry.name.sta, entry.name.chn, entry.name.loc};
        const nrtssim::SimChannel* channel =
            nrtssim::simFindChannel(s.station, s.channel, s.location);
        ASSERT_NE(channel, nullptr);
        const double beg = entry.beg;
        EXPECT_LT(beg, endedAt - 120);
        const auto span = checkStream(s, packets.at(s));
        EXPECT_EQ(span.first, channel->firstIndexAtOrAfter(std::llround(beg * 1e6)));
        EXPECT_GE(channel->time(span.second) - beg, 120.0) << s.channel;
    }
    EXPECT_TRUE(recorder_.gaps().empty());
}

// A resume point inside the loop: the stream starts at the very next sample. One the loop no
// longer holds: the span lost is reported as a gap, and the stream goes on from the loop's
// oldest sample.
TEST_F(LiveSessionTest, ResumesRightAfterItsPointOrReportsWhatIsLost) {
    startServer();
    const nrtssim::SimChannel* bhz = nrtssim::simFindChannel("PAR1", "BHZ", "");
    const nrtssim::SimChannel* hhz = nrtssim::simFindChannel("PAR1", "HHZ", "00");
    const int64_t bhzIndex = bhz->lastIndexAtOrBefore(live_->nowUs() - 600LL * 1000000LL) + 17;
    const int64_t askedUs =
        live_->nowUs(); // the request follows: the loop then holds at least this
    const double lost = double(askedUs - 2 * kLoopUs) / 1e6;
    LiveOptions o = options();
    o.resumeAfter[kStreams[0]] = bhz->time(bhzIndex);
    o.resumeAfter[kStreams[2]] = lost;
    follow(o, 500);
    const auto packets = recorder_.packets();
    // A machine too slow to read an hour's backfill before the fast clock drops it from the
    // loop loses more on the way: only samples the loop no longer holds may be missing there.
    const double dropped = double(live_->nowUs() - kLoopUs) / 1e6;
    const auto gaps = recorder_.gaps();
    EXPECT_EQ(checkStream(kStreams[0], packets.at(kStreams[0]), gaps, dropped).first, bhzIndex + 1);
    const auto hhzSpan = checkStream(kStreams[2], packets.at(kStreams[2]), gaps, dropped);
    ASSERT_GE(gaps.size(), 1u);
    EXPECT_EQ(gaps[0].stream, kStreams[2]);
    EXPECT_DOUBLE_EQ(gaps[0].from, lost);
    EXPECT_EQ(indexAt(*hhz, gaps[0].to), hhzSpan.first);
    // The gap ends at the oldest sample the loop held when asked, however fast the clock ran since.
    EXPECT_GT(gaps[0].to, double(askedUs - kLoopUs - 60LL * 1000000LL) / 1e6);
}

// Samples the server lacks within a running answer (here in the backfill, already recorded):
// no gap is reported (a packet that came out of order would leave the same hole), and the
// stream goes on after them, every other sample once.
TEST_F(LiveSessionTest, LeavesAHoleInARunningAnswerUnsaid) {
    const nrtssim::SimChannel* bhz = nrtssim::simFindChannel("PAR1", "BHZ", "");
    const int64_t first = live_->newestIndex(*bhz, kPerPacket) - 30 * kPerPacket + 40;
    startServer({}, {{{"PAR1", "BHZ", ""}, first, 150}});
    LiveOptions o = options();
    o.backSeconds = 200;
    follow(o, 9000);
    EXPECT_TRUE(recorder_.gaps().empty());
    const auto packets = recorder_.packets();
    EXPECT_EQ(checkEveryIndex(kStreams[0], packets.at(kStreams[0]), {{first, first + 150}}), 0);
    for (const LiveStream& s : {kStreams[1], kStreams[2]})
        checkStream(s, packets.at(s));
}

// Packets that lie about when or how fast they were recorded, or come out of order, on the
// data connections (connection 0 is the state-of-health list; the lie comes after ten packets on
// each data connection): a lying packet is refused and named, every other sample is handed out
// once, and nothing is reported lost. A refused packet moves no resume point: a link that breaks
// right after it is asked for again from right after the packet before, so the true samples of
// the refused packet come then.
struct LieCase {
    const char* name;
    nrtssim::SimIsiLies lies;
    std::vector<SimIsiFault> faults;
    size_t refusals;    // packets refused
    const char* reason; // why
    double shift;       // seconds the refused packets' times lie ahead
    int rateTimes;      // the refused packets' rate over the channel's
    int64_t resent;     // samples of refused packets handed out all the same (sent again)
};

nrtssim::SimIsiLies lying(int future, int swap, int otherRate) {
    nrtssim::SimIsiLies l;
    l.futureAfter = future;
    l.swapAfter = swap;
    l.otherRateAfter = otherRate;
    return l;
}

void PrintTo(const LieCase& c, std::ostream* os) {
    *os << c.name;
}

class LiveSessionLies : public LiveSessionTest, public ::testing::WithParamInterface<LieCase> {};

TEST_P(LiveSessionLies, HandsOutEverySampleNotRefusedOnce) {
    const LieCase& c = GetParam();
    startServer(c.faults, {}, c.lies);
    const LiveStream& bhz = kStreams[0];
    const nrtssim::SimChannel* channel = nrtssim::simFindChannel("PAR1", "BHZ", "");
    LiveOptions o = options();
    o.selectors = {"PAR1.BHZ"};
    o.backSeconds = 60; // 24 packets at once, then the new ones as they are recorded
    follow(o, 4000, {bhz});
    EXPECT_EQ(server_.isi()->faultedConnections().size(), c.faults.size() - 1);
    EXPECT_TRUE(recorder_.gaps().empty());
    const std::vector<LiveRefusal> refusals = recorder_.refusals();
    ASSERT_EQ(refusals.size(), c.refusals);
    std::vector<std::pair<int64_t, int64_t>> refused;
    for (const LiveRefusal& r : refusals) {
        EXPECT_EQ(r.stream, bhz);
        EXPECT_EQ(r.reason, c.reason);
        const int64_t first = indexAt(*channel, r.first - c.shift);
        const double step = double(channel->intervalUs) / 1e6 / c.rateTimes;
        const int64_t count = std::llround((r.last - r.first) / step) + 1;
        ASSERT_GE(first, 0) << "refused off the grid at " << r.first;
        EXPECT_EQ(count, kPerPacket);
        refused.push_back({first, first + count});
    }
    // Samples of a refused packet are handed out only when the server sends them again.
    EXPECT_EQ(checkEveryIndex(bhz, recorder_.packets().at(bhz), refused), c.resent);
}

INSTANTIATE_TEST_SUITE_P(
    Lies, LiveSessionLies,
    ::testing::Values(
        LieCase{"ADayAhead", lying(10, -1, -1), {kNone}, 1, kLiveRefusedAhead, 86400, 1, 0},
        LieCase{"ASwappedPair", lying(-1, 10, -1), {kNone}, 0, nullptr, 0, 1, 0},
        LieCase{"AnotherRate", lying(-1, -1, 10), {kNone}, 1, kLiveRefusedRate, 0, 2, 0},
        LieCase{"ASwappedPairThenADrop",
                lying(-1, 10, -1),
                {kNone, {SimIsiFault::kDropAfter, 12, 0}},
                0,
                nullptr,
                0,
                1,
                0},
        // The link breaks right after the refused packet: the first one's samples come again
        // (the second connection lies once more, and holds).
        LieCase{"ADayAheadThenADrop",
                lying(10, -1, -1),
                {kNone, {SimIsiFault::kDropAfter, 11, 0}},
                2,
                kLiveRefusedAhead,
                86400,
                1,
                kPerPacket},
        LieCase{"AnotherRateThenADrop",
                lying(-1, -1, 10),
                {kNone, {SimIsiFault::kDropAfter, 11, 0}},
                2,
                kLiveRefusedRate,
                0,
                2,
                kPerPacket}),
    [](const ::testing::TestParamInfo<LieCase>& info) { return std::string(info.param.name); });

// stop() wherever the session is: it ends with Ended, hands out nothing more and makes no
// further connection. The waits a stop must cut short are ten minutes long, so a session that
// waited them out would hang the test rather than pass it.
enum class StopAt { Connecting, Packet, Pause, RetryDelay, Stall };
struct StopCase {
    const char* name;
    StopAt at;
    std::vector<SimIsiFault> faults;
};

class LiveSessionStop : public LiveSessionTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(LiveSessionStop, EndsWhereverItIs) {
    const StopCase& c = GetParam();
    startServer(c.faults);
    LiveOptions o = options();
    o.isi.pauseMsec = 600000;
    o.isi.attributes.retryDelay = 600000;
    o.isi.attributes.timeout = 600000;
    LiveSession* session = nullptr;
    int connectionsAtStop = -1;
    size_t packetsAtStop = 0;
    auto stopHere = [&] {
        if (connectionsAtStop >= 0)
            return;
        // Asked to stop first, then counted: from another thread, only the packet being handed
        // over while stop() returned may still come after the count.
        session->stop();
        connectionsAtStop = server_.server()->connections();
        for (const auto& [stream, list] : recorder_.packets())
            packetsAtStop += list.size();
    };
    if (c.at == StopAt::Connecting)
        recorder_.onState = [&](LiveState s) {
            if (s == LiveState::Connecting)
                stopHere();
        };
    if (c.at == StopAt::Packet)
        recorder_.onPacket = [&](const LivePacket&) { stopHere(); };
    if (c.at == StopAt::Pause)
        o.isi.sleeper = [&](unsigned long) { stopHere(); };
    if (c.at == StopAt::RetryDelay) {
        o.isi.sleeper = [](unsigned long) {}; // the pause before reconnecting passes at once
        o.isi.attributes.sleeper = [&](unsigned long) { stopHere(); };
    }
    {
        LiveSession s(o, &recorder_);
        session = &s;
        s.start();
        if (c.at == StopAt::Stall) {
            ASSERT_TRUE(recorder_.waitForSamples({kStreams[0]}, 2 * kPerPacket));
            stopHere();
        }
        // The session stops itself at its point; leaving the scope early would stop it first.
        EXPECT_TRUE(recorder_.waitForState(LiveState::Ended));
    }
    ASSERT_GE(connectionsAtStop, 0)
        << "the session never reached the point: " << recorder_.lastMessage();
    EXPECT_EQ(server_.server()->connections(), connectionsAtStop);
    size_t packets = 0;
    for (const auto& [stream, list] : recorder_.packets())
        packets += list.size();
    // Stopped from the session's own thread, nothing follows; stopped from another thread, the
    // packet the session was handing over at that moment may still arrive, and no other.
    const size_t inFlight = c.at == StopAt::Stall ? 1 : 0;
    EXPECT_GE(packets, packetsAtStop);
    EXPECT_LE(packets, packetsAtStop + inFlight);
    EXPECT_EQ(recorder_.states().back(), LiveState::Ended);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, LiveSessionStop,
    ::testing::Values(
        StopCase{"Connecting", StopAt::Connecting, {}}, StopCase{"InAPacket", StopAt::Packet, {}},
        StopCase{"InTheReconnectPause", StopAt::Pause, {kNone, {SimIsiFault::kDropAfter, 3, 0}}},
        StopCase{"InTheRetryDelay",
                 StopAt::RetryDelay,
                 {kNone,
                  {SimIsiFault::kDropAfter, 3, 0},
                  {SimIsiFault::kCloseBeforeHandshake, 0, 0},
                  {SimIsiFault::kCloseBeforeHandshake, 0, 0}}},
        StopCase{
            "WhileTheServerStalls", StopAt::Stall, {kNone, {SimIsiFault::kStallAfter, 12, 0}}}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// With bounded attempts, a server that stays away fails the session and says why.
TEST_F(LiveSessionTest, FailsWhenTheAttemptsAreSpent) {
    startServer({{SimIsiFault::kCloseBeforeHandshake, 0, 0},
                 {SimIsiFault::kCloseBeforeHandshake, 0, 0},
                 {SimIsiFault::kCloseBeforeHandshake, 0, 0}});
    LiveOptions o = options();
    o.connectAttempts = 3;
    {
        LiveSession session(o, &recorder_);
        session.start();
        EXPECT_TRUE(recorder_.waitForState(LiveState::Failed));
    }
    EXPECT_EQ(server_.server()->connections(), 3);
    EXPECT_NE(recorder_.lastMessage().find("no connection to 127.0.0.1"), std::string::npos)
        << recorder_.lastMessage();
}

TEST(LiveSelectors, NameTheStreamsTheyCover) {
    struct Case {
        const char* selector;
        LiveStream stream;
        bool matches;
    };
    const Case cases[] = {
        {"PAR1.BHZ", {"PAR1", "BHZ", ""}, true},
        {"PAR1.BHZ", {"PAR1", "BHZ", "00"}, false}, // exact without LOC: no location code
        {"PAR1.BH?", {"PAR1", "BHN", "00"}, true},  // wildcard without LOC: any location
        {"PAR1.BHZ.--", {"PAR1", "BHZ", ""}, true},
        {"PAR1.BHZ.--", {"PAR1", "BHZ", "10"}, false},
        {"*.HHZ.0?", {"PAR9", "HHZ", "01"}, true},
        {"PAR1", {"PAR1", "BHZ", ""}, false},
        {"PAR1.BHZ.00.X", {"PAR1", "BHZ", "00"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(liveSelectorMatches(c.selector, c.stream), c.matches) << c.selector;
}

} // namespace
