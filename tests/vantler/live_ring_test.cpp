// The ring of one live stream: it holds the newest samples up to its capacity and no more (the
// bytes it says a full ring takes), its block summaries agree with the samples however the ring
// has wrapped or been shortened, and a packet that overlaps, leaves a gap or changes the rate is
// placed as the live view must draw it.
#include "VantlerTestSupport.h"
#include "vantler/live/LiveRing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr double kRingStart = 1700000000.0;

std::vector<float> ramp(int64_t from, int64_t count) {
    std::vector<float> v(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i)
        v[size_t(i)] = float((from + i) % 1000) - 500.0f;
    return v;
}

// Feeds samples [from, to) at 100 sps in packets of `packet`.
void feed(LiveRing& ring, int64_t from, int64_t to, int64_t packet) {
    for (int64_t i = from; i < to; i += packet) {
        const int64_t n = std::min(packet, to - i);
        ASSERT_TRUE(ring.append(kRingStart + double(i) / 100, 0.01, ramp(i, n).data(), n));
    }
}

TEST(LiveRing, HoldsItsCapacityAndNoMoreWhateverIsFed) {
    for (const int64_t capacity : {1, 17, 256, 1000, 4099}) {
        LiveRing ring(capacity);
        feed(ring, 0, 3 * capacity + 5000, 37);
        const int64_t bytesFull = ring.bytes();
        feed(ring, 3 * capacity + 5000, 30 * capacity + 50000, 37);
        EXPECT_EQ(ring.held(), capacity);
        EXPECT_EQ(ring.bytes(), bytesFull) << capacity;
        EXPECT_EQ(ring.bytes(), LiveRing::bytesFor(capacity)) << capacity;
        // The samples, a 16th and a 256th of them in summaries, and a run.
        EXPECT_LE(ring.bytes(), capacity * 5 + 128) << capacity;
        EXPECT_DOUBLE_EQ(ring.newest(), kRingStart + double(ring.total() - 1) / 100);
        EXPECT_DOUBLE_EQ(ring.oldest(), kRingStart + double(ring.total() - capacity) / 100);
        // Fed again from the start: nothing is added twice.
        const int64_t total = ring.total();
        feed(ring, 0, 1000, 37);
        EXPECT_EQ(ring.total(), total) << capacity;
    }
}

TEST(LiveRing, SummariesAgreeWithTheSamplesAfterWrapping) {
    std::mt19937 random(7);
    for (const int64_t capacity : {300, 1000, 5000}) {
        LiveRing ring(capacity);
        std::vector<float> all;
        std::uniform_real_distribution<float> value(-1e6f, 1e6f);
        for (int p = 0; p < 60; ++p) {
            std::vector<float> v(size_t(97 + p % 13));
            for (float& x : v)
                x = value(random);
            ASSERT_TRUE(ring.append(kRingStart + double(all.size()) / 100, 0.01, v.data(),
                                    int64_t(v.size())));
            all.insert(all.end(), v.begin(), v.end());
        }
        const int64_t first = int64_t(all.size()) - capacity;
        std::uniform_int_distribution<int64_t> at(first - 50, int64_t(all.size()) + 50);
        for (int q = 0; q < 400; ++q) {
            int64_t a = at(random), b = at(random);
            if (a > b)
                std::swap(a, b);
            MinMax expected;
            for (int64_t i = std::max(a, first); i < std::min<int64_t>(b, int64_t(all.size())); ++i)
                expected.add(all[size_t(i)]);
            const MinMax got = ring.range(a, b);
            ASSERT_EQ(got.empty(), expected.empty()) << a << ".." << b;
            if (!expected.empty()) {
                ASSERT_EQ(got.min, expected.min) << a << ".." << b;
                ASSERT_EQ(got.max, expected.max) << a << ".." << b;
            }
        }
    }
}

// Min/max of samples [a, b) of all, as a plain scan (all[i] is sample number i).
MinMax scan(const std::vector<float>& all, int64_t a, int64_t b) {
    MinMax mm;
    for (int64_t i = std::max<int64_t>(a, 0); i < std::min<int64_t>(b, int64_t(all.size())); ++i)
        mm.add(all[size_t(i)]);
    return mm;
}

