// Civil dates and microseconds since 1970 (UTC, proleptic Gregorian), exact in integers.
// Private to seedlink/.
#ifndef PARVANE_SEEDLINK_SLCALENDAR_H
#define PARVANE_SEEDLINK_SLCALENDAR_H

#include <cstdint>

struct SlCivilTime {
    int year = 1970;
    int month = 1; // 1-12
    int day = 1;   // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int microsecond = 0;
};

// Days from 1970-01-01 to the date (negative before).
int64_t slDaysFromCivil(int year, int month, int day);
// The days in a month of a year.
int slDaysInMonth(int year, int month);
// Microseconds since 1970 of a civil time (fields taken as they are).
int64_t slMicrosecondsOf(const SlCivilTime& t);
// The civil time of microseconds since 1970.
SlCivilTime slCivilOf(int64_t us);

#endif
