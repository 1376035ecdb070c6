// Stream selectors read and matched by the library every program uses: the shared table of
// selector cases, against streams of a known network and of none.
#include "select/select.h"
#include "tests/support/StreamCases.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using testsupport::SelectorCase;

// The names of the shared streams the selector names, as network `net` holds them.
std::vector<std::string> namedStreams(const StreamSelector& selector, const std::string& net) {
    std::vector<std::string> names;
    for (const testsupport::SelectorStream& s : testsupport::selectorStreams()) {
        if (selectMatches(selector, {net, s.sta, s.cha, s.loc}))
            names.push_back(testsupport::selectorStreamName(s));
    }
    return names;
}

class Selector : public ::testing::TestWithParam<SelectorCase> {};

TEST_P(Selector, ReadsTheTextAndNamesItsStreams) {
    const SelectorCase& c = GetParam();
    StreamSelector s;
    s.sta = "kept";
    errno = 0;
    const bool ok = selectParse(c.text, &s);
    ASSERT_EQ(ok, c.valid);
    if (!ok) {
        EXPECT_EQ(errno, EINVAL);
        EXPECT_EQ(s.sta, "kept");
        return;
    }
    EXPECT_EQ(s.wildcard, c.wildcard);
    EXPECT_EQ(namedStreams(s, testsupport::kSelectorNetwork), testsupport::selectorNames(c.named));
    // Read back from its text, it is the same selector.
    StreamSelector again;
    ASSERT_TRUE(selectParse(selectText(s).c_str(), &again)) << selectText(s);
    EXPECT_EQ(selectText(again), selectText(s));
    EXPECT_EQ(namedStreams(again, testsupport::kSelectorNetwork),
              testsupport::selectorNames(c.named));
}

// A stream whose network is not known is named whatever NET says: as the same selector
// without its NET names it.
TEST_P(Selector, TakesAStreamOfNoKnownNetworkWhateverTheNetwork) {
    const SelectorCase& c = GetParam();
    StreamSelector s;
    if (!selectParse(c.text, &s))
        return;
    StreamSelector anyNetwork = s;
    anyNetwork.net.clear();
    EXPECT_EQ(namedStreams(s, ""), namedStreams(anyNetwork, testsupport::kSelectorNetwork));
    if (!c.otherNetwork) {
        EXPECT_EQ(namedStreams(s, ""), testsupport::selectorNames(c.named));
    }
}

INSTANTIATE_TEST_SUITE_P(, Selector, ::testing::ValuesIn(testsupport::selectorCases()),
                         [](const ::testing::TestParamInfo<SelectorCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Selectors, ShowTheirPartsWithTheLocationTheyName) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {{"PAR1.BHZ", "PAR1.BHZ.--"},
                 {"PAR1.BH?", "PAR1.BH?.*"},
                 {"PAR2.BHZ.10", "PAR2.BHZ.10"},
                 {"xx.PAR1.BHZ.--", "xx.PAR1.BHZ.--"}};
    for (const auto& c : cases) {
        StreamSelector s;
        ASSERT_TRUE(selectParse(c.text, &s)) << c.text;
        EXPECT_EQ(selectText(s), c.shown);
    }
}

TEST(Selectors, MatchCodesWithBlanksAroundThemAndALocationOfBlanksAsNone) {
    StreamSelector s;
    ASSERT_TRUE(selectParse("PAR1.BHZ.--", &s));
    EXPECT_TRUE(selectMatches(s, {"XX ", "PAR1   ", "BHZ", "  "}));
    EXPECT_FALSE(selectMatches(s, {"XX", "PAR1", "BHZ", "00"}));
}

TEST(Selectors, RefuseNullArguments) {
    StreamSelector s;
    errno = 0;
    EXPECT_FALSE(selectParse(nullptr, &s));
    EXPECT_EQ(errno, EINVAL);
    errno = 0;
    EXPECT_FALSE(selectParse("PAR1.BHZ", nullptr));
    EXPECT_EQ(errno, EINVAL);
}

} // namespace
