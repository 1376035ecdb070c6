/*
 * Picks samples out of a trace by time, for copying, statistics or a lookup. The span functions
 * share indexesIn(), which turns a time span into an index range per segment, so gaps between
 * segments add nothing.
 */
#include "vantler/Measurement.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The sample indexes of s whose times lie in [from, to]: [*first, *last], empty when last < first.
void indexesIn(const Segment& s, double from, double to, int64_t* first, int64_t* last) {
    // At time 100 and 10 samples per second, the span 100.25 to 100.61 gives ceil(2.5) = 3 and
    // floor(6.1) = 6. An empty segment gives last = -1 at most, hence an empty range.
    const int64_t n = s.samples.size();
    *first = std::max<int64_t>(0, int64_t(std::ceil((from - s.time) * s.samprate)));
    *last = std::min<int64_t>(n - 1, int64_t(std::floor((to - s.time) * s.samprate)));
}

} // namespace

std::vector<double> segmentSamples(const Segment& s, double from, double to, double* start) {
    int64_t first = 0, last = 0;
    indexesIn(s, from, to, &first, &last);
    // *start is left unset when nothing lies in the span.
    if (last < first)
        return {};
    *start = s.time + double(first) / s.samprate;
    const SampleVector& v = s.samples.samples();
    return std::vector<double>(v.begin() + first, v.begin() + last + 1);
}

std::vector<double> longestRun(const Trace& trace, double from, double to, double* start,
                               double* rate) {
    if (from > to)
        std::swap(from, to);
    const Segment* best = nullptr;
    int64_t most = 0;
    for (const Segment& s : trace.segments) {
        int64_t first = 0, last = 0;
        indexesIn(s, from, to, &first, &last);
        // Strictly more, so the earlier segment wins a tie and one without samples in the span is
        // never chosen.
        if (last - first + 1 > most) {
            best = &s;
            most = last - first + 1;
        }
    }
    if (!best)
        return {};
    *rate = best->samprate;
    return segmentSamples(*best, from, to, start);
}

SpanStats measureSpan(const Trace& trace, double from, double to) {
    if (from > to)
        std::swap(from, to);
    SpanStats stats;
    double sum = 0.0, squares = 0.0;
    for (const Segment& s : trace.segments) {
        int64_t first = 0, last = 0;
        indexesIn(s, from, to, &first, &last);
        const SampleVector& v = s.samples.samples();
        for (int64_t i = first; i <= last; ++i) {
            const double x = v[size_t(i)];
            if (std::isnan(x))
                continue;
            // The first counted value sets both extremes, as comparing with an initial value could
            // let that value win.
            stats.min = stats.count == 0 ? x : std::min(stats.min, x);
            stats.max = stats.count == 0 ? x : std::max(stats.max, x);
            sum += x;
            squares += x * x;
            ++stats.count;
        }
    }
    if (stats.count > 0) {
        stats.mean = sum / double(stats.count);
        // Taken about zero, not about the mean: samples 3 and 5 give mean 4 and RMS sqrt(17),
        // about 4.12.
        stats.rms = std::sqrt(squares / double(stats.count));
    }
    return stats;
}

SampleAt nearestSample(const Trace& trace, double t) {
    SampleAt best;
    double bestDistance = 0.0;
    // Samples in the segments already passed: after one of 100 samples, index 7 of the next is
    // number 107 in the trace.
    int64_t before = 0;
    for (size_t k = 0; k < trace.segments.size(); ++k) {
        const Segment& s = trace.segments[k];
        const int64_t n = s.samples.size();
        if (n > 0) {
            // Clamped while still a double, so a time far outside the segment becomes its first or
            // last sample. Needs n > 0, or the limits would be reversed.
            const double i = std::clamp(std::round((t - s.time) * s.samprate), 0.0, double(n - 1));
            const double time = s.time + i / s.samprate;
            const double distance = std::abs(time - t);
            if (!best.found || distance < bestDistance) {
                best = {
                    true, k, int64_t(i), before + int64_t(i), time, s.samples.samples()[size_t(i)]};
                bestDistance = distance;
            }
        }
        before += n;
    }
    return best;
}
