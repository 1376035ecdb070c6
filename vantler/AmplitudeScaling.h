#ifndef PARVANE_VANTLER_AMPLITUDESCALING_H
#define PARVANE_VANTLER_AMPLITUDESCALING_H

#include "vantler/MinMaxPyramid.h"
#include "vantler/TraceSet.h"
#include "vantler/ViewRange.h"

#include <QString>

// How the traces' values are fitted to their bands.
enum class Scaling {
    Trace,  // each trace from its smallest to its largest value in view
    Robust, // each trace without its isolated glitches (vantler/RobustFence.h; glitches clipped)
    Common  // all traces shown on one scale: the smallest and largest value of any of them
};

// The extent robust scaling gives the samples of trace in view (robustExtentOf over its
// segments); a segment held only as blocks (MinMaxPyramid::finestLevel() > 0) gives all its
// range. Empty when no sample is in view.
MinMax robustExtent(const Trace& trace, const ViewRange& view);

// "trace", "robust", "common": the names on the command line and in the settings.
QString scalingName(Scaling s);
// The scaling of a name; false when it names none.
bool scalingFromName(const QString& name, Scaling* s);

#endif
