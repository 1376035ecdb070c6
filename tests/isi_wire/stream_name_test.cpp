// Stream names: parsing, construction, wire form, specifier expansion and matching.
#include "isi/isi.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Owns copies of the three name parts, so it stays valid after the library's structure or list is
// gone.
struct Name {
    std::string sta, chn, loc;
};

// Leaves out chnloc, which parsing does not fill. Tests that care about it check it separately.
Name fieldsOf(const IsiStreamName& n) {
    return {n.sta, n.chn, n.loc};
}

// Used by EXPECT_EQ on single names and, through std::vector, on whole expansions.
bool operator==(const Name& a, const Name& b) {
    return a.sta == b.sta && a.chn == b.chn && a.loc == b.loc;
}

// Lets the test framework print names on failure. The quotes make a location of two blanks
// distinguishable from an empty one.
std::ostream& operator<<(std::ostream& os, const Name& n) {
    return os << "'" << n.sta << "'.'" << n.chn << "'.'" << n.loc << "'";
}

// expected is read only when ok is true, so refused texts leave it empty.
struct ParseCase {
    const char* text;
    bool ok;
    Name expected;
};

// Any of the delimiters splits, and runs of them count as one. Parts are cut to 7, 3 and 2
// characters, a fourth part is dropped, and a missing location becomes two blanks. Fewer than two
// parts is an error, so "*" alone is not a wildcard for everything.
const ParseCase parses[] = {
    {"KIV.BHZ", true, {"KIV", "BHZ", "  "}},
    {"KIV.BHZ.00", true, {"KIV", "BHZ", "00"}},
    {"KIV:BHZ,00", true, {"KIV", "BHZ", "00"}},
    {"KIV;BHZ/00", true, {"KIV", "BHZ", "00"}},
    {"KIV\\BHZ", true, {"KIV", "BHZ", "  "}},
    {"..KIV..BHZ..", true, {"KIV", "BHZ", "  "}},
    {"A.B.C.D", true, {"A", "B", "C"}},
    {"STATIONS.BHZZ.000", true, {"STATION", "BHZ", "00"}},
    {"*.*.*", true, {"*", "*", "*"}},
    {"KIV", false, {}},
    {"*", false, {}},
    {"", false, {}},
    {"...", false, {}},
};

class Parse : public testing::TestWithParam<ParseCase> {};

TEST_P(Parse, SplitsAtDelimiters) {
    const ParseCase& c = GetParam();
    // Zeroed because parsing leaves chnloc alone. Without this the check on it below would read
    // indeterminate bytes.
    IsiStreamName name{};
    errno = 0;
    ASSERT_EQ(isiParseStreamName(c.text, &name), c.ok) << c.text;
    if (c.ok) {
        EXPECT_EQ(fieldsOf(name), c.expected);
        EXPECT_STREQ(name.chnloc, "") << "chnloc is left as the caller zeroed it";
    } else {
        EXPECT_EQ(errno, EINVAL);
    }
}

INSTANTIATE_TEST_SUITE_P(IsiStreamName, Parse, testing::ValuesIn(parses));

TEST(IsiStreamName, ParseRefusesNullArguments) {
    IsiStreamName name{};
    EXPECT_FALSE(isiParseStreamName(nullptr, &name));
    EXPECT_FALSE(isiParseStreamName("KIV.BHZ", nullptr));
}

// loc may be null, which is not the same as an empty text. chnloc is the joined form expected next
// to the three separate fields.
struct MakeCase {
    const char *sta, *chn, *loc;
    Name expected;
    const char* chnloc;
};

