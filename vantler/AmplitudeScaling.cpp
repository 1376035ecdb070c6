/*
 * Finds a trace's amplitude range without its outliers and converts scalings to and from names.
 * robustExtent goes over the segments twice through inView, first to count the visible samples and
 * then to collect them at a stride that depends on that count.
 */
#include "vantler/AmplitudeScaling.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Sample indexes of s within view, [first, last).
void inView(const Segment& s, const ViewRange& view, int64_t* first, int64_t* last) {
    // Index of the first sample at or after t, limited to 0 and the sample count while still a
    // double, so a far-off time cannot overflow the integer.
    const auto index = [&s](double t) {
        const double i = std::ceil((t - s.time) * s.samprate);
        return i <= 0 ? int64_t(0) : i >= double(s.samples.size()) ? s.samples.size() : int64_t(i);
    };
    *first = index(view.begin);
    *last = std::max(*first, index(view.end + 0.5 / s.samprate));
}

} // namespace

MinMax robustExtent(const Trace& trace, const ViewRange& view) {
    int64_t count = 0;
    for (const Segment& s : trace.segments) {
        int64_t first = 0, last = 0;
        inView(s, view, &first, &last);
        count += last - first;
    }
    // Whole division: 600000 samples give a stride of 2 and about 300000 values, so the limit can
    // be exceeded, but by less than double.
    const int64_t stride = std::max<int64_t>(1, count / kRobustSampleLimit);
    std::vector<float> values;
    values.reserve(size_t(count / stride + trace.segments.size()));
    for (const Segment& s : trace.segments) {
        int64_t first = 0, last = 0;
        inView(s, view, &first, &last);
        const SampleVector& v = s.samples.samples();
        for (int64_t i = first; i < last; i += stride) {
            // NaN has no place in an ordering, which nth_element relies on.
            if (!std::isnan(v[size_t(i)]))
                values.push_back(v[size_t(i)]);
        }
    }
    MinMax extent;
    if (values.empty())
        return extent;
    // 5500 values drop 5 at each end; fewer than 1000 drop none, leaving the plain minimum and
    // maximum.
    const size_t trim = size_t(double(values.size()) * kRobustTrim);
    const auto lo = values.begin() + std::ptrdiff_t(trim);
    const auto hi = values.end() - 1 - std::ptrdiff_t(trim);
    std::nth_element(values.begin(), lo, values.end());
    extent.add(*lo);
    // The first call left nothing smaller than *lo after it, so searching from lo onwards is
    // enough.
    std::nth_element(lo, hi, values.end());
    extent.add(*hi);
    return extent;
}

QString scalingName(Scaling s) {
    switch (s) {
    case Scaling::Robust:
        return QStringLiteral("robust");
    case Scaling::Common:
        return QStringLiteral("common");
    case Scaling::Trace:
        break;
    }
    return QStringLiteral("trace");
}

bool scalingFromName(const QString& name, Scaling* s) {
    // Comparing with scalingName keeps the spellings in one place; *s is unchanged when nothing
    // matches.
    for (Scaling candidate : {Scaling::Trace, Scaling::Robust, Scaling::Common}) {
        if (name == scalingName(candidate)) {
            *s = candidate;
            return true;
        }
    }
    return false;
}
