// The cases every time option is tested with: parvane-cli's --begin, --end, --since and
// --until, and vantler's --begin and --end read times by utilParseTime (util/util.h). No Qt.
#ifndef PARVANE_TESTS_SUPPORT_TIMECASES_H
#define PARVANE_TESTS_SUPPORT_TIMECASES_H

#include <vector>

namespace testsupport {

// 2021-01-01 00:00:00 UTC.
constexpr double kTimeCaseJan1 = 1609459200.0;
// The "now" of the cases: 2021-01-02 12:00:00 UTC.
constexpr double kTimeCaseNow = kTimeCaseJan1 + 86400.0 + 43200.0;

struct TimeCase {
    const char* name;
    const char* text;
    bool valid;
    double seconds; // epoch seconds, with valid
};

const std::vector<TimeCase>& timeCases();

} // namespace testsupport

#endif
