#ifndef PARVANE_VANTLER_MEASUREMENT_H
#define PARVANE_VANTLER_MEASUREMENT_H

#include "vantler/TraceSet.h"

#include <cstdint>
#include <vector>

// The samples of a trace between two times, summed up. NaN samples are left out.
struct SpanStats {
    int64_t count = 0; // samples measured; the rest is meaningless when 0
    double min = 0.0, max = 0.0;
    double mean = 0.0;
    double rms = 0.0; // the square root of the mean of the squared values

    double peakToPeak() const { return max - min; }
};

// The samples of trace whose times lie in [from, to] (either order), over all its segments.
SpanStats measureSpan(const Trace& trace, double from, double to);

// The samples of segment s whose times lie in [from, to] (from <= to), as doubles, with the
// time of the first in *start; empty when none is in the span.
std::vector<double> segmentSamples(const Segment& s, double from, double to, double* start);

// The samples of the segment of trace with the most samples in [from, to] (either order), as
// doubles, with the time of the first and the segment's rate; empty when none is in the span.
std::vector<double> longestRun(const Trace& trace, double from, double to, double* start,
                               double* rate);

// The sample of a trace nearest to a time: its segment, index there and in the whole trace
// (the samples of earlier segments counted first), time and value.
struct SampleAt {
    bool found = false; // false when the trace holds no sample
    size_t segment = 0;
    int64_t index = 0;      // within its segment
    int64_t traceIndex = 0; // within the trace
    double time = 0.0;
    float value = 0.0f;
};
SampleAt nearestSample(const Trace& trace, double t);

#endif
