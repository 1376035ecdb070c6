/*
 * Finds single values that tower over their neighbours, and the median level of a sketch; together
 * they let a trace be measured about its middle without its glitches.
 */
#include "vantler/live/IsolatedSpikes.h"

#include <algorithm>

std::vector<bool> isolatedSpikes(const std::vector<double>& reach) {
    std::vector<bool> spikes(reach.size(), false);
    for (size_t i = 0; i < reach.size(); ++i) {
        const double before = i > 0 ? reach[i - 1] : -1.0;
        const double after = i + 1 < reach.size() ? reach[i + 1] : -1.0;
        // A missing neighbour counts as -1, so an end value is judged by its one neighbour.
        // Reaches 1, 20, 2 mark the 20, as 20 > 8 * 2; with 3 in place of 2 they don't.
        const double neighbours = std::max(before, after);
        // A lone value has no neighbour to stand out from.
        spikes[i] = neighbours >= 0 && reach[i] > kSpikeRatio * neighbours;
    }
    return spikes;
}

float sketchCentre(const TraceSketch& sketch) {
    std::vector<float> mids;
    for (const MinMax& c : sketch.columns) {
        if (!c.empty())
            mids.push_back(0.5f * (c.min + c.max));
    }
    for (const auto& run : sketch.runs) {
        for (const SketchPoint& p : run)
            mids.push_back(p.value);
    }
    if (mids.empty())
        return 0.0f;
    // An even count takes the upper of the two middle values.
    std::nth_element(mids.begin(), mids.begin() + std::ptrdiff_t(mids.size() / 2), mids.end());
    return mids[mids.size() / 2];
}
