/*
 * Reduces a trace to what a plot of given width can show. For each segment in view, sketchTrace
 * joins the samples as points when they are few for the width and held one by one, and otherwise
 * gathers the minimum and maximum of each pixel column. Both ways widen the one extent that the
 * trace is later scaled by.
 */
#include "vantler/TraceSketch.h"

#include <algorithm>
#include <cmath>

namespace {

// The first sample index at or after time t, held to [0, count].
int64_t indexAtOrAfter(const Segment& s, double t) {
    // With a start at 100 s and 20 samples per second, t = 100.12 gives 2.4 and so index 3. The
    // bounds are tested in double, before a huge value could overflow the integer.
    const double i = std::ceil((t - s.time) * s.samprate);
    if (!(i > 0))
        return 0;
    return i >= double(s.samples.size()) ? s.samples.size() : int64_t(i);
}

void addColumns(const Segment& s, const PlotLayout& layout, TraceSketch* sketch) {
    const int left = layout.plot().left();
    const int width = layout.plot().width();
    const double xFirst = layout.xOf(s.time);
    const double xLast = layout.xOf(s.endTime());
    // Limited before the conversion to int, since a segment may reach far outside a zoomed view.
    const int from = std::max(0, int(std::floor(std::max(xFirst - left, -1.0))));
    const int to = std::min(width - 1, int(std::floor(std::min(xLast - left, double(width)))));
    int64_t begin = indexAtOrAfter(s, layout.timeAt(left + from));
    for (int c = from; c <= to; ++c) {
        const int64_t end = indexAtOrAfter(s, layout.timeAt(left + c + 1));
        const MinMax mm = s.samples.range(begin, end);
        sketch->columns[size_t(c)].add(mm);
        sketch->extent.add(mm);
        // Each column starts where the last one ended, so no sample is skipped or counted twice.
        begin = end;
    }
}

void addPoints(const Segment& s, const PlotLayout& layout, int64_t first, int64_t last,
               TraceSketch* sketch) {
    const SampleVector& values = s.samples.samples();
    std::vector<SketchPoint> run;
    for (int64_t i = first; i < last; ++i) {
        const float v = values[size_t(i)];
        // NaN marks a gap: it closes the current run, and no line is drawn across it.
        if (std::isnan(v)) {
            if (!run.empty())
                sketch->runs.push_back(std::move(run));
            run.clear();
            continue;
        }
        run.push_back({layout.xOf(s.time + double(i) / s.samprate), v});
        sketch->extent.add(v);
    }
    if (!run.empty())
        sketch->runs.push_back(std::move(run));
}

} // namespace

TraceSketch sketchTrace(const Trace& trace, const PlotLayout& layout) {
    TraceSketch sketch;
    sketch.columns.resize(size_t(layout.plot().width()));
    const ViewRange& view = layout.range();
    for (const Segment& s : trace.segments) {
        if (s.samples.size() == 0 || s.endTime() < view.begin || s.time > view.end)
            continue;
        // One sample beyond each edge, so lines run out of the picture instead of stopping short.
        const int64_t first = std::max<int64_t>(indexAtOrAfter(s, view.begin) - 1, 0);
        // last is exclusive, like the end of the loop in addPoints.
        const int64_t last = std::min(indexAtOrAfter(s, view.end) + 1, s.samples.size());
        // A segment summarised above its samples is drawn from its blocks at any zoom.
        if (s.samples.finestLevel() == 0 &&
            double(last - first) <= kSamplesPerColumnForPoints * layout.plot().width())
            addPoints(s, layout, first, last, &sketch);
        else
            addColumns(s, layout, &sketch);
    }
    return sketch;
}
