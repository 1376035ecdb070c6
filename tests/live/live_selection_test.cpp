// The streams a live session follows: the shared table of selector cases against a
// state-of-health list of the shared streams (vantler --live hands its selectors to the session
// as they were typed).
#include "live/LiveSelection.h"
#include "tests/support/StreamCases.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using testsupport::SelectorCase;

// The shared streams as a server lists them: locations of blanks for none.
std::vector<IsiSohEntry> sohList() {
    std::vector<IsiSohEntry> entries;
    for (const testsupport::SelectorStream& s : testsupport::selectorStreams()) {
        IsiSohEntry e{};
        std::strcpy(e.name.sta, s.sta);
        std::strcpy(e.name.chn, s.cha);
        std::strcpy(e.name.loc, *s.loc ? s.loc : "  ");
        e.tols.value = 1609459200.0;
        entries.push_back(e);
    }
    return entries;
}

class LiveSelector : public ::testing::TestWithParam<SelectorCase> {};

TEST_P(LiveSelector, FollowsTheStreamsTheSelectorNames) {
    const SelectorCase& c = GetParam();
    const std::vector<IsiSohEntry> list = sohList();
    std::vector<std::string> followed;
    for (const LiveTarget& t : liveSelectStreams(list.data(), list.size(), {c.text}))
        followed.push_back(t.stream.station + "." + t.stream.channel + "." +
                           (t.stream.location.empty() ? "--" : t.stream.location));
    // The session knows no network: a NET part names the streams whatever it says.
    if (!c.otherNetwork) {
        EXPECT_EQ(followed, testsupport::selectorNames(c.named));
    } else {
        EXPECT_FALSE(followed.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(, LiveSelector, ::testing::ValuesIn(testsupport::selectorCases()),
                         [](const ::testing::TestParamInfo<SelectorCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
