// The one matcher of wildcard patterns over codes, which the window's mask and filter and
// parvane-cli's selectors share.
#include "catalogue/CodeGlob.h"

#include <gtest/gtest.h>

namespace {

struct GlobCase {
    const char* pattern;
    const char* code;
    bool matches;
};

const GlobCase kGlobCases[] = {
    {"BHZ", "BHZ", true},
    {"bhz", "BHZ", true}, // case ignored both ways
    {"BHZ", "bhz", true},
    {"BH", "BHZ", false}, // the whole code must match
    {"BHZ", "BH", false},
    {"", "", true},
    {"", "BHZ", false},
    {"*", "", true},
    {"*", "BHZ", true},
    {"*Z", "BHZ", true},
    {"*Z", "BHN", false},
    {"B*", "B", true},
    {"*H*", "BHZ", true},
    {"**Z", "BHZ", true},
    {"B*H*Z", "BXHXXZ", true},
    {"B*H*Z", "BXHXXN", false},
    {"?", "", false},
    {"?HZ", "BHZ", true},
    {"??", "BHZ", false},
    {"???", "BHZ", true},
    {"[BL]HZ", "LHZ", true},
    {"[bl]HZ", "BHZ", true},
    {"[BL]HZ", "HHZ", false},
    {"[!B]HZ", "BHZ", false}, // a negated set: what the window got wrong
    {"[!B]HZ", "bHZ", false},
    {"[!B]HZ", "HHZ", true},
    {"[!B]HZ", "!HZ", true}, // "!" first negates; it is no member
    {"[!BL]?Z", "SHZ", true},
    {"[A-C]HZ", "BHZ", true},
    {"[a-c]HZ", "BHZ", true},
    {"[A-C]HZ", "DHZ", false},
    {"[!A-C]HZ", "DHZ", true},
    {"[0-9][0-9]", "00", true},
    {"[0-9][0-9]", "0A", false},
    {"[-Z]HZ", "-HZ", true}, // "-" first or last stands for itself
    {"[Z-]HZ", "-HZ", true},
    {"[]]", "]", true}, // "]" first is a member
    {"[!]]", "A", true},
    {"[!]]", "]", false},
    {"[BHZ", "[BHZ", true}, // an unclosed "[" stands for itself
    {"[BHZ", "BHZ", false},
    {"*[!Z]", "BHN", true},
    {"*[!Z]", "BHZ", false},
    {"PAR?", "PAR12", false},
    {"*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
};

TEST(CodeGlob, MatchesTheWholeCodeByGlobRulesIgnoringCase) {
    for (const GlobCase& c : kGlobCases)
        EXPECT_EQ(globMatches(QString::fromLatin1(c.pattern), QString::fromLatin1(c.code)),
                  c.matches)
            << c.pattern << " against " << c.code;
}

TEST(CodeGlob, TellsWildcardsAndUnclosedSets) {
    const struct {
        const char* text;
        bool wildcard;
        bool wellFormed;
    } cases[] = {{"BHZ", false, true},   {"BH?", true, true},   {"*", true, true},
                 {"[BL]HZ", true, true}, {"[BHZ", true, false}, {"[!]", true, false},
                 {"[]", true, false},    {"]HZ", false, true},  {"[]]HZ", true, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(globHasWildcard(QString::fromLatin1(c.text)), c.wildcard) << c.text;
        EXPECT_EQ(globWellFormed(QString::fromLatin1(c.text)), c.wellFormed) << c.text;
    }
}

} // namespace
