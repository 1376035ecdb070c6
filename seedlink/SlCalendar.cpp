/*
 * Converts between civil dates and a signed count of microseconds since 1970, using integer
 * arithmetic throughout. Both directions count years from March, which puts the leap day at the
 * end of a year, and both round down so that dates before 1970 work as well.
 */
#include "seedlink/SlCalendar.h"

namespace {

constexpr int64_t kUsPerDay = 86400LL * 1000000LL;

// Plain division rounds toward zero; this rounds down, so floorDiv(-1, 400) is -1 and the
// remainder stays non-negative.
int64_t floorDiv(int64_t a, int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

// The days-from-civil algorithm over 400-year eras of 146097 days.
int64_t slDaysFromCivil(int year, int month, int day) {
    const int64_t y = int64_t(year) - (month <= 2 ? 1 : 0);
    const int64_t era = floorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    // March is month 0 and February 11. For 2000-03-01 era is 5 and doe 0, giving 730485 - 719468
    // = 11017.
    const int64_t mp = (month + 9) % 12;
    const int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

int slDaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[(month - 1) % 12];
}

int64_t slMicrosecondsOf(const SlCivilTime& t) {
    const int64_t seconds = int64_t(t.hour) * 3600 + int64_t(t.minute) * 60 + t.second;
    return slDaysFromCivil(t.year, t.month, t.day) * kUsPerDay + seconds * 1000000 + t.microsecond;
}

SlCivilTime slCivilOf(int64_t us) {
    // For us = -1 days is -1 and rest 86399999999, which is 1969-12-31 23:59:59.999999.
    const int64_t days = floorDiv(us, kUsPerDay);
    int64_t rest = us - days * kUsPerDay;
    const int64_t z = days + 719468;
    const int64_t era = floorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    SlCivilTime t;
    t.day = int(doy - (153 * mp + 2) / 5 + 1);
    t.month = int(mp < 10 ? mp + 3 : mp - 9);
    t.year = int(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
    t.hour = int(rest / 3600000000LL);
    rest %= 3600000000LL;
    t.minute = int(rest / 60000000LL);
    rest %= 60000000LL;
    t.second = int(rest / 1000000);
    t.microsecond = int(rest % 1000000);
    return t;
}
