// A client's command lines: cut at CR, LF or CR LF within their bound, and parsed into the
// commands of the protocol with their arguments, in any letter case; every malformed line a
// reason, never a command.
#include "seedlink/seedlink.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace {

TEST(SlLines, CutAtEveryLineEndAndSkipEmptyLines) {
    SlLineReader reader(16);
    std::vector<std::string> lines;
    const std::string bytes = "HELLO\r\nINFO ID\rBYE\n\r\n\nEND";
    // Fed a byte at a time, as a slow client sends them: the same lines.
    for (char c : bytes)
        ASSERT_EQ(slLineFeed(&reader, &c, 1, &lines), 0);
    // The CR LF after HELLO ends one line, not two, and the run of line ends after BYE adds no
    // empty ones. END has no line end yet, so it waits in partial for more bytes.
    EXPECT_EQ(lines, (std::vector<std::string>{"HELLO", "INFO ID", "BYE"}));
    EXPECT_EQ(reader.partial, "END");
}

TEST(SlLines, RefuseALineBeyondTheBound) {
    SlLineReader reader(8);
    std::vector<std::string> lines;
    // Eight characters just fit a bound of 8: the CR LF that ends the line does not count towards
    // it.
    EXPECT_EQ(slLineFeed(&reader, "12345678\r\n", 10, &lines), 0);
    EXPECT_EQ(lines, std::vector<std::string>{"12345678"});
    const std::string endless(100, 'x');
    errno = 0;
    EXPECT_EQ(slLineFeed(&reader, endless.data(), endless.size(), &lines), -1);
    EXPECT_EQ(errno, EMSGSIZE);
    // Refusing the line must also keep the buffer small: of the 100 characters at most 8 may stay.
    EXPECT_LE(reader.partial.size(), 8u);
}

// One line and what the parser must make of it; check runs just for the lines that parse.
struct ParseCase {
    const char* line;
    bool ok;
    // Compared only when ok is true; in the refused cases it merely fills the place, as Hello does
    // for GIMME.
    SlVerb verb;
    // What the case checks beyond the verb.
    std::function<void(const SlCommand&)> check;
};

void noCheck(const SlCommand&) {}

