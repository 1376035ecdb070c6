// Times as people give them on command lines: the shared table of time cases, which every time
// option of every program reads through utilParseTime, also under a locale with a decimal comma.
#include "russian_locale.h"
#include "tests/support/TimeCases.h"
#include "util/util.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using testsupport::TimeCase;

void expectRead(const TimeCase& c) {
    double t = -1;
    errno = 0;
    const bool ok = utilParseTime(c.text, testsupport::kTimeCaseNow, &t);
    ASSERT_EQ(ok, c.valid) << c.text << " read as " << t;
    if (ok) {
        EXPECT_NEAR(t, c.seconds, 1e-6) << c.text;
    } else {
        EXPECT_EQ(t, -1) << c.text; // left as it was
        EXPECT_EQ(errno, EINVAL);
    }
}

class TimeText : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeText, IsReadOrRefused) {
    expectRead(GetParam());
}

INSTANTIATE_TEST_SUITE_P(, TimeText, ::testing::ValuesIn(testsupport::timeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RussianLocaleTest, TimesAreReadWithAFullStopWhateverTheLocale) {
    for (const TimeCase& c : testsupport::timeCases())
        expectRead(c);
}

TEST(TimeTexts, RefuseNullArguments) {
    double t = 0;
    errno = 0;
    EXPECT_FALSE(utilParseTime(nullptr, 0, &t));
    EXPECT_EQ(errno, EINVAL);
    EXPECT_FALSE(utilParseTime("now", 0, nullptr));
}

} // namespace
