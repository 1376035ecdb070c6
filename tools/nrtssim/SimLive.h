// The simulated server's live mode: a clock that starts at the wall clock (or a given time) and
// runs at a chosen speed, and a disk loop that holds the last hours of every channel of the
// catalogue up to that clock.
//
// Sample i of a channel keeps its time (beginUs + i * intervalUs) and its value
// (simSampleValue) whatever the clock says, so live data is checked like archived data; the
// catalogue's gaps and its three-hour span do not apply. A channel records a packet of
// samplesPerPacket samples whenever the last of them is due: packet k holds the indices
// [k * n, (k + 1) * n). The loop holds the packets whose first sample is at most loop old.
#ifndef PARVANE_TOOLS_NRTSSIM_SIMLIVE_H
#define PARVANE_TOOLS_NRTSSIM_SIMLIVE_H

#include "tools/nrtssim/SimCatalogue.h"

#include <cstdint>
#include <functional>

namespace nrtssim {

class SimLive {
public:
    // Wall-clock milliseconds that only ever grow (utilMonotonicMsec; tests hand in their own).
    using WallClock = std::function<int64_t()>;

    // startUs: the simulated time at the moment of construction (microseconds since 1970);
    // speed > 0: simulated seconds per wall-clock second; loopUs: the span the loop holds.
    SimLive(int64_t startUs, double speed, int64_t loopUs, WallClock wallMs = {});

    // The simulated time now.
    int64_t nowUs() const;
    // Wall-clock milliseconds until the simulated time reaches tUs (0 when it has).
    int64_t wallMsUntil(int64_t tUs) const;
    double speed() const { return speed_; }

    // The newest index recorded in the loop (the last of the newest packet), and the oldest one
    // the loop holds (the first of its oldest packet), for packets of n samples.
    int64_t newestIndex(const SimChannel& channel, int n) const;
    int64_t oldestIndex(const SimChannel& channel, int n) const;
    // The loop of a channel as a channel of its own (sample 0 its oldest, count up to its
    // newest, no gaps): what the state-of-health list reports. Its sample values are not the
    // stream's, so it serves only for the times.
    SimChannel loopView(const SimChannel& channel, int n) const;

private:
    int64_t startUs_;
    double speed_;
    int64_t loopUs_;
    WallClock wallMs_;
    int64_t wallStartMs_;
};

} // namespace nrtssim

#endif
