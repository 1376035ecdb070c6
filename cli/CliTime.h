// Times on the parvane-cli command line.
#pragma once

#include <QString>

#include <cstdint>

// A time given on the command line, in seconds since 1970 (UTC):
//   epoch seconds               1304426063, 1304426063.5
//   a calendar date and time    2011-05-03T12:34:23, 2011-05-03 12:34:23.5, 2011-05-03T12:34
//   a date alone                2011-05-03 (midnight)
//   a day of the year           2011-123T12:34:23, 2011-123
//   the form 'times' prints     2011:123-12:34:23.000
//   relative to now             now, now-1h, now+30m, -30m, -2d (units s, m, h, d)
// A trailing "Z" is allowed after a date or time. False for anything else, or a date or time of
// day that does not exist.
bool parseCliTime(const QString& text, double now, double* seconds);

// A time in microseconds since 1970 as parvane-cli prints it for scripts and people alike:
// "2011-05-03T12:34:23.500000Z" (UTC, always six decimals, independent of the locale).
QString cliUtcTime(int64_t us);
