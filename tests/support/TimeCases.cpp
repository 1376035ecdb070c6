/*
 * Supplies one table of time texts, accepted and refused, with the epoch seconds expected of the
 * accepted ones. The expected values are written as offsets from two fixed instants, so relative
 * texts such as "-30m" have one right answer whatever the clock says, provided the test passes
 * kTimeCaseNow as the present.
 */
#include "tests/support/TimeCases.h"

namespace testsupport {

// The fractions used (.25, .5, .125) are exact in binary, so the expected values carry no rounding
// of their own. In the refused rows the 0 only fills the field. "-30" is refused although it is a
// number: a leading minus starts an offset, and an offset needs a unit.
const std::vector<TimeCase>& timeCases() {
    constexpr double jan1 = kTimeCaseJan1;
    constexpr double now = kTimeCaseNow;
    // LeapDay shows the arithmetic: 29 February is day 60 of the 366 of 2020, so it lies 306 + 1 =
    // 307 days before 1 January 2021, and noon adds 43200 seconds.
    constexpr double day = 86400.0;
    static const std::vector<TimeCase> cases = {
        {"EpochSeconds", "1609459200", true, jan1},
        {"EpochFraction", "1609459200.25", true, jan1 + 0.25},
        {"IsoT", "2021-01-01T00:00:00", true, jan1},
        {"IsoZ", "2021-01-01T00:00:00Z", true, jan1},
        {"IsoBlankFraction", "2021-01-01 00:00:30.5", true, jan1 + 30.5},
        {"IsoFractionZ", "2021-01-01T00:00:30.125Z", true, jan1 + 30.125},
        {"IsoMinutes", "2021-01-01T01:02", true, jan1 + 3720},
        {"Date", "2021-01-01", true, jan1},
        {"DateZ", "2021-01-02Z", true, jan1 + day},
        {"LeapDay", "2020-02-29T12:00:00", true, jan1 - 307 * day + 43200},
        {"DayOfYearT", "2021-032T00:00:00", true, jan1 + 31 * day},
        {"DayOfYear", "2021-001", true, jan1},
        {"TimesForm", "2021:001-00:00:00.000", true, jan1},
        {"TimesFormOneMinute", "2021:001-00:01:00.000", true, jan1 + 60},
        {"TimesFormFraction", "2021:002-00:00:01.250", true, jan1 + day + 1.25},
        {"TimesFormZ", "2021:001-00:00:01Z", true, jan1 + 1},
        {"LastDayOfLeapYear", "2020-366T00:00:00", true, jan1 - day},
        {"Now", "now", true, now},
        {"NowMinusHour", "now-1h", true, now - 3600},
        {"NowPlusMinutes", "now+30m", true, now + 1800},
        {"MinusMinutes", "-30m", true, now - 1800},
        {"MinusDays", "-2d", true, now - 2 * day},
        {"NowMinusFraction", "now-1.5h", true, now - 5400},
        {"MinusSeconds", "-45s", true, now - 45},
        // refused
        {"Word", "yesterday", false, 0},
        {"NowMinusNothing", "now-", false, 0},
        {"NowMinusNoUnit", "now-1", false, 0},
        {"MinusNoUnit", "-30", false, 0},
        {"Weeks", "now-1w", false, 0},
        {"PlusWithoutNow", "+1h", false, 0},
        {"NoSuchDate", "2021-02-30T00:00:00", false, 0},
        {"NoLeapDay", "2021-02-29", false, 0},
        {"NoSuchDayOfYear", "2021-366T00:00:00", false, 0},
        {"DayZero", "2021-000", false, 0},
        {"Hour24", "2021:001-24:00:00", false, 0},
        {"Minute60", "2021-01-01T00:60:00", false, 0},
        {"OtherSeparator", "2021-01-01X00:00:00", false, 0},
        {"ShortFields", "2021-1-1", false, 0},
        {"OtherZone", "2021-01-01T00:00:00+01:00", false, 0},
        {"FractionWithoutDigits", "2021-01-01T00:00:00.", false, 0},
        {"TimesFormWithoutSeconds", "2021:001-00:00", false, 0},
        {"DecimalComma", "1609459200,5", false, 0},
        {"Blank", " 1609459200", false, 0},
        {"Empty", "", false, 0},
    };
    return cases;
}

} // namespace testsupport
