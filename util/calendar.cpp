// Calendar arithmetic: epoch seconds to and from year, day of year, month and day.
// Day counts are 64-bit (days-from-civil arithmetic), so the calendar has no 2038 limit.
#include "util.h"
#include "util_private.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

namespace util_detail {

// Indexed by month minus 1. Each name is three letters plus a terminator, which
// timeFieldsFromEpoch() relies on when it copies exactly 4 bytes.
const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Index 0 is Sunday, matching the weekday computed in civilFromEpochSeconds().
const char* const kWeekdayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

bool isLeapYear(int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12: it indexes the table unchecked, so callers test it first.
int monthLength(int64_t year, int month) {
    static const int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kLengths[month - 1];
}

// Days since 1970-01-01. Years are counted from March, so the leap day falls at the end of a year
// and needs no special case. For 1970-01-01 the shifted year is 1969, era 4, yoe 369, doyMar 306
// and doe 135080, and 4 * 146097 + 135080 - 719468 gives 0.
int64_t daysFromCivil(int64_t year, int month, int day) {
    year -= month <= 2;
    // An era is 400 years, or 146097 days. Division truncates toward zero, so negative years are
    // shifted by 399 first to round down and keep yoe within 0 to 399.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yoe = year - era * 400;
    const int64_t doyMar = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doyMar;
    return era * 146097 + doe - 719468;
}

// Year, month and day of a day count since 1970-01-01.
static void civilFromDays(int64_t days, int64_t* year, int* month, int* day) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    // The quotients take out the leap days gathered so far, so that dividing by 365 cannot run
    // into the next year. For doe 135080 this is (135080 - 92 + 3 - 0) / 365 = 369.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doyMar = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months from March: 0 is March, 10 January, 11 February. The last two belong to the next
    // calendar year, hence the 1 added to the year below.
    const int64_t mp = (5 * doyMar + 2) / 153;
    *day = static_cast<int>(doyMar - (153 * mp + 2) / 5 + 1);
    *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *year = yoe + era * 400 + (*month <= 2);
}

// Division rounding down, where plain division rounds toward zero. Second -1 gives day -1, leaving
// 86399 seconds, which is 23:59:59 of 1969-12-31.
static int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Accepts the half-open range from kFirstEpochSecond to kEndEpochSecond; outside it `out` stays
// untouched.
bool civilFromEpochSeconds(int64_t seconds, CivilTime* out) {
    if (seconds < kFirstEpochSecond || seconds >= kEndEpochSecond) {
        errno = EINVAL;
        return false;
    }
    const int64_t days = floorDiv(seconds, 86400);
    const int64_t rest = seconds - days * 86400;
    int64_t year = 0;
    civilFromDays(days, &year, &out->month, &out->day);
    out->year = static_cast<int>(year);
    out->doy = static_cast<int>(days - daysFromCivil(year, 1, 1) + 1);
    // The remainder of a negative count is negative, so 7 is added and the remainder taken again:
    // day -5 gives -1, then 6, a Saturday.
    out->weekday = static_cast<int>(((days + 4) % 7 + 7) % 7); // 1970-01-01 was a Thursday
    out->hour = static_cast<int>(rest / 3600);
    out->minute = static_cast<int>(rest % 3600 / 60);
    out->second = static_cast<int>(rest % 60);
    return true;
}

} // namespace util_detail

using namespace util_detail;

bool utilPlausibleDataTime(double t) {
    constexpr double kEarliest = 0.0;        // 1970-01-01
    constexpr double kLatest = 7258118400.0; // 2200-01-01
    return std::isfinite(t) && t >= kEarliest && t < kLatest;
}

// A number with an optional unit s, m, h or d: "90" is 90 seconds, "1.5h" is 5400. `*seconds` is
// written only on success.
bool utilParseDuration(const char* text, double* seconds) {
    static const char units[] = "smhd";
    static const double factors[] = {1, 60, 3600, 86400};
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    // The length test also keeps strchr() from being given the terminator, which it would find in
    // `units`.
    const char* unit = length > 0 ? std::strchr(units, text[length - 1]) : nullptr;
    const char* end = text + length - (unit != nullptr ? 1 : 0);
    double value = 0;
    const std::from_chars_result read = std::from_chars(text, end, value);
    if (length == 0 || read.ec != std::errc() || read.ptr != end || !std::isfinite(value) ||
        !(value >= 0)) {
        errno = EINVAL;
        return false;
    }
    *seconds = value * (unit != nullptr ? factors[unit - units] : 1);
    return true;
}

