#ifndef PARVANE_VANTLER_LIVE_ISOLATEDSPIKES_H
#define PARVANE_VANTLER_LIVE_ISOLATEDSPIKES_H

#include "vantler/TraceSketch.h"

#include <algorithm>
#include <vector>

// How many times as far as each neighbour a column (or sample) must reach from the trace's
// centre to be taken for a spike.
constexpr double kSpikeRatio = 8.0;

// Marks the isolated spikes in a run of reaches (how far each column or sample of a trace, in
// time order, goes from the trace's centre): those that reach more than kSpikeRatio times as
// far as each neighbour. A glitch of one sample stands alone however often it comes; the waves
// of an event rise and fall over several columns and are never marked.
std::vector<bool> isolatedSpikes(const std::vector<double>& reach);

// The middle of a sketch's values: the median of its columns' midpoints and of its samples.
float sketchCentre(const TraceSketch& sketch);

// Calls use(lo, hi) for each column of the sketch (lo = hi for a sample) that is not an
// isolated spike about centre.
template <typename Use> void forEachSteadyValue(const TraceSketch& sketch, float centre, Use use) {
    const auto reachOf = [centre](float lo, float hi) {
        return double(std::max(hi - centre, centre - lo));
    };
    std::vector<double> reach;
    std::vector<const MinMax*> columns;
    for (const MinMax& c : sketch.columns) {
        if (!c.empty()) {
            columns.push_back(&c);
            reach.push_back(reachOf(c.min, c.max));
        }
    }
    std::vector<bool> spikes = isolatedSpikes(reach);
    for (size_t i = 0; i < columns.size(); ++i) {
        if (!spikes[i])
            use(columns[i]->min, columns[i]->max);
    }
    for (const auto& run : sketch.runs) {
        reach.clear();
        for (const SketchPoint& p : run)
            reach.push_back(reachOf(p.value, p.value));
        spikes = isolatedSpikes(reach);
        for (size_t i = 0; i < run.size(); ++i) {
            if (!spikes[i])
                use(run[i].value, run[i].value);
        }
    }
}

#endif
