// The live mode's queue against the order it replaced, written here as simply as it was: at
// every step of a clock that moves by small steps and by leaps past its loop, every stream
// looked at for every packet and its samples counted one by one. Both must send the same
// packets at the same moments and wait for the same times.
#include "tools/nrtssim/SimLiveQueue.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

namespace livequeue {
namespace {

using nrtssim::SimIsiHole;
using nrtssim::SimIsiStream;
using nrtssim::SimIsiTwind;

constexpr int64_t kSecondUs = 1000000;
constexpr int64_t kStartUs = nrtssim::kSimEpochUs + 9 * 86400 * kSecondUs + 123456;
constexpr int64_t kLoopUs = 20 * 60 * kSecondUs;

double atSeconds(double s) {
    return static_cast<double>(kStartUs) / 1.0e6 + s;
}

// What a step did: a packet sent (stream >= 0), a wait until wakeUs (-1), or the end (-2).
struct Event {
    int64_t atMs;
    int stream;
    int64_t first;
    int count;
    bool operator==(const Event& o) const {
        return atMs == o.atMs && stream == o.stream && first == o.first && count == o.count;
    }
};

std::ostream& operator<<(std::ostream& os, const Event& e) {
    return os << "{at " << e.atMs << " ms: stream " << e.stream << " " << e.first << " +" << e.count
              << "}";
}

// The packet of a stream as the old loop peeked it.
bool inHole(const SimIsiStream& s, const std::vector<SimIsiHole>& holes, int64_t i) {
    for (const SimIsiHole& h : holes) {
        if (h.name.sta == s.station->name && h.name.chn == s.channel->chn &&
            h.name.loc == s.channel->loc && i >= h.first && i < h.first + h.count)
            return true;
    }
    return false;
}

bool scanPeek(SimIsiStream* s, int n, const std::vector<SimIsiHole>& holes,
              const nrtssim::SimLive& live, nrtssim::SimIsiLivePacket* p) {
    s->next = std::max(s->next, live.oldestIndex(*s->channel, n));
    while (s->next <= s->last && inHole(*s, holes, s->next))
        ++s->next;
    if (s->next > s->last)
        return false;
    const int64_t end = std::min((s->next / n + 1) * n - 1, s->last);
    p->first = s->next;
    p->count = 0;
    for (int64_t i = s->next; i <= end && !inHole(*s, holes, i); ++i)
        ++p->count;
    p->dueUs = s->channel->timeUs(end);
    return true;
}

// A bound on the events of a run, should the two not agree on when it ends.
constexpr size_t kMaxEvents = 200000;

// The wall clock of a test: it moves by steps between the waits, and while packets go out, as
// sending takes time, by a millisecond after every 20th packet and by a leap past the loop
// after the 1500th and the 4000th.
struct TestClock {
    int64_t ms = 0;
    int64_t leapMs = 0;
    int sent = 0;
    void packetSent() {
        ++sent;
        ms += sent == 1500 || sent == 4000 ? leapMs : sent % 20 == 0 ? 1 : 0;
    }
};

// One step of the old loop: every packet due, then the wait or the end.
bool scanStep(std::vector<SimIsiStream>& streams, int n, const std::vector<SimIsiHole>& holes,
              const nrtssim::SimLive& live, TestClock* clock, std::vector<Event>* events) {
    while (events->size() < kMaxEvents) {
        const int64_t now = live.nowUs();
        int pick = -1;
        nrtssim::SimIsiLivePacket due;
        int64_t wakeUs = INT64_MAX;
        bool open = false;
        for (size_t k = 0; k < streams.size(); ++k) {
            nrtssim::SimIsiLivePacket p;
            if (!scanPeek(&streams[k], n, holes, live, &p))
                continue;
            open = true;
            if (p.dueUs > now)
                wakeUs = std::min(wakeUs, p.dueUs);
            else if (pick < 0 || streams[k].channel->timeUs(p.first) <
                                     streams[size_t(pick)].channel->timeUs(due.first)) {
                pick = static_cast<int>(k);
                due = p;
            }
        }
        if (!open) {
            events->push_back({clock->ms, -2, 0, 0});
            return false;
        }
        if (pick < 0) {
            events->push_back({clock->ms, -1, wakeUs, 0});
            return true;
        }
        events->push_back({clock->ms, pick, due.first, due.count});
        streams[size_t(pick)].next = due.first + due.count;
        clock->packetSent();
    }
    return false;
}

bool queueStep(nrtssim::SimLiveQueue& queue, const nrtssim::SimLive& live, TestClock* clock,
               std::vector<Event>* events) {
    while (events->size() < kMaxEvents) {
        const nrtssim::SimLiveQueue::Step step = queue.next(live.nowUs());
        if (!step.open) {
            events->push_back({clock->ms, -2, 0, 0});
            return false;
        }
        if (step.stream < 0) {
            events->push_back({clock->ms, -1, step.wakeUs, 0});
            return true;
        }
        events->push_back({clock->ms, step.stream, step.packet.first, step.packet.count});
        queue.take(step);
        clock->packetSent();
    }
    return false;
}

// Windows of every kind, streams named twice (ties broken by the order given) and channels of
// one rate and start (ties between streams).
std::vector<SimIsiTwind> entries() {
    return {{{"PAR1", "BH?", ""}, -2.0, -4.0},
            {{"PAR2", "*", "*"}, atSeconds(-600.0), atSeconds(500.25)},
            {{"PAR3", "SHZ", ""}, -3.0, -4.0},
            {{"PAR4", "BHZ", ""}, atSeconds(100.0), -4.0},
            {{"PAR1", "HHZ", "00"}, atSeconds(-30.0), -3.0},
            {{"PAR3", "EHZ", "01"}, atSeconds(-86400.0), atSeconds(4000.0)},
            {{"PAR1", "LHZ", ""}, -2.0, -4.0},
            {{"PAR1", "BHZ", ""}, -3.0, -4.0}};
}

// Holes early in the loop (sent before the clock leaps): across a packet boundary, of one
// sample, of none, overlapping (the later one first); and one at the newest packet.
std::vector<SimIsiHole> holes(const nrtssim::SimLive& live, int n) {
    const nrtssim::SimChannel& bhz = *nrtssim::simFindChannel("PAR1", "BHZ", "");
    const nrtssim::SimChannel& ehz = *nrtssim::simFindChannel("PAR3", "EHZ", "01");
    const nrtssim::SimChannel& shz = *nrtssim::simFindChannel("PAR3", "SHZ", "");
    const int64_t bhzOldest = live.oldestIndex(bhz, n);
    const int64_t ehzOldest = live.oldestIndex(ehz, n);
    return {{{"PAR1", "BHZ", ""}, bhzOldest + 3 * n - 5, 2 * n + 17},
            {{"PAR1", "BHZ", ""}, bhzOldest + 6 * n + 1, 1},
            {{"PAR1", "BHZ", ""}, bhzOldest + 6 * n + 3, 0},
            {{"PAR3", "EHZ", "01"}, ehzOldest + 2 * n, 3 * n},
            {{"PAR3", "EHZ", "01"}, ehzOldest + n + 1, 3 * n},
            {{"PAR3", "SHZ", ""}, live.newestIndex(shz, n) + 1, 2 * n}};
}

// The steps of the wall clock between the waits: small ones, with a leap past the loop now and
// then.
int64_t stepMs(int k, int64_t leapMs) {
    return k % 150 == 0 ? leapMs : (k * 37) % 29;
}

constexpr int kSteps = 600;

struct Case {
    const char* name;
    int samplesPerPacket;
    double speed;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class LiveQueue : public ::testing::TestWithParam<Case> {};

TEST_P(LiveQueue, SendsWhatEveryStreamLookedAtForEveryPacketSent) {
    const Case& c = GetParam();
    TestClock clock;
    clock.leapMs = static_cast<int64_t>(1.5 * static_cast<double>(kLoopUs) / 1000.0 / c.speed);
    const nrtssim::SimLive live(kStartUs, c.speed, kLoopUs, [&clock] { return clock.ms; });
    const int n = c.samplesPerPacket;
    const std::vector<SimIsiHole> gaps = holes(live, n);
    std::vector<SimIsiStream> scanned =
        nrtssim::simIsiLivePlan(nrtssim::simCatalogue(), entries(), live, n);
    ASSERT_EQ(scanned.size(), 12u);
    nrtssim::SimLiveQueue queue(scanned, n, gaps, live);
    std::vector<Event> expected;
    for (int k = 1; k <= kSteps && scanStep(scanned, n, gaps, live, &clock, &expected); ++k)
        clock.ms += stepMs(k, clock.leapMs);
    std::vector<Event> got;
    clock = TestClock{0, clock.leapMs, 0};
    for (int k = 1; k <= kSteps && queueStep(queue, live, &clock, &got); ++k)
        clock.ms += stepMs(k, clock.leapMs);
    EXPECT_GT(expected.size(), 5000u);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t k = 0; k < got.size(); ++k)
        ASSERT_EQ(got[k], expected[k]) << "event " << k;
}

INSTANTIATE_TEST_SUITE_P(Cases, LiveQueue,
                         ::testing::Values(Case{"Default", 200, 10.0}, Case{"OddPackets", 37, 10.0},
                                           Case{"Fast", 200, 1000.0}, Case{"Slow", 200, 1.0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace livequeue
