// Tick steps and labels of the UTC time axis, and the zoom and pan arithmetic of the view.
#include "VantlerTestSupport.h"

#include "vantler/TimeAxis.h"
#include "vantler/ViewRange.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the ticks and labels of the time axis, then how ViewRange changes its span. An AxisCase
// pairs a span in seconds with the step tickStep must choose for 1000 pixels at a spacing of 90;
// the Axis test then asks timeTicks for the same span, begun 0.3 of a step later. The ViewRange
// tests apply zoom, select and pan to a 100 s range and compare its ends.
struct AxisCase {
    double span;
    double step;
    const char* firstLabel; // of the first tick from kT0 + 0.3 step
};

// The steps are round values at or above span * 90 / 1000: 600 s needs at least 54 s and gets 60,
// 3600 s needs 324 and gets 600.
const AxisCase kAxes[] = {
    {0.5, 0.05, "00:00:00.050"},
    {10.0, 1.0, "00:00:01"},
    {600.0, 60.0, "00:01"},
    {3600.0, 600.0, "00:10"},
    {86400.0, 10800.0, "03:00"},
    {30 * 86400.0, 5 * 86400.0, ""},
    {3000 * 86400.0, 500 * 86400.0, ""},
};

class Axis : public ::testing::TestWithParam<AxisCase> {};

TEST_P(Axis, PicksAReadableStepAndLabelsTicksOnItsMultiples) {
    const AxisCase& c = GetParam();
    constexpr double kWidth = 1000.0, kSpacing = 90.0;
    EXPECT_DOUBLE_EQ(tickStep(kT0, kT0 + c.span, kWidth, kSpacing), c.step);
    const double begin = kT0 + 0.3 * c.step;
    const auto ticks = timeTicks(begin, begin + c.span, kWidth, kSpacing);
    ASSERT_GE(ticks.size(), 2u);
    EXPECT_LE(double(ticks.size()), kWidth / kSpacing + 1);
    for (const TimeTick& t : ticks) {
        EXPECT_GE(t.time, begin);
        EXPECT_LE(t.time, begin + c.span);
        EXPECT_NEAR(t.time, std::round(t.time / c.step) * c.step, 1e-4);
    }
    // An empty firstLabel selects the date check: ten characters, as in 2021-01-01.
    if (*c.firstLabel)
        EXPECT_EQ(ticks.front().label, QLatin1String(c.firstLabel));
    else // day steps are labelled with the date
        EXPECT_EQ(ticks.front().label.size(), 10) << qPrintable(ticks.front().label);
}

INSTANTIATE_TEST_SUITE_P(Spans, Axis, ::testing::ValuesIn(kAxes));

TEST(TimeAxis, MidnightIsLabelledWithTheDate) {
    const auto ticks = timeTicks(kT0 - 7200, kT0 + 7200, 1000, 90);
    bool found = false;
    for (const TimeTick& t : ticks)
        found |= t.time == kT0 && t.label == QLatin1String("2021-01-01");
    EXPECT_TRUE(found);
}

TEST(TimeAxis, SpansWithoutRoomGiveNoTicks) {
    EXPECT_TRUE(timeTicks(kT0, kT0, 1000, 90).empty());
    EXPECT_TRUE(timeTicks(kT0, std::nan(""), 1000, 90).empty());
    // Times too large for a step to change them still end.
    EXPECT_LE(timeTicks(1e300, 1e300 * 1.0000001, 1000, 90).size(), 1001u);
}

TEST(ViewRange, ZoomKeepsTheAnchorAndStaysWithinBounds) {
    const ViewRange whole{kT0, kT0 + 100};
    ViewRange r = whole;
    r.zoom(0.5, kT0 + 80, whole);
    EXPECT_DOUBLE_EQ(r.span(), 50);
    EXPECT_DOUBLE_EQ((kT0 + 80 - r.begin) / r.span(), 0.8);
    // Halving 50 s reaches the floor of 0.001 s in 16 rounds, and doubling from there reaches the
    // cap, 100 times the whole span or 10000 s, in 24. Further rounds must not pass either limit.
    for (int i = 0; i < 200; ++i)
        r.zoom(0.5, kT0 + 80, whole);
    EXPECT_NEAR(r.span(), 0.001, 1e-6);
    EXPECT_LE(r.begin, kT0 + 80);
    EXPECT_GE(r.end, kT0 + 80);
    for (int i = 0; i < 200; ++i)
        r.zoom(2.0, kT0 + 80, whole);
    EXPECT_NEAR(r.span(), 100 * whole.span(), 1e-3);
}

TEST(ViewRange, SelectShowsTheSpanInEitherOrderAndPanMoves) {
    const ViewRange whole{kT0, kT0 + 100};
    ViewRange r = whole;
    r.select(kT0 + 70, kT0 + 20, whole);
    EXPECT_DOUBLE_EQ(r.begin, kT0 + 20);
    EXPECT_DOUBLE_EQ(r.end, kT0 + 70);
    r.pan(-5);
    EXPECT_DOUBLE_EQ(r.begin, kT0 + 15);
    EXPECT_DOUBLE_EQ(r.span(), 50);
}

} // namespace
