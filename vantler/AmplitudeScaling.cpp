/*
 * Finds the value range of a trace in view with isolated glitches left out, and turns scalings
 * into names and back. Single samples pass through the fence of robustExtentOf, while segments
 * held as blocks bypass it and join the result at the end. The names are spelled in scalingName
 * alone, and scalingFromName searches them.
 */
#include "vantler/AmplitudeScaling.h"

#include "vantler/RobustFence.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Sample indexes of s within view, [first, last).
void inView(const Segment& s, const ViewRange& view, int64_t* first, int64_t* last) {
    // The first sample at or after t. The end is asked half a sample later, so a sample right at
    // view.end counts: at 100 Hz and 0.25 s, ceil(25.5) = 26 ends the range after sample 25.
    const auto index = [&s](double t) {
        const double i = std::ceil((t - s.time) * s.samprate);
        // Compared while still a double, so a far-off time cannot overflow int64_t.
        return i <= 0 ? int64_t(0) : i >= double(s.samples.size()) ? s.samples.size() : int64_t(i);
    };
    *first = index(view.begin);
    *last = std::max(*first, index(view.end + 0.5 / s.samprate));
}

} // namespace

MinMax robustExtent(const Trace& trace, const ViewRange& view) {
    std::vector<SampleSpan> spans;
    MinMax blocksOnly;
    for (size_t k = 0; k < trace.segments.size(); ++k) {
        const Segment& s = trace.segments[k];
        SampleSpan span{k, 0, 0};
        inView(s, view, &span.begin, &span.end);
        if (s.samples.finestLevel() > 0)
            blocksOnly.add(s.samples.range(span.begin, span.end));
        else if (span.end > span.begin)
            spans.push_back(span);
    }
    const auto& segments = trace.segments;
    MinMax extent = robustExtentOf(
        spans,
        [&segments](const SampleSpan& s, int64_t i) {
            return segments[s.source].samples.samples()[size_t(i)];
        },
        [&segments](const SampleSpan& s, const MinMax& fence) {
            return segments[s.source].samples.rangeWithin(s.begin, s.end, fence);
        });
    // Added after the fence, so blocks neither shift it nor are cut by it.
    extent.add(blocksOnly);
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
    for (Scaling candidate : {Scaling::Trace, Scaling::Robust, Scaling::Common}) {
        if (name == scalingName(candidate)) {
            *s = candidate;
            return true;
        }
    }
    return false;
}
