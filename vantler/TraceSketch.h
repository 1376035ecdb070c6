#ifndef PARVANE_VANTLER_TRACESKETCH_H
#define PARVANE_VANTLER_TRACESKETCH_H

#include "vantler/MinMaxPyramid.h"
#include "vantler/PlotLayout.h"
#include "vantler/TraceSet.h"

#include <algorithm>
#include <cstddef>
#include <vector>

// A sample drawn on its own: its exact x and its value.
struct SketchPoint {
    double x;
    float value;
};

// What one trace shows in a plot, before amplitudes are scaled to pixel rows. Where the view
// holds many samples per pixel column, each column gets the min/max of the samples that fall
// in it (from the summary, never sample by sample); where it holds few, the samples themselves
// are kept as runs of points to be joined. Columns without a sample stay empty, so a gap in
// the data stays a gap on screen.
struct TraceSketch {
    std::vector<MinMax> columns;                // one per pixel column of the plot
    std::vector<std::vector<SketchPoint>> runs; // runs of consecutive drawable samples
    MinMax extent;                              // of all samples in view: the amplitude scale
};

// A segment is drawn sample by sample when it has at most this many samples per pixel column
// in view.
constexpr double kSamplesPerColumnForPoints = 2.0;

TraceSketch sketchTrace(const Trace& trace, const PlotLayout& layout);

// Calls draw(column, lo, hi) for each column that holds samples, its span reaching over to the
// previous column's, so that a steep trace stays one line.
template <typename Draw> void forEachJoinedColumn(const TraceSketch& sketch, Draw draw) {
    const MinMax* previous = nullptr;
    for (size_t c = 0; c < sketch.columns.size(); ++c) {
        const MinMax& mm = sketch.columns[c];
        if (mm.empty()) {
            previous = nullptr;
            continue;
        }
        float lo = mm.min, hi = mm.max;
        if (previous) {
            lo = std::min(lo, previous->max);
            hi = std::max(hi, previous->min);
        }
        draw(c, lo, hi);
        previous = &mm;
    }
}

#endif
