// Which columns of a live trace are taken for glitches when it is scaled.
#include "vantler/live/IsolatedSpikes.h"

#include <gtest/gtest.h>

namespace {

// Runs isolatedSpikes over short lists of column heights and compares the flags, one for each
// column: a column towering over its neighbours is flagged, even at either end, while one exactly
// eight times as high is not, and two tall columns side by side clear each other.
struct SpikesCase {
    const char* name;
    std::vector<double> reach;
    std::vector<bool> spikes;
};

// A vector of bool built from a count alone is all false, so those cases expect no spike.
const SpikesCase kSpikes[] = {
    {"OneAmongQuietColumns", {1, 1, 50, 1, 1}, {false, false, true, false, false}},
    {"AtEitherEnd", {50, 1, 1, 60}, {true, false, false, true}},
    {"FromAFlatTrace", {0, 0, 3, 0}, {false, false, true, false}},
    {"TheWavesOfAnEventRiseOverColumns", {1, 2, 8, 40, 200, 90, 30, 4}, std::vector<bool>(8)},
    {"TwoSideBySideAreNoGlitch", {1, 50, 60, 1}, std::vector<bool>(4)},
    {"EightTimesIsNotEnough", {1, 8, 1}, std::vector<bool>(3)},
    {"ALoneColumn", {1000}, {false}},
    {"Nothing", {}, {}},
};

class IsolatedSpikes : public ::testing::TestWithParam<SpikesCase> {};

TEST_P(IsolatedSpikes, AreThoseThatStandAlone) {
    EXPECT_EQ(isolatedSpikes(GetParam().reach), GetParam().spikes);
}

INSTANTIATE_TEST_SUITE_P(Cases, IsolatedSpikes, ::testing::ValuesIn(kSpikes),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
