// The simulated server's ISI side in live mode: packets sent as the live clock records them.
#include "tools/nrtssim/SimIsi.h"
#include "tools/nrtssim/SimLiveQueue.h"

#include "util/util.h"

#include <algorithm>

namespace nrtssim {

// Sends the packets of a live request until the queue reports each window delivered (true), or
// until a fault, a failed write or a broken wait ends it (false). Each turn asks the queue for one
// step at the current simulated time. A packet is taken off the queue only after it was sent; with
// none due, a heartbeat goes out once idleHeartbeatMs has passed without a frame.
bool SimIsi::streamLive(IacpPeer& peer, Connection& conn, const SimIsiRequest& request,
                        uint32_t compress) {
    const SimLive& live = *options_.live;
    const int n = options_.samplesPerPacket;
    SimLiveQueue queue(simIsiLivePlan(simServed(options_.catalogue), request.twind, live, n), n,
                       options_.holes, live);
    int64_t lastFrameMs = utilMonotonicMsec();
    for (;;) {
        const SimLiveQueue::Step step = queue.next(live.nowUs());
        if (!step.open)
            return true;
        if (step.stream >= 0) {
            if (commitFault(peer, conn) ||
                !sendPacket(peer, conn, queue.stream(step.stream), step.packet.first,
                            step.packet.count, compress))
                return false;
            queue.take(step);
            lastFrameMs = utilMonotonicMsec();
            continue;
        }
        const int64_t quietLeft = options_.idleHeartbeatMs - (utilMonotonicMsec() - lastFrameMs);
        if (quietLeft <= 0) {
            if (!peer.writeFrame(heartbeatFrame()))
                return false;
            lastFrameMs = utilMonotonicMsec();
            continue;
        }
        // quietLeft is at least 1 here, so the bounds are valid; the wait ends by the next
        // heartbeat even if the packet is hours away.
        const int64_t wait = std::clamp<int64_t>(live.wallMsUntil(step.wakeUs), 1, quietLeft);
        if (!peer.stall(static_cast<int>(wait)))
            return false;
    }
}

} // namespace nrtssim