// Feeds count random samples at 100 sps after those in all, in packets of 97 to 109.
void feedRandom(LiveRing& ring, std::vector<float>& all, int64_t count, std::mt19937& random) {
    std::uniform_real_distribution<float> value(-1e6f, 1e6f);
    for (int64_t fed = 0; fed < count;) {
        std::vector<float> v(size_t(std::min<int64_t>(97 + fed % 13, count - fed)));
        for (float& x : v)
            x = value(random);
        ASSERT_TRUE(
            ring.append(kRingStart + double(all.size()) / 100, 0.01, v.data(), int64_t(v.size())));
        all.insert(all.end(), v.begin(), v.end());
        fed += int64_t(v.size());
    }
}

// The ring holds the newest `held` samples of all, and its summaries of any stretch agree with
// a plain scan.
void expectHolds(const LiveRing& ring, const std::vector<float>& all, int64_t held,
                 std::mt19937& random) {
    const int64_t total = int64_t(all.size());
    ASSERT_EQ(ring.held(), held);
    EXPECT_DOUBLE_EQ(ring.oldest(), kRingStart + double(total - held) / 100);
    EXPECT_DOUBLE_EQ(ring.newest(), kRingStart + double(total - 1) / 100);
    std::uniform_int_distribution<int64_t> at(total - held - 50, total + 50);
    for (int q = 0; q < 300; ++q) {
        int64_t a = at(random), b = at(random);
        if (a > b)
            std::swap(a, b);
        const MinMax expected = scan(all, std::max(a, total - held), b);
        const MinMax got = ring.range(a, b);
        ASSERT_EQ(got.empty(), expected.empty()) << a << ".." << b;
        if (!expected.empty()) {
            ASSERT_EQ(got.min, expected.min) << a << ".." << b;
            ASSERT_EQ(got.max, expected.max) << a << ".." << b;
        }
    }
}

// Shortened before it is full, as it wraps, long after, to a length its blocks do not divide,
// and to a length no shorter than it was (which changes nothing).
TEST(LiveRing, ShorteningKeepsTheNewestSamplesAndGivesTheRestBack) {
    const struct {
        int64_t capacity, fed, shortened;
    } cases[] = {{1000, 300, 500}, {1000, 700, 500},   {1000, 5003, 333},  {4099, 20000, 17},
                 {300, 1000, 1},   {5000, 4990, 4097}, {1000, 2000, 1000}, {1000, 2000, 3000}};
    std::mt19937 random(11);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.capacity << " fed " << c.fed << " to " << c.shortened);
        LiveRing ring(c.capacity);
        std::vector<float> all;
        feedRandom(ring, all, c.fed, random);
        ring.shorten(c.shortened);
        const int64_t capacity = std::min(c.capacity, c.shortened);
        EXPECT_EQ(ring.capacity(), capacity);
        expectHolds(ring, all, std::min(c.fed, capacity), random);
        EXPECT_LE(ring.bytes(), LiveRing::bytesFor(capacity));
        // Fed on until it wraps again: the same as a ring made that short.
        feedRandom(ring, all, 3 * capacity + 1234, random);
        expectHolds(ring, all, capacity, random);
        EXPECT_EQ(ring.bytes(), LiveRing::bytesFor(capacity));
    }
}

// The runs of samples no longer held go with them.
TEST(LiveRing, ShorteningDropsTheRunsItNoLongerHolds) {
    LiveRing ring(1000);
    const std::vector<float> v(300, 1.0f);
    for (const double start : {0.0, 10.0, 20.0})
        ASSERT_TRUE(ring.append(kRingStart + start, 0.01, v.data(), 300));
    ring.shorten(400);
    const std::vector<Segment> s = ring.stretch(kRingStart - 10, kRingStart + 100);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_NEAR(s[0].time, kRingStart + 12, 1e-6);
    EXPECT_EQ(s[0].samples.size(), 100);
    EXPECT_EQ(s[1].samples.size(), 300);
}

