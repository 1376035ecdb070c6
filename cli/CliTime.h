// Times as parvane-cli prints them. (Times on its command line are read by utilParseTime,
// util/util.h, as every program reads them.)
#pragma once

#include <QString>

#include <cstdint>

// A time in microseconds since 1970 as parvane-cli prints it for scripts and people alike:
// "2011-05-03T12:34:23.500000Z" (UTC, always six decimals, independent of the locale).
QString cliUtcTime(int64_t us);
