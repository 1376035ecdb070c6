// Calendar conversions and the utilAttodt formats.
#include "russian_locale.h"
#include "util/util.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

// The date is day 123 of its year: 31 + 28 + 31 + 30 + 3.
constexpr double kMay2011 = 1304426063.56; // 2011-05-03 12:34:23.56 UTC

struct AttodtCase {
    double t;
    int code;
    const char* expected;
};

class AttodtTest : public ::testing::TestWithParam<AttodtCase> {};

TEST_P(AttodtTest, FormatsWithCallerBuffer) {
    const AttodtCase& c = GetParam();
    char buf[UTIL_ATTODT_BUFLEN];
    EXPECT_STREQ(utilAttodt(c.t, c.code, buf), c.expected);
    // With a null buffer the text comes back in storage the caller does not supply; it must match
    // what the caller's own buffer got.
    EXPECT_STREQ(utilAttodt(c.t, c.code, nullptr), c.expected);
}

// Codes 2 and 8 count elapsed days in years of 365 days, leaving leap days in the remainder:
// kMay2011 is 15097 whole days, which is 41 * 365 + 132, hence 41:132, while the calendar day is
// 123. The same sum for 1999-01-01, 10592 days, gives 29:007. Code 9 writes the year from 2000,
// the day and the hour, so 2011 starts with 11 and 1999 with -01. Code 6 cuts the fraction, so
// 59.9996 stays at 59 there but reads 60.000 under code 0.
INSTANTIATE_TEST_SUITE_P(
    Codes, AttodtTest,
    ::testing::Values(
        AttodtCase{0.0, 0, "1970:001-00:00:00.000"},
        AttodtCase{kMay2011, 0, "2011:123-12:34:23.560"},
        AttodtCase{kMay2011, 1, "May 03, 2011 12:34:23.560"},
        AttodtCase{kMay2011, 2, "41:132-12:34:23.560"},
        AttodtCase{kMay2011, 3, "2011123123423.560"}, AttodtCase{kMay2011, 4, "2011123"},
        AttodtCase{kMay2011, 5, "Tue 05/03/2011"}, AttodtCase{kMay2011, 6, "20110503123423"},
        AttodtCase{kMay2011, 7, "2011 05 03 12 34 23"}, AttodtCase{kMay2011, 8, "132-12:34:23.560"},
        AttodtCase{kMay2011, 9, "1112312"}, AttodtCase{kMay2011, 14, "03 May 2011 (123)"},
        AttodtCase{kMay2011, 15, "12:34:23"}, AttodtCase{90061.5, 8, "001-01:01:01.500"},
        AttodtCase{90061.5, 2, "00:001-01:01:01.500"},
        // A fraction that rounds to a whole second carries instead of printing ".1000".
        AttodtCase{59.9996, 8, "000-00:01:00.000"},
        // Codes from 1000 on count from 1999-01-01.
        AttodtCase{0.0, 1000, "1999:001-00:00:00.000"},
        AttodtCase{0.0, 1002, "29:007-00:00:00.000"},
        AttodtCase{86400.0 * 31, 1001, "Feb 01, 1999 00:00:00.000"},
        AttodtCase{0.0, 1009, "-0100100"},
        // Unsupported codes.
        AttodtCase{kMay2011, 10, "<UNSUPPORTED FORMAT CODE>"},
        AttodtCase{kMay2011, 11, "<UNSUPPORTED FORMAT CODE>"},
        AttodtCase{kMay2011, 13, "<UNSUPPORTED FORMAT CODE>"},
        AttodtCase{kMay2011, 16, "<UNSUPPORTED FORMAT CODE>"},
        AttodtCase{kMay2011, 1016, "<UNSUPPORTED FORMAT CODE>"},
        AttodtCase{kMay2011, -1, "<UNSUPPORTED FORMAT CODE>"},
        // Seconds are rounded but the minute is not carried.
        AttodtCase{59.9996, 0, "1970:001-00:00:60.000"},
        AttodtCase{59.9996, 1, "Jan 01, 1970 00:00:60.000"},
        AttodtCase{59.9996, 3, "1970001000060.000"}, AttodtCase{59.9996, 6, "19700101000059"},
        // Times before 1970 give blanks of each code's width.
        AttodtCase{-1.0, 0, "                     "},
        AttodtCase{-1.0, 1, "                         "}, AttodtCase{-1.0, 3, "                "},
        AttodtCase{-1.0, 4, "       "}, AttodtCase{-1.0, 5, "                "},
        AttodtCase{-1.0, 6, "              "}, AttodtCase{-1.0, 7, "                   "},
        AttodtCase{-1.0, 9, "       "}, AttodtCase{-1.0, 14, "                 "},
        AttodtCase{-1.0, 15, "        "}, AttodtCase{-915148801.0, 1000, "                     "},
        // Durations do not need the calendar.
        AttodtCase{-1.0, 8, "000-00:00:-01.000"},
        // Past the 32-bit limit the calendar goes on.
        AttodtCase{2147483647.0, 0, "2038:019-03:14:07.000"},
        AttodtCase{2147483648.0, 0, "2038:019-03:14:08.000"},
        AttodtCase{2147483648.0, 5, "Tue 01/19/2038"},
        AttodtCase{4102444800.0, 1, "Jan 01, 2100 00:00:00.000"},
        AttodtCase{253402300799.0, 6, "99991231235959"},
        // Years past 9999 do not fit the formats.
        AttodtCase{253402300800.0, 0, "                     "},
        AttodtCase{NAN, 0, "                     "}, AttodtCase{INFINITY, 8, "                "}));

