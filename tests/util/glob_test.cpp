// The one matcher of code patterns, which the stream selectors, the ISI client's wildcard
// requests and the desktop window's mask and filter share: the shared table of cases.
#include "tests/support/CaseName.h"
#include "tests/support/StreamCases.h"
#include "util/util.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using testsupport::CodePatternCase;

class CodePattern : public ::testing::TestWithParam<CodePatternCase> {};

TEST_P(CodePattern, MatchesTheWholeCodeIgnoringCase) {
    const CodePatternCase& c = GetParam();
    EXPECT_EQ(utilGlobMatch(c.pattern, c.code), c.matches) << c.pattern << " against " << c.code;
}

// Test names within a suite must be unique. The row's index keeps them so even where two rows
// reduce to the same name, but a row inserted in the table renames the tests after it.
INSTANTIATE_TEST_SUITE_P(, CodePattern, ::testing::ValuesIn(testsupport::codePatternCases()),
                         [](const ::testing::TestParamInfo<CodePatternCase>& info) {
                             return testsupport::caseName(std::string(info.param.pattern) + "_" +
                                                          info.param.code) +
                                    "_" + std::to_string(info.index);
                         });

// A "]" directly after "[" or "[!" is a member and closes nothing, so "[]" and "[!]" are unclosed
// while "[]]HZ" is a whole set. An unclosed "[" still counts as a wildcard, although utilGlobMatch
// takes it literally; callers that want to refuse such a pattern have to ask utilGlobWellFormed.
TEST(CodePatterns, TellWildcardsAndUnclosedSets) {
    const struct {
        const char* text;
        bool wildcard;
        bool wellFormed;
    } cases[] = {{"BHZ", false, true},   {"BH?", true, true},   {"*", true, true},
                 {"[BL]HZ", true, true}, {"[BHZ", true, false}, {"[!]", true, false},
                 {"[]", true, false},    {"]HZ", false, true},  {"[]]HZ", true, true},
                 {"[!", true, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(utilGlobHasWildcard(c.text), c.wildcard) << c.text;
        EXPECT_EQ(utilGlobWellFormed(c.text), c.wellFormed) << c.text;
    }
}

TEST(CodePatterns, RefuseNullTexts) {
    // Cleared before each checked call, so that EINVAL must come from that call.
    errno = 0;
    EXPECT_FALSE(utilGlobMatch(nullptr, "BHZ"));
    EXPECT_EQ(errno, EINVAL);
    errno = 0;
    EXPECT_FALSE(utilGlobMatch("*", nullptr));
    EXPECT_EQ(errno, EINVAL);
    EXPECT_FALSE(utilGlobHasWildcard(nullptr));
    EXPECT_FALSE(utilGlobWellFormed(nullptr));
}

} // namespace