// A five-character channel such as "BHZ00" is split into channel and location when loc is null or
// two blanks. A null location is stored as two blanks, whereas "" stays empty, and neither adds
// anything to chnloc.
const MakeCase makes[] = {
    {"KIV", "BHZ", "00", {"KIV", "BHZ", "00"}, "BHZ00"},
    {"KIV", "BHZ00", nullptr, {"KIV", "BHZ", "00"}, "BHZ00"},
    {"KIV", "BHZ00", "  ", {"KIV", "BHZ", "00"}, "BHZ00"},
    {"KIV", "BHZ", "  ", {"KIV", "BHZ", "  "}, "BHZ"},
    {"KIV", "BHZ", nullptr, {"KIV", "BHZ", "  "}, "BHZ"},
    {"TOOLONGSTA", "BHZZZZ", "0000", {"TOOLONG", "BHZ", "00"}, "BHZ00"},
    {"KIV", "BHZ", "", {"KIV", "BHZ", ""}, "BHZ"},
    // A location given wins over one carried in the channel name.
    {"KIV", "BHZ10", "01", {"KIV", "BHZ", "01"}, "BHZ01"},
    // Only exactly two blanks mean no location.
    {"KIV", "BHZ", "   ", {"KIV", "BHZ", "  "}, "BHZ  "},
    {"KIV", "BHZ", " 0", {"KIV", "BHZ", " 0"}, "BHZ 0"},
    // Without a location a channel of four or six characters keeps up to five in chnloc.
    {"KIV", "BHZZ", nullptr, {"KIV", "BHZ", "  "}, "BHZZ"},
    {"KIV", "BHZ10X", nullptr, {"KIV", "BHZ", "  "}, "BHZ10"},
};

TEST(IsiStreamName, MakeFillsEveryField) {
    for (const MakeCase& c : makes) {
        IsiStreamName name;
        // Starts with no terminator anywhere, so a field that is skipped or left unterminated
        // shows up as trailing x characters.
        std::memset(&name, 'x', sizeof(name));
        isiMakeStreamName(c.sta, c.chn, c.loc, &name);
        EXPECT_EQ(fieldsOf(name), c.expected) << c.sta << " " << c.chn;
        EXPECT_STREQ(name.chnloc, c.chnloc) << c.sta << " " << c.chn;
    }
}

// The first two calls each lack one required text, and a partial write would show in the zeroed
// name. The third has no destination and only has to return.
TEST(IsiStreamName, MakeWithNullTextsChangesNothing) {
    IsiStreamName name{};
    isiMakeStreamName(nullptr, "BHZ", "00", &name);
    isiMakeStreamName("KIV", nullptr, "00", &name);
    isiMakeStreamName("KIV", "BHZ", "00", nullptr);
    EXPECT_EQ(fieldsOf(name), (Name{"", "", ""}));
}

TEST(IsiStreamName, PacksTwelveZeroFilledBytes) {
    IsiStreamName name{};
    isiMakeStreamName("KIV", "BHZ", "00", &name);
    // One byte longer than the wire form. The 0xEE placed there must survive, which shows that
    // packing writes exactly 12 bytes.
    uint8_t buf[ISI_STREAM_NAME_LEN + 1];
    buf[ISI_STREAM_NAME_LEN] = 0xEE;
    ASSERT_EQ(isiPackStreamName(buf, &name), ISI_STREAM_NAME_LEN);
    // Fields are 7, 3 and 2 bytes wide with zeros filling the unused part. A full field has no
    // terminator, so "BHZ" runs straight into "00".
    const uint8_t expected[] = {'K', 'I', 'V', 0, 0, 0, 0, 'B', 'H', 'Z', '0', '0'};
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + 12), std::vector<uint8_t>(expected, expected + 12));
    EXPECT_EQ(buf[ISI_STREAM_NAME_LEN], 0xEE);
}

// The station fills all seven bytes and is followed at once by the channel, so treating it as a C
// string would yield "ABCDEFGLHZ". A location of zero bytes is read as empty, not as two blanks.
TEST(IsiStreamName, UnpacksFullWidthFieldsWithoutReadingOn) {
    const uint8_t wire[] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'L', 'H', 'Z', 0, 0};
    IsiStreamName name{};
    ASSERT_EQ(isiUnpackStreamName(wire, sizeof(wire), &name), ISI_STREAM_NAME_LEN);
    EXPECT_STREQ(name.sta, "ABCDEFG");
    EXPECT_STREQ(name.chn, "LHZ");
    EXPECT_STREQ(name.loc, "");
    EXPECT_STREQ(name.chnloc, "LHZ");
}

