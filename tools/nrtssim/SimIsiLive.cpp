// The simulated server's ISI side in live mode: packets sent as the live clock records them.
#include "tools/nrtssim/SimIsi.h"

#include "util/util.h"

#include <algorithm>
#include <climits>

namespace nrtssim {

// Merges the requested streams into one sequence of packets paced by the live clock. Each pass
// peeks at every stream afresh, then does one thing: sends the due packet that begins earliest,
// writes a heartbeat, or waits. Between passes only the streams' positions and the time of the
// last frame are kept.
bool SimIsi::streamLive(IacpPeer& peer, Connection& conn, const SimIsiRequest& request,
                        uint32_t compress) {
    const SimLive& live = *options_.live;
    const int n = options_.samplesPerPacket;
    std::vector<SimIsiStream> streams = simIsiLivePlan(request.twind, live, n);
    int64_t lastFrameMs = utilMonotonicMsec();
    for (;;) {
        const int64_t now = live.nowUs();
        int pick = -1;
        SimIsiLivePacket due;
        int64_t wakeUs = INT64_MAX;
        bool open = false;
        for (size_t k = 0; k < streams.size(); ++k) {
            SimIsiLivePacket p;
            if (!simIsiPeekLivePacket(&streams[k], n, options_.holes, live, &p))
                continue;
            open = true;
            const SimChannel& channel = *streams[k].channel;
            // A packet not yet due only shortens the wait; among due ones a tie stays with the
            // stream listed first.
            if (p.dueUs > now) {
                wakeUs = std::min(wakeUs, p.dueUs);
            } else if (pick < 0 ||
                       channel.timeUs(p.first) < streams[size_t(pick)].channel->timeUs(due.first)) {
                pick = static_cast<int>(k);
                due = p;
            }
        }
        if (!open)
            return true;
        if (pick >= 0) {
            if (commitFault(peer, conn) ||
                !sendPacket(peer, conn, streams[size_t(pick)], due.first, due.count, compress))
                return false;
            // Peeking does not take the packet, so without this step the same one would go out
            // again.
            streams[size_t(pick)].next = due.first + due.count;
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
        // quietLeft is at least 1 here, which keeps the clamp's bounds in order; a packet 400 ms
        // away with 250 ms of quiet left gives a wait of 250.
        const int64_t wait = std::clamp<int64_t>(live.wallMsUntil(wakeUs), 1, quietLeft);
        if (!peer.stall(static_cast<int>(wait)))
            return false;
    }
}

} // namespace nrtssim
