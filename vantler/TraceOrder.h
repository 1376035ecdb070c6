#ifndef PARVANE_VANTLER_TRACEORDER_H
#define PARVANE_VANTLER_TRACEORDER_H

#include "vantler/TraceSet.h"

// Puts the traces in order of station, then location code, then channel code (the order the
// bands and the channel list show them in); traces equal in all three keep their order.
void sortTraces(TraceSet* set);

#endif