TEST(TimeStringTest, UsesItsOwnBuffer) {
    const char* text = timeString(kMay2011, 0);
    EXPECT_STREQ(text, "2011:123-12:34:23.560");
    // This call would overwrite text with a 1970 date if the two functions shared storage, so the
    // second check of text has to come after it.
    EXPECT_NE(text, utilAttodt(0.0, 0, nullptr));
    EXPECT_STREQ(text, "2011:123-12:34:23.560");
}

struct SplitCase {
    double t;
    int year, doy, hour, minute, second, msec;
};

class TimeSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(TimeSplitTest, SplitsAndRounds) {
    const SplitCase& c = GetParam();
    int f[6] = {-1, -1, -1, -1, -1, -1};
    ASSERT_TRUE(timeSplit(c.t, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]));
    EXPECT_EQ(std::vector<int>(f, f + 6),
              (std::vector<int>{c.year, c.doy, c.hour, c.minute, c.second, c.msec}));
}

// Rounding carries upwards here: 59.9996 becomes minute 1, second 0, where utilAttodt with code 0
// prints second 60. Times before 1970 give no negative field, so -0.25 is the last quarter second
// of 1969, day 365 at 23:59:59.750.
INSTANTIATE_TEST_SUITE_P(
    Times, TimeSplitTest,
    ::testing::Values(SplitCase{0.9996, 1970, 1, 0, 0, 1, 0},
                      SplitCase{kMay2011, 2011, 123, 12, 34, 23, 560},
                      SplitCase{59.9996, 1970, 1, 0, 1, 0, 0}, // carries through the minute
                      SplitCase{0.0005, 1970, 1, 0, 0, 0, 1},  // half up
                      SplitCase{2147483648.25, 2038, 19, 3, 14, 8, 250},
                      SplitCase{951782400.0, 2000, 60, 0, 0, 0, 0}, // 2000-02-29
                      SplitCase{-0.25, 1969, 365, 23, 59, 59, 750}));

TEST(TimeSplitTest, RefusesTimesOutsideTheCalendar) {
    // f starts without values, so the zero checked below has to be written by timeSplit even
    // though it refuses the time.
    int f[6];
    EXPECT_FALSE(timeSplit(1e300, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]));
    EXPECT_FALSE(timeSplit(NAN, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]));
    EXPECT_EQ(f[0], 0);
}

TEST(TimeComposeTest, InvertsTimeSplit) {
    EXPECT_NEAR(timeCompose(2011, 123, 12, 34, 23, 560), kMay2011, 1e-6);
    // Day 0 is taken as day 1 instead of being refused.
    EXPECT_EQ(timeCompose(2011, 0, 1, 2, 3, 0), timeCompose(2011, 1, 1, 2, 3, 0));
    EXPECT_EQ(timeCompose(1970, 1, 0, 0, 0, 0), 0.0);
    EXPECT_EQ(timeCompose(1969, 365, 23, 59, 59, 0), -1.0);
    EXPECT_EQ(timeCompose(2038, 19, 3, 14, 8, 0), 2147483648.0);
    EXPECT_EQ(timeCompose(2100, 1, 0, 0, 0, 0), 4102444800.0);
}

TEST(TimeFieldsTest, RoundTripsThroughEpoch) {
    TimeFields tf{};
    tf.epoch = kMay2011;
    ASSERT_TRUE(timeFieldsFromEpoch(&tf));
    EXPECT_EQ(tf.yyyyddd, 2011123);
    EXPECT_EQ(tf.month, 5);
    EXPECT_EQ(tf.day, 3);
    EXPECT_STREQ(tf.monthName, "May");
    EXPECT_NEAR(tf.second, 23.56f, 1e-5);
    // Clearing epoch shows that the result comes from the calendar fields and not from the value
    // stored before.
    tf.epoch = 0.0;
    EXPECT_NEAR(epochFromTimeFields(&tf), kMay2011, 1e-5);

    tf.epoch = -86400.0 * 365 - 0.5; // 1968-12-31 23:59:59.5 (1969 has 365 days)
    ASSERT_TRUE(timeFieldsFromEpoch(&tf));
    // 1968 is a leap year, so its last day is 366, and yyyyddd is 1968 * 1000 + 366. The half
    // second before midnight must stay in that day rather than round into 1969.
    EXPECT_EQ(tf.yyyyddd, 1968366);
    EXPECT_EQ(tf.hour, 23);
    EXPECT_FLOAT_EQ(tf.second, 59.5f);
}

struct DoyCase {
    int year, doy, month, day;
};

