// The pacing of progress messages: what goes out at once, what is held back, and that the last
// message held back is the one that can be had later.
#include "jobs/PacketProgress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// In milliseconds, like the packets' times. The cases probe both sides of it: after a message sent
// at 1000, one at 1099 is held and one at 1100 goes out.
constexpr int64_t kInterval = 100;

struct Packet {
    int percent;
    int64_t atMs;
    bool goesOut;
};

struct PacingCase {
    const char* name;
    std::vector<Packet> packets;
    int heldPercent; // percent of the message held back at the end, -1 for none
    double heldTime; // its last-sample time (the index of the packet that held it)
};

// In IntervalCountsFromTheLastSent the packet at 1199 is 99 ms after the one sent at 1100 and is
// held, although 199 ms have passed since the first. In ANewPercentGoesOutAtOnce the message held
// at 1001 is dropped once a newer one goes out, so nothing is left at the end.
const PacingCase kPacing[] = {
    {"FirstGoesOut", {{0, 1000, true}}, -1, 0},
    {"SamePercentWithinIntervalHeld", {{3, 1000, true}, {3, 1050, false}, {3, 1099, false}}, 3, 2},
    {"ANewPercentGoesOutAtOnce", {{3, 1000, true}, {3, 1001, false}, {4, 1002, true}}, -1, 0},
    {"AfterTheIntervalGoesOut", {{3, 1000, true}, {3, 1050, false}, {3, 1100, true}}, -1, 0},
    {"IntervalCountsFromTheLastSent",
     {{3, 1000, true}, {3, 1100, true}, {3, 1150, false}, {3, 1199, false}},
     3,
     3},
    {"APercentGoingBackGoesOut", {{5, 1000, true}, {4, 1001, true}}, -1, 0},
};

class Pacing : public ::testing::TestWithParam<PacingCase> {};

TEST_P(Pacing, LetsThroughChangesAndHoldsTheLatestOfTheRest) {
    const PacingCase& c = GetParam();
    PacketProgress progress(kInterval);
    const QString label = QStringLiteral("PAR1:BHZ");
    for (size_t i = 0; i < c.packets.size(); ++i) {
        const Packet& p = c.packets[i];
        // The packet's index serves as its last-sample time, so the message taken at the end shows
        // which packet it came from.
        EXPECT_EQ(progress.letThrough(label, double(i), p.percent, p.atMs), p.goesOut)
            << "packet " << i;
    }
    const std::optional<PacketProgress::Held> held = progress.takeHeld();
    ASSERT_EQ(held.has_value(), c.heldPercent >= 0);
    if (held) {
        EXPECT_EQ(held->percent, c.heldPercent);
        EXPECT_EQ(held->lastSampleTime, c.heldTime);
        EXPECT_EQ(held->label, label);
    }
    EXPECT_FALSE(progress.takeHeld()) << "taken once";
}

INSTANTIATE_TEST_SUITE_P(, Pacing, ::testing::ValuesIn(kPacing),
                         [](const ::testing::TestParamInfo<PacingCase>& info) {
                             return std::string(info.param.name);
                         });

// The label is for display: it leaves out the location and escapes control characters. The stream
// name keeps the codes' own characters, writes an empty location as -- and drops a location
// repeated at the end of the channel, so BHZ10 with 10 becomes BHZ.10.
struct NamesCase {
    const char* sta;
    const char* chan;
    const char* loc;
    const char* label;
    const char* stream;
};

const NamesCase kNames[] = {
    {"PAR1", "BHZ", "00", "PAR1:BHZ", "PAR1.BHZ.00"},
    {"PAR1", "BHZ", "", "PAR1:BHZ", "PAR1.BHZ.--"},
    {"PAR1", "BHZ10", "10", "PAR1:BHZ10", "PAR1.BHZ.10"}, // a channel code that holds the location
    {"PA\nR", "B\x01Z", "", "PA\\nR:B\\x01Z", "PA\nR.B\x01Z.--"},
};

TEST(PacketProgressNames, AreThoseOfTheCodes) {
    PacketProgress progress;
    for (int pass = 0; pass < 2; ++pass) { // built, then found again
        for (const NamesCase& c : kNames) {
            const PacketProgress::Names& names = progress.names(c.sta, c.chan, c.loc);
            EXPECT_EQ(names.label, QString::fromLatin1(c.label)) << c.label;
            EXPECT_EQ(names.stream, QString::fromLatin1(c.stream)) << c.stream;
        }
    }
}

// Asks for ten streams more than are kept; each name must be right however the surplus is handled.
TEST(PacketProgressNames, StayRightBeyondTheMostStreamsKept) {
    PacketProgress progress;
    for (size_t i = 0; i < PacketProgress::kMostStreams + 10; ++i) {
        const std::string sta = "S" + std::to_string(i);
        const PacketProgress::Names& names = progress.names(sta.c_str(), "BHZ", "00");
        ASSERT_EQ(names.stream, QString::fromStdString(sta + ".BHZ.00"));
    }
    // S1 was among the first streams asked for, so its names must be right whether they were still
    // kept or had to be built again.
    EXPECT_EQ(progress.names("S1", "BHZ", "00").label, "S1:BHZ");
}

} // namespace
