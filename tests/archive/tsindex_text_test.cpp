// The text forms of the index's columns, under the C locale and a Russian one (whose decimal
// separator is a comma).
#include "archive/TsIndexSection.h"
#include "archive/TsIndexText.h"
#include "tests/output/OutputTestSupport.h"

#include <gtest/gtest.h>

namespace {

class TsIndexTexts : public LocaleTest {};

// The last case lies before 1970: -1 microsecond must go down to the second 23:59:59 of the day
// before with fraction 999999, where division that rounds towards zero would give second 0.
TEST_P(TsIndexTexts, TimesAreUtcWithTheFractionOnlyWhenThereIsOne) {
    const struct {
        int64_t us;
        const char* text;
    } cases[] = {
        {0, "1970-01-01T00:00:00"},
        {1609459200000000, "2021-01-01T00:00:00"},
        {1609459200500000, "2021-01-01T00:00:00.500000"},
        {1609459200000001, "2021-01-01T00:00:00.000001"},
        {1304424000000000, "2011-05-03T12:00:00"},
        {-1, "1969-12-31T23:59:59.999999"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tsIndexTimeText(c.us), c.text) << c.us;
    EXPECT_EQ(tsIndexSecondText(1612325106), "2021-02-03T04:05:06");
}

TEST_P(TsIndexTexts, EpochSecondsHaveSixDecimalsAndReadBack) {
    // In -500000 the whole seconds are zero, so the minus sign cannot come from them; the case
    // catches a text of "0.500000".
    const struct {
        int64_t us;
        const char* text;
    } cases[] = {
        {0, "0.000000"},        {1609459200250000, "1609459200.250000"},
        {-500000, "-0.500000"}, {-1500000, "-1.500000"},
        {1, "0.000001"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tsIndexEpochText(c.us), c.text);
        // Starts at 7, a value no case expects, so a parser that returns true without storing a
        // result fails, for the case 0 too.
        int64_t back = 7;
        EXPECT_TRUE(parseTsIndexEpoch(c.text, &back));
        EXPECT_EQ(back, c.us) << c.text;
    }
    // Digits after the sixth are cut off, not rounded: 12.1234567 reads as 12123456. The comma in
    // "12,5" is refused under both locales.
    const struct {
        const char* text;
        int64_t us; // -1: refused
    } reads[] = {
        {"12", 12000000},
        {"12.5", 12500000},
        {"12.1234567", 12123456},
        {"", -1},
        {"-", -1},
        {"1.2.3", -1},
        {"abc", -1},
        {"1e5", -1},
        {".5", -1},
        {"12.", -1},
        {"12,5", -1},
        {"+1", -1},
        {"99999999999999999999", -1},
    };
    for (const auto& r : reads) {
        // For a refused text the value left in us is not examined, just the return value.
        int64_t us = -1;
        EXPECT_EQ(parseTsIndexEpoch(r.text, &us), r.us >= 0) << r.text;
        if (r.us >= 0) {
            EXPECT_EQ(us, r.us) << r.text;
        }
    }
}

TEST_P(TsIndexTexts, RatesHaveSixSignificantDigits) {
    const struct {
        double rate;
        const char* text;
    } cases[] = {
        {100, "100"},     {0.1, "0.1"},          {40, "40"},      {19.9999, "19.9999"},
        {19.99999, "20"}, {1.0 / 3, "0.333333"}, {1e-5, "1e-05"}, {250000, "250000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tsIndexRateText(c.rate), c.text) << c.rate;
        // The number must equal what its text reads back as, so 19.99999 becomes exactly 20 and
        // the two forms cannot disagree.
        EXPECT_EQ(tsIndexRate(c.rate), QByteArray(c.text).toDouble()) << c.rate;
    }
}

INSTANTIATE_LOCALES(TsIndexTexts);

TEST(TsIndexVersion, ComesFromTheQualityIndicator) {
    EXPECT_EQ(tsIndexVersion('R'), 1);
    EXPECT_EQ(tsIndexVersion('D'), 2);
    EXPECT_EQ(tsIndexVersion('Q'), 3);
    EXPECT_EQ(tsIndexVersion('M'), 4);
    // An indicator outside the four above gives 0, below their versions.
    EXPECT_EQ(tsIndexVersion('X'), 0);
}

} // namespace
