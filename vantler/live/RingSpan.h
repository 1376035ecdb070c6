#ifndef PARVANE_VANTLER_LIVE_RINGSPAN_H
#define PARVANE_VANTLER_LIVE_RINGSPAN_H

#include <cstdint>
#include <vector>

// How long the rings of live streams are when they share a memory budget.

// The samples a ring holds to keep `seconds` of samples `interval` apart, both ends included:
// at least one, at most `most`.
int64_t ringSamplesFor(double seconds, double interval, int64_t most);

// The span every ring keeps when rings of streams with these sample intervals (each of `most`
// samples at most) share `budget` bytes once full: `keep` when it fits, else the longest rung
// of a ladder down from keep, each rung a 16th shorter than the one above, that fits (so at
// least 15/16 of the longest span that fits). The ladder spares the rings: a stream arriving
// shortens them only when the span drops a rung, not by a little every time. 0 when not even a
// sample each fits.
double spanWithin(int64_t budget, const std::vector<double>& intervals, double keep, int64_t most);

#endif
