// Which samples the simulated ISI server sends for a data request, and how it cuts them into
// packets.
//
// Each time-window entry is matched against the stations served (SimCatalogue.h): a field holding
// '*' or '?' is a wildcard pattern ('*' any run of characters, '?' one), any other field names the
// stream exactly, and a location of blanks or an empty one means "no location code". Each matched
// channel becomes one stream whose window holds the samples with beg <= time <= end (times
// rounded to whole microseconds); -2.0 is the oldest sample, -3.0 the newest, -4.0 (forever,
// as an end) the newest too. Packets hold at most a given number of samples and never span a
// gap of the catalogue or a hole put in by a test.
#ifndef PARVANE_TOOLS_NRTSSIM_SIMISIPLAN_H
#define PARVANE_TOOLS_NRTSSIM_SIMISIPLAN_H

#include "tools/nrtssim/SimIsiWire.h"
#include "tools/nrtssim/SimLive.h"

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

// The streams of the entries over the stations, in entry order (an entry that matches several
// channels gives them in the stations' order). Entries whose window holds no index give no
// stream. The streams point into the stations.
std::vector<SimIsiStream> simIsiPlan(const std::vector<SimStation>& stations,
                                     const std::vector<SimIsiTwind>& entries);

// True when some entry asks for data forever (end -4.0).
bool simIsiForever(const std::vector<SimIsiTwind>& entries);

// The next packet of a stream: its first index and sample count (at most maxSamples, no gap or
// hole inside). Advances the stream; false when it has nothing more.
bool simIsiNextPacket(SimIsiStream* stream, int maxSamples, const std::vector<SimIsiHole>& holes,
                      int64_t* first, int* count);

// Live mode (SimLive.h): the streams of the entries over the disk loop of the moment. -2.0 is
// the oldest sample of the loop, -3.0 the first of its newest packet, a time before the loop
// its oldest sample; an end of -4.0 never comes (last is INT64_MAX), -3.0 is the newest sample
// recorded, a time in the future is waited for.
std::vector<SimIsiStream> simIsiLivePlan(const std::vector<SimStation>& stations,
                                         const std::vector<SimIsiTwind>& entries,
                                         const SimLive& live, int samplesPerPacket);

// The next live packet of a stream, not yet taken: its first index, sample count (up to the end
// of the recorded packet it belongs to, no hole inside) and the time it is due (its last
// sample). Samples the loop has dropped meanwhile are passed over. False when the stream's
// window is delivered. Take it by setting stream->next to first + count.
struct SimIsiLivePacket {
    int64_t first = 0;
    int count = 0;
    int64_t dueUs = 0;
};
bool simIsiPeekLivePacket(SimIsiStream* stream, int samplesPerPacket,
                          const std::vector<SimIsiHole>& holes, const SimLive& live,
                          SimIsiLivePacket* packet);

} // namespace nrtssim

#endif
