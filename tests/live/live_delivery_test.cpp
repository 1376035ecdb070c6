// What the delivery hands a sink for packets made by hand: each sample once, a late packet into
// a hole handed out when it comes, a gap said only where an answer begins later than asked,
// packets that cannot be true refused without moving the resume point, and a bounded memory of
// holes.
#include "live/LiveDelivery.h"
#include "live/LiveSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const LiveStream kBhz{"PAR1", "BHZ", ""};
constexpr double kWallClock = 1000; // the tolerance of ten minutes ends at 1600

// The value of the sample at time t: ten times t.
int32_t valueAt(double t) {
    return int32_t(std::lround(t * 10));
}

std::string number(double t) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", t);
    return text;
}

// Writes what it is handed as lines: "packet START COUNT", "gap FROM TO", "refused FIRST LAST
// ahead|rate"; a packet whose samples are not those of their times says so.
class EventLog : public LiveSink {
public:
    void packet(const LivePacket& p) override {
        bool right = p.ints.size() == p.size();
        for (size_t k = 0; right && k < p.size(); ++k)
            right = p.ints[k] == valueAt(p.start + double(k) * p.interval);
        lines.push_back("packet " + number(p.start) + " " + std::to_string(p.size()) +
                        (right ? "" : " with wrong values"));
    }
    void gap(const LiveStream&, double from, double to) override {
        lines.push_back("gap " + number(from) + " " + number(to));
    }
    void refused(const LiveStream&, double first, double last, const std::string& reason) override {
        const std::string why = reason == kLiveRefusedAhead  ? "ahead"
                                : reason == kLiveRefusedRate ? "rate"
                                                             : reason;
        lines.push_back("refused " + number(first) + " " + number(last) + " " + why);
    }
    void state(LiveState, const std::string&) override {}
    std::vector<std::string> lines;
};

// A packet of count 32-bit samples of PAR1.BHZ from start at `rate` samples per second (a
// whole number), or the start of a new answer.
struct Step {
    double start;
    int count;
    int rate = 1;
    bool newAnswer = false;
};
const Step kNewAnswer{0, 0, 1, true};

struct DeliveryCase {
    const char* name;
    double resumeAfter; // NaN: none
    double interval;    // the stream's interval as the catalogue gives it; 0: none
    std::vector<Step> steps;
    std::vector<std::string> handed;
    double last; // the resume point afterwards
};

const double kNoResume = std::nan("");

const DeliveryCase kCases[] = {
    {"ResumesRightAfterItsPoint", 100, 0, {{97, 10}}, {"packet 101 6"}, 106},
    {"AnAnswerBeginningLaterIsAGap", 100, 0, {{110, 5}}, {"gap 100 110", "packet 110 5"}, 114},
    {"AHoleInARunningAnswerIsUnsaid",
     100,
     0,
     {{101, 5}, {110, 5}},
     {"packet 101 5", "packet 110 5"},
     114},
    {"ANewAnswerBeginningLaterIsAGap",
     100,
     0,
     {{101, 5}, kNewAnswer, {120, 5}},
     {"packet 101 5", "gap 105 120", "packet 120 5"},
     124},
    {"ALatePacketFillsItsHoleOnce",
     kNoResume,
     0,
     {{0, 10}, {20, 10}, {10, 10}, {10, 10}, {0, 30}},
     {"packet 0 10", "packet 20 10", "packet 10 10"},
     29},
    {"APacketOverlappingAHoleFillsJustTheHole",
     kNoResume,
     0,
     {{0, 10}, {20, 10}, {5, 30}},
     {"packet 0 10", "packet 20 10", "packet 10 10", "packet 30 5"},
     34},
    {"FillingTheMiddleLeavesBothEnds",
     kNoResume,
     0,
     {{0, 10}, {30, 10}, {15, 5}, {10, 5}, {20, 10}, {0, 40}},
     {"packet 0 10", "packet 30 10", "packet 15 5", "packet 10 5", "packet 20 10"},
     39},
    {"APacketBeforeTheFirstIsHandedOut",
     kNoResume,
     0,
     {{10, 10}, {0, 10}},
     {"packet 10 10", "packet 0 10"},
     19},
    {"ALatePacketIntoASaidGapIsHandedOut",
     100,
     0,
     {{111, 10}, {101, 10}},
     {"gap 100 111", "packet 111 10", "packet 101 10"},
     120},
    {"AFuturePacketIsRefusedAndMovesNothing",
     100,
     0,
     {{101 + 86400, 10}, {101, 10}},
     {"refused 86501 86510 ahead", "packet 101 10"},
     110},
    {"TheToleranceEndsTenMinutesAfterTheClock",
     1589,
     0,
     {{1590, 11}, {1601, 1}},
     {"packet 1590 11", "refused 1601 1601 ahead"},
     1600},
    {"ARateOtherThanTheCataloguesIsRefused",
     kNoResume,
     1,
     {{0, 10, 2}, {0, 10}, {10, 10, 1}},
     {"refused 0 4.5 rate", "packet 0 10", "packet 10 10"},
     19},
    {"ARateOtherThanTheFirstPacketsIsRefused",
     kNoResume,
     0,
     {{0, 10}, {10, 10, 2}, {10, 10}},
     {"packet 0 10", "refused 10 14.5 rate", "packet 10 10"},
     19},
    {"AHoleARefusalLeftIsNoGapOfTheNextAnswer",
     100,
     0,
     {{101, 5}, {106, 10, 2}, kNewAnswer, {111, 5}, {106, 5}},
     {"packet 101 5", "refused 106 110.5 rate", "packet 111 5", "packet 106 5"},
     115},
    // Ten holes (the first before the first packet): the two oldest are forgotten.
    {"RemembersTheLatestHolesOnly",
     kNoResume,
     0,
     {{0, 1},
      {2, 1},
      {4, 1},
      {6, 1},
      {8, 1},
      {10, 1},
      {12, 1},
      {14, 1},
      {16, 1},
      {18, 1},
      {-1, 1},
      {1, 1},
      {3, 1},
      {17, 1}},
     {"packet 0 1", "packet 2 1", "packet 4 1", "packet 6 1", "packet 8 1", "packet 10 1",
      "packet 12 1", "packet 14 1", "packet 16 1", "packet 18 1", "packet 3 1", "packet 17 1"},
     18},
};

