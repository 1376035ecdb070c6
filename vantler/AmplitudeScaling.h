#ifndef PARVANE_VANTLER_AMPLITUDESCALING_H
#define PARVANE_VANTLER_AMPLITUDESCALING_H

#include "vantler/MinMaxPyramid.h"
#include "vantler/TraceSet.h"
#include "vantler/ViewRange.h"

#include <QString>

// How the traces' values are fitted to their bands.
enum class Scaling {
    Trace,  // each trace from its smallest to its largest value in view
    Robust, // each trace without its top and bottom 0.1 % of values in view (spikes clipped)
    Common  // all traces shown on one scale: the smallest and largest value of any of them
};

// The share of values left out at each end by robust scaling.
constexpr double kRobustTrim = 0.001;

// The values of trace in view from the kRobustTrim to the 1 - kRobustTrim quantile; read from
// at most about kRobustSampleLimit samples taken at an even stride where more are in view.
// Empty when no sample is in view.
MinMax robustExtent(const Trace& trace, const ViewRange& view);
constexpr int64_t kRobustSampleLimit = 1 << 18;

// "trace", "robust", "common": the names on the command line and in the settings.
QString scalingName(Scaling s);
// The scaling of a name; false when it names none.
bool scalingFromName(const QString& name, Scaling* s);

#endif
