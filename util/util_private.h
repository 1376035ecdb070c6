// Internals shared by the sources of the support library.
#pragma once

#include <cstdint>

namespace util_detail {

// First and one-past-last epoch second of the supported calendar range (years 1 to 9999).
constexpr int64_t kFirstEpochSecond = -62135596800LL; // 0001-01-01 00:00:00
constexpr int64_t kEndEpochSecond = 253402300800LL;   // 10000-01-01 00:00:00

extern const char* const kMonthNames[12];
extern const char* const kWeekdayNames[7];

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar (negative before).
int64_t daysFromCivil(int64_t year, int month, int day);

bool isLeapYear(int64_t year);
int monthLength(int64_t year, int month);

// A whole second split into calendar fields.
struct CivilTime {
    int year;
    int month;   // 1-12
    int day;     // 1-31
    int doy;     // 1-366
    int weekday; // 0 = Sunday
    int hour;
    int minute;
    int second;
};

// Splits whole epoch seconds; false when the time is outside years 1 to 9999.
bool civilFromEpochSeconds(int64_t seconds, CivilTime* out);

} // namespace util_detail
