#include "vantler/Measurement.h"

#include <algorithm>
#include <cmath>
#include <utility>

SpanStats measureSpan(const Trace& trace, double from, double to) {
    if (from > to)
        std::swap(from, to);
    SpanStats stats;
    double sum = 0.0, squares = 0.0;
    for (const Segment& s : trace.segments) {
        const int64_t n = s.samples.size();
        const int64_t first =
            std::max<int64_t>(0, int64_t(std::ceil((from - s.time) * s.samprate)));
        const int64_t last =
            std::min<int64_t>(n - 1, int64_t(std::floor((to - s.time) * s.samprate)));
        const SampleVector& v = s.samples.samples();
        for (int64_t i = first; i <= last; ++i) {
            const double x = v[size_t(i)];
            if (std::isnan(x))
                continue;
            stats.min = stats.count == 0 ? x : std::min(stats.min, x);
            stats.max = stats.count == 0 ? x : std::max(stats.max, x);
            sum += x;
            squares += x * x;
            ++stats.count;
        }
    }
    if (stats.count > 0) {
        stats.mean = sum / double(stats.count);
        stats.rms = std::sqrt(squares / double(stats.count));
    }
    return stats;
}

SampleAt nearestSample(const Trace& trace, double t) {
    SampleAt best;
    double bestDistance = 0.0;
    int64_t before = 0;
    for (size_t k = 0; k < trace.segments.size(); ++k) {
        const Segment& s = trace.segments[k];
        const int64_t n = s.samples.size();
        if (n > 0) {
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
