// The live clock and disk loop of the simulated server.
#include "tools/nrtssim/SimLive.h"

#include "util/util.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace nrtssim {

// Derives simulated time from the wall clock passed since construction, and from that time the
// indices the disk loop holds. Nothing is stored as time passes, so two calls may see different
// loops. wallStartMs_ is read through wallMs_ and must be initialised after it.
SimLive::SimLive(int64_t startUs, double speed, int64_t loopUs, WallClock wallMs)
    : startUs_(startUs), speed_(speed), loopUs_(loopUs),
      wallMs_(wallMs ? std::move(wallMs) : WallClock(utilMonotonicMsec)), wallStartMs_(wallMs_()) {}

int64_t SimLive::nowUs() const {
    const double elapsedMs = static_cast<double>(wallMs_() - wallStartMs_);
    return startUs_ + std::llround(elapsedMs * 1000.0 * speed_);
}

int64_t SimLive::wallMsUntil(int64_t tUs) const {
    const int64_t ahead = tUs - nowUs();
    if (ahead <= 0)
        return 0;
    // Rounded up so that a wait does not end early: 1500 us ahead at speed 1 gives 2 ms.
    return static_cast<int64_t>(std::ceil(static_cast<double>(ahead) / 1000.0 / speed_));
}

int64_t SimLive::newestIndex(const SimChannel& channel, int n) const {
    const int64_t due = simFloorDiv(nowUs() - channel.beginUs, channel.intervalUs);
    // Only full packets count: with n = 100, due = 250 gives 199.
    return simFloorDiv(due + 1, n) * n - 1;
}

int64_t SimLive::oldestIndex(const SimChannel& channel, int n) const {
    const int64_t first = simFloorDiv(nowUs() - loopUs_ - channel.beginUs + channel.intervalUs - 1,
                                      channel.intervalUs);
    // Rounds up to a packet start: 250 gives 300 with n = 100.
    return simFloorDiv(first + n - 1, n) * n;
}

SimChannel SimLive::loopView(const SimChannel& channel, int n) const {
    SimChannel view = channel;
    const int64_t oldest = oldestIndex(channel, n);
    view.beginUs = channel.timeUs(oldest);
    // A loop shorter than a packet can hold none, hence the floor of 0.
    view.count = std::max<int64_t>(0, newestIndex(channel, n) - oldest + 1);
    view.gaps.clear();
    return view;
}

} // namespace nrtssim