// between() against a plain scan of the samples by their times, over runs apart, a rate change
// and a ring that has let its oldest samples go.
TEST(LiveRing, SumsTheSamplesBetweenTwoTimesOverItsRuns) {
    struct Held {
        double time;
        float value;
    };
    LiveRing ring(900);
    std::vector<Held> all;
    const struct {
        double start, interval;
        int count;
    } packets[] = {{0, 0.01, 300}, {5, 0.01, 300}, {8, 0.05, 100}, {14, 0.01, 400}};
    for (const auto& p : packets) {
        const std::vector<float> v = ramp(int64_t(all.size()), p.count);
        ASSERT_TRUE(ring.append(kT0 + p.start, p.interval, v.data(), p.count));
        for (int i = 0; i < p.count; ++i)
            all.push_back({p.start + p.interval * i, v[size_t(i)]});
    }
    all.erase(all.begin(), all.end() - 900);
    // Edges a few thousandths off the samples' times, so that rounding decides none of them.
    for (double from = -0.9957; from < 20; from += 0.37) {
        for (const double width : {0.0133, 0.4021, 3.1017}) {
            MinMax expected;
            for (const Held& h : all) {
                if (h.time >= from && h.time < from + width)
                    expected.add(h.value);
            }
            const MinMax got = ring.between(kT0 + from, kT0 + from + width);
            ASSERT_EQ(got.empty(), expected.empty()) << from << " + " << width;
            if (!expected.empty()) {
                EXPECT_EQ(got.min, expected.min) << from << " + " << width;
                EXPECT_EQ(got.max, expected.max) << from << " + " << width;
            }
        }
    }
}

struct Packet {
    double start; // seconds after kRingStart
    double interval;
    int count;
    bool breakBefore = false; // the session reported a gap before it
};

struct PlacementCase {
    const char* name;
    std::vector<Packet> packets;
    std::vector<std::pair<double, int>> segments; // start after kRingStart, samples
};

const PlacementCase kPlacements[] = {
    {"contiguous", {{0, 0.01, 100}, {1.0, 0.01, 100}}, {{0, 200}}},
    {"jitter within half a sample", {{0, 0.01, 100}, {1.004, 0.01, 100}}, {{0, 200}}},
    {"overlap dropped", {{0, 0.01, 100}, {0.5, 0.01, 100}}, {{0, 150}}},
    {"all seen already", {{0, 0.01, 100}, {0.2, 0.01, 10}}, {{0, 100}}},
    {"gap", {{0, 0.01, 100}, {3.0, 0.01, 100}}, {{0, 100}, {3.0, 100}}},
    {"reported gap", {{0, 0.01, 100}, {1.0, 0.01, 100, true}}, {{0, 100}, {1.0, 100}}},
    {"new rate", {{0, 0.01, 100}, {1.0, 0.05, 20}}, {{0, 100}, {1.0, 20}}},
    {"bad interval refused", {{0, 0.01, 100}, {1.0, 0.0, 100}, {1.0, -1, 5}}, {{0, 100}}},
};

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, PlacesEachPacket) {
    LiveRing ring(100000);
    for (const Packet& p : GetParam().packets) {
        if (p.breakBefore)
            ring.breakRun();
        const std::vector<float> v(size_t(p.count), 1.0f);
        EXPECT_EQ(ring.append(kRingStart + p.start, p.interval, v.data(), p.count), p.interval > 0);
    }
    const std::vector<Segment> got = ring.stretch(kRingStart - 10, kRingStart + 100);
    ASSERT_EQ(got.size(), GetParam().segments.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].time, kRingStart + GetParam().segments[i].first, 1e-6) << i;
        EXPECT_EQ(got[i].samples.size(), GetParam().segments[i].second) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(LiveRing, Placement, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), ' ', '_');
                             return n;
                         });

TEST(LiveRing, StretchHoldsTheSamplesOfItsSpanOnly) {
    LiveRing ring(100000);
    feed(ring, 0, 6000, 100); // 60 s at 100 sps
    const std::vector<Segment> s = ring.stretch(kRingStart + 10, kRingStart + 20);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_NEAR(s[0].time, kRingStart + 10, 1e-6);
    EXPECT_EQ(s[0].samples.size(), 1001); // both ends included
    EXPECT_EQ(s[0].samples.samples()[0], ramp(1000, 1)[0]);
    EXPECT_DOUBLE_EQ(s[0].samprate, 100.0);
}

} // namespace
