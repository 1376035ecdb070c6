// The simulated server's IACP connection loop.
#include "tools/nrtssim/IacpService.h"

namespace nrtssim {

// Runs one connection in strict order: the first frame must be a handshake, the reply goes out,
// then heartbeats are dropped and other frames go to onFrame until it or a read returns false.
void serveIacp(int fd, const HandshakeReply& reply, const FrameHandler& onFrame) {
    IacpPeer peer(fd, nullptr, kIdleClientMs);
    WireFrame frame;
    if (!peer.readFrame(&frame) || frame.type != kIacpHandshake)
        return;
    OutFrame answer;
    answer.type = kIacpHandshake;
    answer.payload = reply.encode();
    if (!peer.writeFrame(answer))
        return;
    while (peer.readFrame(&frame)) {
        if (frame.type != kIacpHeartbeat && !onFrame(peer, frame))
            return;
    }
}

} // namespace nrtssim