// The outputs are zeroed first, so they read as zeros after a failure. The negated range test also
// turns away NaN.
bool timeSplit(double t, int* year, int* doy, int* hour, int* minute, int* second, int* msec) {
    *year = *doy = *hour = *minute = *second = *msec = 0;
    if (!(t >= static_cast<double>(kFirstEpochSecond) &&
          t < static_cast<double>(kEndEpochSecond))) {
        errno = EINVAL;
        return false;
    }
    // Before 1970 the whole second is taken downward so that the milliseconds stay positive;
    // from 1970 on this is the same as truncating.
    double whole = std::floor(t);
    int ms = static_cast<int>(std::floor((t - whole) * 1000.0 + 0.5));
    // Rounding can reach a full second: a fraction of .9996 gives 1000 ms, which becomes the next
    // second with 0 ms.
    if (ms >= 1000) {
        whole += 1.0;
        ms = 0;
    }
    CivilTime ct;
    // The carry may have moved `whole` onto the end of the range, so this can still fail after the
    // first check.
    if (!civilFromEpochSeconds(static_cast<int64_t>(whole), &ct)) {
        return false;
    }
    *year = ct.year;
    *doy = ct.doy;
    *hour = ct.hour;
    *minute = ct.minute;
    *second = ct.second;
    *msec = ms;
    return true;
}

// Day 0 is taken as day 1. The time parts are not range-checked but simply added up, so hour 24
// lands on the next midnight.
double timeCompose(int year, int doy, int hour, int minute, int second, int msec) {
    TimeFields tf{};
    tf.yyyyddd = static_cast<long>(year) * 1000 + (doy == 0 ? 1 : doy);
    tf.hour = hour;
    tf.minute = minute;
    tf.second = static_cast<float>(second + msec / 1000.0);
    return epochFromTimeFields(&tf);
}

bool dayOfYearToMonthDay(int year, int doy, int* month, int* day) {
    if (doy < 1 || doy > (isLeapYear(year) ? 366 : 365)) {
        errno = EINVAL;
        return false;
    }
    // Takes off whole months until the rest fits. Day 60 leaves 29 after January: February 29 in
    // 2024, but March 1 in 2023. The check above guarantees that the loop stops by December.
    int m = 1;
    while (doy > monthLength(year, m)) {
        doy -= monthLength(year, m);
        ++m;
    }
    *month = m;
    *day = doy;
    return true;
}

int monthDayToDayOfYear(int year, int month, int day) {
    if (month < 1 || month > 12 || day < 1 || day > monthLength(year, month)) {
        errno = EINVAL;
        return -1;
    }
    int doy = day;
    for (int m = 1; m < month; ++m) {
        doy += monthLength(year, m);
    }
    return doy;
}

// Reads only `epoch` and fills in the other fields from it; on failure they keep their values.
bool timeFieldsFromEpoch(TimeFields* tf) {
    const double t = tf->epoch;
    if (!(t >= static_cast<double>(kFirstEpochSecond) &&
          t < static_cast<double>(kEndEpochSecond))) {
        errno = EINVAL;
        return false;
    }
    int64_t days = static_cast<int64_t>(t / 86400.0);
    double rest = t - static_cast<double>(days) * 86400.0;
    tf->hour = tf->minute = 0;
    tf->second = 0.0f;
    if (rest != 0.0) {
        // The cast truncated toward zero, so a time before 1970 leaves a negative rest. For t =
        // -1, day 0 with rest -1 becomes day -1 with rest 86399.
        if (rest < 0.0) {
            days -= 1;
            rest += 86400.0;
            if (rest >= 86400.0) { // a tiny negative rest rounds up to a whole day
                days += 1;
                rest = 0.0;
            }
        }
        tf->hour = static_cast<int>(rest / 3600.0);
        rest -= tf->hour * 3600.0;
        tf->minute = static_cast<int>(rest / 60.0);
        tf->second = static_cast<float>(rest - tf->minute * 60.0);
    }
    int64_t year = 0;
    civilFromDays(days, &year, &tf->month, &tf->day);
    tf->year = static_cast<int>(year);
    tf->doy = static_cast<int>(days - daysFromCivil(year, 1, 1) + 1);
    tf->yyyyddd = static_cast<long>(tf->year) * 1000 + tf->doy;
    std::memcpy(tf->monthName, kMonthNames[tf->month - 1], 4);
    return true;
}

// Uses only `yyyyddd` and the time of day; year, month, day and doy are ignored. 1970001 at
// midnight gives 0. The result is also stored in `epoch`.
double epochFromTimeFields(TimeFields* tf) {
    const long year = tf->yyyyddd / 1000;
    const long doy = tf->yyyyddd % 1000;
    const int64_t days = daysFromCivil(year, 1, 1) + doy - 1;
    tf->epoch = static_cast<double>(days) * 86400.0 + tf->hour * 3600.0 + tf->minute * 60.0 +
                static_cast<double>(tf->second);
    return tf->epoch;
}
