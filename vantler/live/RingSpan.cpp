/*
 * Prices a candidate span by summing the bytes of every stream's ring, and bisects a ladder of
 * shorter spans when `keep` is over budget.
 */
#include "vantler/live/RingSpan.h"

#include "vantler/live/LiveRing.h"

#include <cmath>

namespace {

constexpr double kRungRatio = 15.0 / 16.0;
// The lowest rung: keep times 1e-31, rings of a sample for any span kept.
constexpr int kLowestRung = 1100;

int64_t bytesAt(double span, const std::vector<double>& intervals, int64_t most) {
    int64_t sum = 0;
    for (const double interval : intervals)
        sum += LiveRing::bytesFor(ringSamplesFor(span, interval, most));
    return sum;
}

double rung(double keep, int k) {
    return keep * std::pow(kRungRatio, k);
}

} // namespace

int64_t ringSamplesFor(double seconds, double interval, int64_t most) {
    // Both ends count: 10 s at 0.25 s is 40 intervals, so 41 samples.
    const double wanted = std::ceil(seconds / interval) + 1;
    // Negated so that NaN, as from 0 / 0, also gives one sample.
    if (!(wanted >= 1))
        return 1;
    return wanted < double(most) ? int64_t(wanted) : most;
}

double spanWithin(int64_t budget, const std::vector<double>& intervals, double keep, int64_t most) {
    if (bytesAt(keep, intervals, most) <= budget)
        return keep;
    if (bytesAt(rung(keep, kLowestRung), intervals, most) > budget)
        return 0;
    // Rung `over` always exceeds the budget and rung `fits` never does, so once adjacent, `fits`
    // is the longest that fits.
    int over = 0, fits = kLowestRung;
    while (fits - over > 1) {
        const int mid = (over + fits) / 2;
        (bytesAt(rung(keep, mid), intervals, most) <= budget ? fits : over) = mid;
    }
    return rung(keep, fits);
}