const ParseCase kParseCases[] = {
    {"HELLO", true, SlVerb::Hello, noCheck},
    {"hello", true, SlVerb::Hello, noCheck},
    {"  Bye  ", true, SlVerb::Bye, noCheck},
    {"HELLO there", false, SlVerb::Hello, noCheck},
    {"CAPABILITIES EXTREPLY slproto:3.1", true, SlVerb::Capabilities,
     [](const SlCommand& c) {
         // Capability words come back in upper case, whatever the client wrote, in the order
         // given.
         EXPECT_EQ(c.capabilities, (std::vector<std::string>{"EXTREPLY", "SLPROTO:3.1"}));
     }},
    {"STATION par1 xx", true, SlVerb::Station,
     [](const SlCommand& c) {
         EXPECT_EQ(c.station, "PAR1");
         EXPECT_EQ(c.network, "XX");
     }},
    {"STATION PA*", true, SlVerb::Station,
     [](const SlCommand& c) {
         // A station may be a pattern, and a network left out gives an empty string rather than an
         // error.
         EXPECT_EQ(c.station, "PA*");
         EXPECT_EQ(c.network, "");
     }},
    {"STATION", false, SlVerb::Station, noCheck},
    {"STATION TOOLONG XX", false, SlVerb::Station, noCheck},
    {"STATION PAR1 X<Y", false, SlVerb::Station, noCheck},
    {"SELECT 00BHZ.D", true, SlVerb::Select,
     [](const SlCommand& c) {
         // Two characters of location, three of channel, and after the dot the type.
         ASSERT_EQ(c.selectors.size(), 1u);
         EXPECT_EQ(c.selectors[0].location, "00");
         EXPECT_EQ(c.selectors[0].channel, "BHZ");
         EXPECT_EQ(c.selectors[0].type, 'D');
     }},
    {"SELECT   BHZ", true, SlVerb::Select,
     [](const SlCommand& c) {
         ASSERT_EQ(c.selectors.size(), 1u);
         // Of the three spaces the first ends the verb and the other two are a blank location.
         // That asks for streams without a location, unlike a bare BHZ, which takes whatever
         // location there is.
         EXPECT_FALSE(c.selectors[0].anyLocation);
         EXPECT_EQ(c.selectors[0].location, "");
     }},
    {"SELECT --BH?", true, SlVerb::Select,
     [](const SlCommand& c) {
         ASSERT_EQ(c.selectors.size(), 1u);
         // Two dashes are another way to write the blank location.
         EXPECT_EQ(c.selectors[0].location, "");
         EXPECT_EQ(c.selectors[0].channel, "BH?");
     }},
    {"SELECT !??HHZ bhz", true, SlVerb::Select,
     [](const SlCommand& c) {
         ASSERT_EQ(c.selectors.size(), 2u);
         // The exclamation mark goes into exclude and is not part of the location. The two
         // selectors of the line keep their order.
         EXPECT_TRUE(c.selectors[0].exclude);
         EXPECT_EQ(c.selectors[0].location, "??");
         EXPECT_TRUE(c.selectors[1].anyLocation);
         EXPECT_EQ(c.selectors[1].channel, "BHZ");
     }},
    {"SELECT", true, SlVerb::Select, [](const SlCommand& c) { EXPECT_TRUE(c.selectors.empty()); }},
    {"SELECT 00BHZ.X", false, SlVerb::Select, noCheck},
    {"SELECT 0BHZ", false, SlVerb::Select, noCheck},
    {"SELECT 00B&Z", false, SlVerb::Select, noCheck},
    {"DATA", true, SlVerb::Data, [](const SlCommand& c) { EXPECT_FALSE(c.hasSeq); }},
    {"data 00001a", true, SlVerb::Data,
     [](const SlCommand& c) {
         EXPECT_TRUE(c.hasSeq);
         // Sequence numbers are hexadecimal in either letter case: 00001a is 26.
         EXPECT_EQ(c.seq, 0x1Au);
         EXPECT_FALSE(c.hasBegin);
     }},
    {"DATA FFFFFF 2026,1,2,3,4,5", true, SlVerb::Data,
     [](const SlCommand& c) {
         // The highest number six digits can hold; the seven digits of 1000000 are refused further
         // down.
         EXPECT_EQ(c.seq, 0xFFFFFFu);
         EXPECT_TRUE(c.hasBegin);
         // The fields are year, month, day, hour, minute and second, and need no leading zeros.
         // 1767225600 is the start of 2026 in Unix seconds; 2 January at 03:04:05 lies 86400 +
         // 10800 + 240 + 5 = 97445 seconds later.
         EXPECT_EQ(c.beginUs, (1767225600LL + 86400 + 3 * 3600 + 4 * 60 + 5) * 1000000LL);
     }},
    {"DATA 1000000", false, SlVerb::Data, noCheck},
    {"DATA 00001G", false, SlVerb::Data, noCheck},
    {"DATA 000001 2026,13,1,0,0,0", false, SlVerb::Data, noCheck},
    {"FETCH 000010", true, SlVerb::Fetch, [](const SlCommand& c) { EXPECT_EQ(c.seq, 0x10u); }},
    {"TIME 2026,01,01,00,00,00 2026,01,01,01,00,00", true, SlVerb::Time,
     [](const SlCommand& c) {
         EXPECT_EQ(c.beginUs, 1767225600LL * 1000000LL);
         EXPECT_TRUE(c.hasEnd);
         // One hour after the begin. The same two times in reverse order are refused in the next
         // case.
         EXPECT_EQ(c.endUs, (1767225600LL + 3600) * 1000000LL);
     }},
    {"TIME 2026,01,01,01,00,00 2026,01,01,00,00,00", false, SlVerb::Time, noCheck},
    {"TIME", false, SlVerb::Time, noCheck},
    {"END", true, SlVerb::End, noCheck},
    {"INFO streams", true, SlVerb::Info,
     [](const SlCommand& c) { EXPECT_EQ(c.infoLevel, "STREAMS"); }},
    {"INFO EVERYTHING", false, SlVerb::Info, noCheck},
    {"INFO", false, SlVerb::Info, noCheck},
    {"GIMME", false, SlVerb::Hello, noCheck},
};

class SlParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SlParse, GivesTheCommandOrAReason) {
    const ParseCase& c = GetParam();
    SlCommand command;
    std::string reason;
    // Cleared first, so that an EINVAL seen below comes from this call.
    errno = 0;
    const bool ok = slParseCommand(c.line, &command, &reason);
    ASSERT_EQ(ok, c.ok) << c.line << ": " << reason;
    if (!ok) {
        EXPECT_EQ(errno, EINVAL);
        EXPECT_FALSE(reason.empty());
        // A refused line has no command to look at, so neither the verb nor check is used.
        return;
    }
    EXPECT_EQ(command.verb, c.verb);
    c.check(command);
}

INSTANTIATE_TEST_SUITE_P(Lines, SlParse, ::testing::ValuesIn(kParseCases));

TEST(SlParse, AHostileSelectorGetsAShortReason) {
    const std::string line = "SELECT " + std::string(10000, 'Z');
    SlCommand command;
    std::string reason;
    EXPECT_FALSE(slParseCommand(line, &command, &reason));
    // The reason must not repeat the 10000 characters, since it may go back to the client in a
    // reply.
    EXPECT_LT(reason.size(), 80u);
}

} // namespace
