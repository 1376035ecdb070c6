// Which streams STATION and SELECT take: wildcards in station and network codes, selectors
// with ?, the empty location as -- or blanks, exclusions, and sequence numbers and times as
// the wire writes them.
#include "seedlink/seedlink.h"

#include <gtest/gtest.h>

namespace {

// Checks, with tables of cases and single calls, the SeedLink helpers that decide which streams a
// request takes and that read and write sequence numbers and times. Station cases go straight to
// the matcher as pairs of requested and actual codes. Selector cases are parsed first, and the
// parsed list is then asked about one stream. No server is started and no state passes between
// tests, so a failure points at the helper itself.
struct StationCase {
    const char* station;
    const char* network;
    const char* sta;
    const char* net;
    bool matches;
};

const StationCase kStationCases[] = {
    {"PAR1", "XX", "PAR1", "XX", true},   {"par1", "", "PAR1", "IU", true},
    {"PAR?", "XX", "PAR2", "XX", true},   {"PAR?", "XX", "PAR10", "XX", false},
    {"P*", "X?", "PAR10", "XY", true},    {"*", "IU", "PAR1", "XX", false},
    {"PAR1", "XX", "PAR11", "XX", false}, {"*1", "*", "PAR1", "XX", true},
};

TEST(SlStations, MatchWithWildcardsInStationAndNetwork) {
    for (const StationCase& c : kStationCases)
        EXPECT_EQ(slStationMatches(c.station, c.network, c.sta, c.net), c.matches)
            << c.station << " " << c.network << " against " << c.net << "." << c.sta;
}

struct SelectCase {
    std::vector<const char*> selectors;
    const char* location;
    const char* channel;
    bool takes;
};

const SelectCase kSelectCases[] = {
    {{}, "00", "BHZ", true},
    {{"00BHZ"}, "00", "BHZ", true},
    {{"00BHZ"}, "10", "BHZ", false},
    {{"00BHZ"}, "", "BHZ", false},
    {{"--BHZ"}, "", "BHZ", true},
    {{"--BHZ"}, "00", "BHZ", false},
    {{"  BHZ"}, "", "BHZ", true},
    {{"??BHZ"}, "", "BHZ", true},
    {{"??BHZ"}, "10", "BHZ", true},
    {{"0?BH?"}, "01", "BHN", true},
    {{"0?BH?"}, "", "BHN", false},
    {{"BHZ"}, "10", "BHZ", true},
    {{"BH?.D"}, "", "BHE", true},
    {{"BH?.E"}, "", "BHE", false},
    {{"!BHE"}, "", "BHE", false},
    {{"!BHE"}, "", "BHZ", true},
    {{"BH?", "!??BHN"}, "00", "BHN", false},
    {{"BH?", "!??BHN"}, "00", "BHZ", true},
    {{"HHZ", "LHZ"}, "", "BHZ", false},
};

TEST(SlSelect, TakesWhatTheSelectorsName) {
    for (const SelectCase& c : kSelectCases) {
        std::vector<SlSelector> selectors;
        std::string text;
        for (const char* s : c.selectors) {
            SlSelector selector;
            std::string reason;
            ASSERT_TRUE(slParseSelector(s, &selector, &reason)) << s << ": " << reason;
            selectors.push_back(selector);
            text += std::string(s) + " ";
        }
        // The stream is offered as type D, so for channel BHE the selector BH?.D takes it and
        // BH?.E does not.
        EXPECT_EQ(slSelectionTakes(selectors, c.location, c.channel, 'D'), c.takes)
            << text << "against '" << c.location << "' " << c.channel;
    }
}

TEST(SlWildcard, StarsBacktrackWithoutBlowingUp) {
    EXPECT_TRUE(slWildcardMatch("A*B*C", "AXXBYYC"));
    EXPECT_FALSE(slWildcardMatch("A*B*C", "AXXBYY"));
    // The text holds no B, so the match must fail; trying every way to split 5000 characters among
    // five stars would practically never end.
    const std::string text(5000, 'A');
    EXPECT_FALSE(slWildcardMatch("*A*A*A*A*B", text));
}

TEST(SlSeq, SixUpperCaseDigitsThatWrap) {
    // Six digits and the terminating null.
    char text[7];
    slSeqFormat(0xABC, text);
    EXPECT_STREQ(text, "000ABC");
    // 0x1000005 is one full round of 0x1000000 plus 5, so it wraps to 5.
    slSeqFormat(slSeqOf(0x1000000ull + 5), text);
    EXPECT_STREQ(text, "000005");
    EXPECT_EQ(slSeqBefore(0), 0xFFFFFFu);
    uint32_t seq = 0;
    EXPECT_TRUE(slSeqParse("fffffe", &seq));
    EXPECT_EQ(seq, 0xFFFFFEu);
    EXPECT_FALSE(slSeqParse("", &seq));
    EXPECT_FALSE(slSeqParse("-1", &seq));
}

TEST(SlTime, ParsesWireTimesAndWritesInfoTimes) {
    int64_t us = 0;
    ASSERT_TRUE(slTimeParse("2024,2,29,23,59,59", &us));
    // The fraction is cut to four digits, not rounded: 123456 microseconds show as .1234.
    EXPECT_EQ(slTimeText(us + 123456), "2024/02/29 23:59:59.1234");
    ASSERT_TRUE(slTimeParse("2026,1,1", &us));
    EXPECT_EQ(us, 1767225600LL * 1000000LL);
    for (const char* bad : {"2023,2,29,0,0,0", "2026,1,1,24,0,0", "2026,,1", "2026,1,1,0,0,0,0",
                            "x", "", "2026,1,1,0,0,0 "})
        EXPECT_FALSE(slTimeParse(bad, &us)) << bad;
    // One microsecond before the epoch must fall in the previous second, not show as a negative
    // fraction.
    EXPECT_EQ(slTimeText(-1), "1969/12/31 23:59:59.9999");
}

} // namespace