class DayOfYearTest : public ::testing::TestWithParam<DoyCase> {};

TEST_P(DayOfYearTest, ConvertsBothWays) {
    const DoyCase& c = GetParam();
    int month = 0, day = 0;
    ASSERT_TRUE(dayOfYearToMonthDay(c.year, c.doy, &month, &day));
    EXPECT_EQ(month, c.month);
    EXPECT_EQ(day, c.day);
    EXPECT_EQ(monthDayToDayOfYear(c.year, c.month, c.day), c.doy);
}

// Century years are leap years only when 400 divides them: 2000 has a day 366, while in 1900 day
// 60 is already 1 March, as in the common year 2011. In 2012 day 60 is 29 February.
INSTANTIATE_TEST_SUITE_P(Dates, DayOfYearTest,
                         ::testing::Values(DoyCase{2011, 31, 1, 31}, DoyCase{2011, 32, 2, 1},
                                           DoyCase{2012, 60, 2, 29}, DoyCase{2011, 60, 3, 1},
                                           DoyCase{2000, 366, 12, 31}, DoyCase{1900, 365, 12, 31},
                                           DoyCase{1900, 60, 3, 1}, DoyCase{2100, 59, 2, 28}));

TEST(DayOfYearTest, RejectsDaysOutsideTheYear) {
    int month = 0, day = 0;
    EXPECT_FALSE(dayOfYearToMonthDay(2011, 366, &month, &day));
    EXPECT_FALSE(dayOfYearToMonthDay(2011, 0, &month, &day));
    // A refused date gives -1, which is no day of the year; the opposite conversion reports
    // refusal through its bool result.
    EXPECT_EQ(monthDayToDayOfYear(2011, 2, 29), -1);
    EXPECT_EQ(monthDayToDayOfYear(2011, 13, 1), -1);
}

TEST(AttodtThreadTest, CallerBuffersAreIndependent) {
    std::vector<std::thread> threads;
    // Each thread writes only its own element, so the counts need no lock.
    std::vector<int> failures(4, 0);
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([i, &failures] {
            // The threads work on different days, 123 to 126, so text or fields leaking from one
            // to another would differ from the expected values.
            const double t = kMay2011 + i * 86400.0;
            char expected[UTIL_ATTODT_BUFLEN];
            utilAttodt(t, 0, expected);
            for (int n = 0; n < 2000; ++n) {
                char buf[UTIL_ATTODT_BUFLEN];
                int f[6];
                timeSplit(t, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
                if (std::string(utilAttodt(t, 0, buf)) != expected || f[1] != 123 + i) {
                    failures[i]++;
                }
            }
        });
    }
    // The joins must come before failures is read, and before the vector goes away, since
    // destroying a joinable std::thread ends the program.
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

// Durations as the live commands take them: a number of seconds, or with a unit.
TEST(DurationTest, ReadsSecondsAndUnitsAndNothingElse) {
    // For a refused text the 0 in seconds is only filler; the loop expects -1 instead. 10m is 10 *
    // 60 = 600, and 1e400 has the form of a number but lies beyond the range of a double.
    const struct {
        const char* text;
        bool ok;
        double seconds;
    } cases[] = {
        {"90", true, 90},    {"1.5s", true, 1.5}, {"10m", true, 600}, {"2h", true, 7200},
        {"1d", true, 86400}, {"0", true, 0},      {"", false, 0},     {"m", false, 0},
        {"ten", false, 0},   {"-5m", false, 0},   {"5 m", false, 0},  {"5w", false, 0},
        {"inf", false, 0},   {"nan", false, 0},   {"5mm", false, 0},  {"1e400", false, 0},
    };
    for (const auto& c : cases) {
        // Both are set afresh for each text: -1 shows that a refusal leaves the output alone, and
        // errno would otherwise still hold EINVAL from an earlier refusal.
        double seconds = -1;
        errno = 0;
        EXPECT_EQ(utilParseDuration(c.text, &seconds), c.ok) << c.text;
        EXPECT_EQ(seconds, c.ok ? c.seconds : -1) << c.text;
        EXPECT_EQ(errno, c.ok ? 0 : EINVAL) << c.text;
    }
    EXPECT_FALSE(utilParseDuration(nullptr, nullptr));
}

TEST_F(RussianLocaleTest, NumbersKeepTheFullStop) {
    double seconds = 0;
    EXPECT_TRUE(utilParseDuration("1.5m", &seconds));
    EXPECT_EQ(seconds, 90);
    EXPECT_STREQ(utilAttodt(kMay2011, 0, nullptr), "2011:123-12:34:23.560");
    EXPECT_STREQ(utilAttodt(90061.5, 8, nullptr), "001-01:01:01.500");
    char buf[32];
    // Plain std::snprintf writes a comma in this locale, as the fixture checks in SetUp, so this
    // result shows that utilSnprintf does not follow it.
    utilSnprintf(buf, sizeof buf, "%.3f %g", 2.25, 0.5);
    EXPECT_STREQ(buf, "2.250 0.5");
}

} // namespace
