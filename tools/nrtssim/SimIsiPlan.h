// Which samples the simulated ISI server sends for a data request, and how it cuts them into
// packets.
//
// Each time-window entry is matched against the catalogue: a field holding '*' or '?' is a
// wildcard pattern ('*' any run of characters, '?' one), any other field names the stream
// exactly, and a location of blanks or an empty one means "no location code". Each matched
// channel becomes one stream whose window holds the samples with beg <= time <= end (times
// rounded to whole microseconds); -2.0 is the oldest sample, -3.0 the newest, -4.0 (forever,
// as an end) the newest too. Packets hold at most a given number of samples and never span a
// gap of the catalogue or a hole put in by a test.
#ifndef PARVANE_TOOLS_NRTSSIM_SIMISIPLAN_H
#define PARVANE_TOOLS_NRTSSIM_SIMISIPLAN_H

#include "tools/nrtssim/SimIsiWire.h"

#include <vector>

namespace nrtssim {

// Samples [first, first + count) of a stream that the server leaves out (a gap it does not
// report). loc "" and "  " both mean no location code.
struct SimIsiHole {
    SimIsiName name;
    int64_t first = 0;
    int64_t count = 0;
};

// One stream being served.
struct SimIsiStream {
    const SimStation* station = nullptr;
    const SimChannel* channel = nullptr;
    int64_t next = 0; // first index not yet sent
    int64_t last = 0; // last index of the window
};

// The streams of the entries, in entry order (an entry that matches several channels gives
// them in catalogue order). Entries whose window holds no index give no stream.
std::vector<SimIsiStream> simIsiPlan(const std::vector<SimIsiTwind>& entries);

// True when some entry asks for data forever (end -4.0).
bool simIsiForever(const std::vector<SimIsiTwind>& entries);

// The next packet of a stream: its first index and sample count (at most maxSamples, no gap or
// hole inside). Advances the stream; false when it has nothing more.
bool simIsiNextPacket(SimIsiStream* stream, int maxSamples, const std::vector<SimIsiHole>& holes,
                      int64_t* first, int* count);

} // namespace nrtssim

#endif
