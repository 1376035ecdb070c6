// Reading the times people give on command lines: epoch seconds, calendar and day-of-year
// dates with times of day, and times relative to now.
#include "util.h"
#include "util_private.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

using namespace util_detail;

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads exactly `count` digits at *p as a number and moves *p past them.
bool fixedDigits(const char** p, int count, int* value) {
    int v = 0;
    for (int i = 0; i < count; ++i) {
        if (!isDigit((*p)[i]))
            return false;
        v = v * 10 + ((*p)[i] - '0');
    }
    *value = v;
    *p += count;
    return true;
}

bool take(const char** p, char c) {
    if (**p != c)
        return false;
    ++*p;
    return true;
}

// Reads a decimal number of digits with an optional fraction ("12", "1.5") at *p, at most
// maxWhole digits before the point, and moves *p past it.
bool decimal(const char** p, int maxWhole, double* value) {
    const char* at = *p;
    while (isDigit(*at))
        ++at;
    const long whole = at - *p;
    if (whole < 1 || whole > maxWhole)
        return false;
    if (*at == '.') {
        const char* fraction = ++at;
        while (isDigit(*at))
            ++at;
        if (at == fraction)
            return false;
    }
    if (std::from_chars(*p, at, *value).ec != std::errc())
        return false;
    *p = at;
    return true;
}

bool parseEpoch(const char* text, double* seconds) {
    const char* p = text;
    return decimal(&p, 12, seconds) && *p == '\0';
}

// now, now+N, now-N or -N, N a number with the unit s, m, h or d.
bool parseRelative(const char* text, double now, double* seconds) {
    const char* p = text;
    const bool fromNow = std::strncmp(p, "now", 3) == 0;
    p += fromNow ? 3 : 0;
    if (fromNow && *p == '\0') {
        *seconds = now;
        return true;
    }
    const char sign = *p;
    if ((sign != '-' && !(fromNow && sign == '+')))
        return false;
    ++p;
    static const char units[] = "smhd";
    static const double unitSeconds[] = {1, 60, 3600, 86400};
    double amount = 0;
    if (!decimal(&p, 12, &amount) || *p == '\0' || std::strchr(units, *p) == nullptr ||
        p[1] != '\0')
        return false;
    const double offset = amount * unitSeconds[std::strchr(units, *p) - units];
    *seconds = sign == '+' ? now + offset : now - offset;
    return true;
}

// HH:MM[:SS[.fff]] into seconds of the day; false for a time of day that does not exist.
bool timeOfDay(const char** p, bool needSeconds, double* seconds) {
    int hour = 0, minute = 0, second = 0;
    if (!fixedDigits(p, 2, &hour) || !take(p, ':') || !fixedDigits(p, 2, &minute))
        return false;
    double fraction = 0;
    if (take(p, ':')) {
        if (!fixedDigits(p, 2, &second))
            return false;
        if (**p == '.') {
            const char* start = *p;
            ++*p;
            if (!isDigit(**p))
                return false;
            while (isDigit(**p))
                ++*p;
            std::from_chars(start + 1, *p, fraction); // digits only: cannot fail
            fraction /= std::pow(10.0, double(*p - start - 1));
        }
    } else if (needSeconds) {
        return false;
    }
    if (hour > 23 || minute > 59 || second > 59)
        return false;
    *seconds = hour * 3600.0 + minute * 60.0 + second + fraction;
    return true;
}

// The epoch seconds of midnight of a day of the year (1 to 365 or 366) of a year.
bool dayOfYearMidnight(int year, int doy, double* seconds) {
    if (doy < 1 || doy > (isLeapYear(year) ? 366 : 365))
        return false;
    *seconds = double(daysFromCivil(year, 1, 1) + doy - 1) * 86400.0;
    return true;
}

// YYYY-MM-DD or YYYY-DDD at *p, as midnight in epoch seconds.
bool calendarDate(const char** p, double* seconds) {
    int year = 0, month = 0, day = 0;
    if (!fixedDigits(p, 4, &year) || !take(p, '-'))
        return false;
    const char* after = *p;
    int doy = 0;
    if (fixedDigits(&after, 3, &doy) && !isDigit(*after) && *after != '-') {
        *p = after;
        return dayOfYearMidnight(year, doy, seconds);
    }
    if (!fixedDigits(p, 2, &month) || !take(p, '-') || !fixedDigits(p, 2, &day) || month < 1 ||
        month > 12 || day < 1 || day > monthLength(year, month))
        return false;
    *seconds = double(daysFromCivil(year, month, day)) * 86400.0;
    return true;
}

// A date, then optionally "T" or a blank and a time of day, then optionally "Z".
bool parseCalendar(const char* text, double* seconds) {
    const char* p = text;
    double midnight = 0;
    double day = 0;
    if (!calendarDate(&p, &midnight))
        return false;
    if ((*p == 'T' || *p == ' ') && !(++p, timeOfDay(&p, false, &day)))
        return false;
    take(&p, 'Z');
    if (*p != '\0')
        return false;
    *seconds = midnight + day;
    return true;
}

// YYYY:DDD-HH:MM:SS[.fff], the form utilAttodt code 0 writes; optionally "Z".
bool parseDayOfYearForm(const char* text, double* seconds) {
    const char* p = text;
    int year = 0, doy = 0;
    double midnight = 0;
    double day = 0;
    if (!fixedDigits(&p, 4, &year) || !take(&p, ':') || !fixedDigits(&p, 3, &doy) ||
        !take(&p, '-') || !timeOfDay(&p, true, &day) || !dayOfYearMidnight(year, doy, &midnight))
        return false;
    take(&p, 'Z');
    if (*p != '\0')
        return false;
    *seconds = midnight + day;
    return true;
}

} // namespace

bool utilParseTime(const char* text, double now, double* seconds) {
    double t = 0;
    if (text == nullptr || seconds == nullptr ||
        !(parseEpoch(text, &t) || parseRelative(text, now, &t) || parseCalendar(text, &t) ||
          parseDayOfYearForm(text, &t)) ||
        !std::isfinite(t)) {
        errno = EINVAL;
        return false;
    }
    *seconds = t;
    return true;
}