TEST(IsiStreamName, UnpackRoundTripsAndRefusesShortInput) {
    IsiStreamName in{};
    isiMakeStreamName("KIV", "BHZ", "10", &in);
    uint8_t buf[ISI_STREAM_NAME_LEN];
    isiPackStreamName(buf, &in);
    IsiStreamName out{};
    ASSERT_EQ(isiUnpackStreamName(buf, sizeof(buf), &out), ISI_STREAM_NAME_LEN);
    EXPECT_TRUE(isiStreamNameMatch(&in, &out));
    // chnloc is not part of the 12 wire bytes and is rebuilt from channel and location on
    // unpacking.
    EXPECT_STREQ(out.chnloc, "BHZ10");
    errno = 0;
    // Eleven bytes, one fewer than a name needs, although the buffer itself is complete.
    EXPECT_EQ(isiUnpackStreamName(buf, sizeof(buf) - 1, &out), -1);
    EXPECT_EQ(errno, EBADMSG);
}

// Collects the expansion as plain values. A failed expansion and an empty list both come back as
// an empty vector, so the test for bad tokens calls the library directly.
std::vector<Name> expand(const char* specifier) {
    LinkedList* list = isiExpandStreamNameSpecifier(specifier);
    std::vector<Name> names;
    if (list == nullptr)
        return names;
    EXPECT_EQ(list->count == 0, list->array == nullptr) << "the array view is built";
    for (size_t i = 0; i < list->count; ++i)
        names.push_back(fieldsOf(*static_cast<IsiStreamName*>(list->array[i])));
    // The names were copied into strings above, so nothing refers to the list once it is
    // destroyed.
    listDestroy(list);
    return names;
}

TEST(IsiStreamNameSpecifier, NullMeansEveryStream) {
    EXPECT_EQ(expand(nullptr), (std::vector<Name>{{"*", "*", "*"}}));
}

// A leading, doubled or trailing plus yields an empty token that is ignored, not an error. The
// order of the names is kept.
TEST(IsiStreamNameSpecifier, PlusSeparatesNamesAndEmptyTokensAreSkipped) {
    EXPECT_EQ(expand("+KIV.BHZ.00+ABC.LHZ"),
              (std::vector<Name>{{"KIV", "BHZ", "00"}, {"ABC", "LHZ", "  "}}));
    EXPECT_EQ(expand("KIV.BHZ++KIV.BHN+"),
              (std::vector<Name>{{"KIV", "BHZ", "  "}, {"KIV", "BHN", "  "}}));
}

TEST(IsiStreamNameSpecifier, BadTokenFailsTheWholeExpansion) {
    // "KIV" and "ABC" lack a channel. The bad token is tried last, alone and in the middle, so
    // good names before or after it never produce a partial list.
    for (const char* bad : {"KIV.BHZ.00+KIV", "KIV", "KIV.BHZ+ABC+KIV.LHZ"}) {
        errno = 0;
        EXPECT_EQ(isiExpandStreamNameSpecifier(bad), nullptr) << bad;
        EXPECT_EQ(errno, EINVAL) << bad;
    }
}

// Compares the three separate fields literally. b is rebuilt before each variation except the
// chnloc one, which changes a single byte of the joined text.
TEST(IsiStreamName, MatchComparesStationChannelAndLocation) {
    IsiStreamName a{}, b{};
    isiMakeStreamName("KIV", "BHZ", "00", &a);
    // Built from a five-character channel, yet equal to a, because making the name splits off the
    // location.
    isiMakeStreamName("KIV", "BHZ00", nullptr, &b);
    EXPECT_TRUE(isiStreamNameMatch(&a, &b));
    b.chnloc[0] = 'X';
    EXPECT_TRUE(isiStreamNameMatch(&a, &b)) << "chnloc is ignored";
    isiMakeStreamName("KIV", "BHZ", "10", &b);
    EXPECT_FALSE(isiStreamNameMatch(&a, &b));
    isiMakeStreamName("KIV", "bhz", "00", &b);
    EXPECT_FALSE(isiStreamNameMatch(&a, &b)) << "case-sensitive";
    // A "*" is an ordinary character to this function, so names taken from an expanded specifier
    // cannot be used here as patterns.
    isiMakeStreamName("*", "BHZ", "00", &b);
    EXPECT_FALSE(isiStreamNameMatch(&a, &b)) << "no wildcard";
    EXPECT_FALSE(isiStreamNameMatch(&a, nullptr));
}

} // namespace