void PrintTo(const DeliveryCase& c, std::ostream* os) {
    *os << c.name;
}

// Hands the packet of a step to the delivery, as the ISI client leaves it (normalised), and
// returns what the delivery made of it.
LiveDelivery::Verdict deliverStep(LiveDelivery* delivery, const Step& step) {
    std::vector<uint8_t> data(size_t(step.count) * 4);
    for (int k = 0; k < step.count; ++k) {
        const int32_t v = valueAt(step.start + double(k) / step.rate);
        std::memcpy(&data[size_t(k) * 4], &v, 4);
    }
    IsiGenericTs ts{};
    std::strcpy(ts.hdr.name.sta, "PAR1");
    std::strcpy(ts.hdr.name.chn, "BHZ");
    ts.hdr.srate = {int16_t(step.rate), 1};
    ts.hdr.tofs.value = step.start;
    ts.hdr.tols.value = step.start + double(step.count - 1) / step.rate;
    ts.hdr.nsamp = uint32_t(step.count);
    ts.hdr.desc = {ISI_COMP_NONE, ISI_TYPE_INT32, ISI_ORDER_HOST, 4};
    ts.hdr.nbytes = uint32_t(data.size());
    ts.data = data.data();
    ts.borrowed = true;
    const LiveDelivery::Verdict verdict = delivery->deliver(ts, 0);
    EXPECT_NE(verdict, LiveDelivery::Verdict::Undecodable);
    return verdict;
}

class LiveDeliveryCases : public ::testing::TestWithParam<DeliveryCase> {};

TEST_P(LiveDeliveryCases, HandsOutEachSampleOnce) {
    const DeliveryCase& c = GetParam();
    LiveOptions options;
    if (!std::isnan(c.resumeAfter))
        options.resumeAfter[kBhz] = c.resumeAfter;
    if (c.interval > 0)
        options.intervals[kBhz] = c.interval;
    options.wallClock = [] { return kWallClock; };
    EventLog log;
    LiveDelivery delivery(options, &log);
    size_t refused = 0; // packets the delivery said it refused, to be told to the ISI client
    for (const Step& step : c.steps) {
        if (step.newAnswer)
            delivery.newAnswer();
        else
            refused += deliverStep(&delivery, step) == LiveDelivery::Verdict::Refused ? 1 : 0;
    }
    EXPECT_EQ(log.lines, c.handed);
    EXPECT_EQ(refused, size_t(std::count_if(log.lines.begin(), log.lines.end(), [](auto& line) {
                  return line.rfind("refused ", 0) == 0;
              })));
    EXPECT_EQ(delivery.last().at(kBhz), c.last);
}

INSTANTIATE_TEST_SUITE_P(Cases, LiveDeliveryCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LiveDelivery, HoldsAFixedNumberOfHoles) {
    EXPECT_EQ(LiveDelivery::kMaxHoles, 8u);
    EXPECT_EQ(LiveOptions().futureTolerance, 600.0);
}

} // namespace
