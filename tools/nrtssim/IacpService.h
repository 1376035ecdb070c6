// Serving IACP connections the way an NRTS server does: answer the handshake, then hand every
// frame the client sends to the protocol layer above (ISI), until the client leaves.
#ifndef PARVANE_TOOLS_NRTSSIM_IACPSERVICE_H
#define PARVANE_TOOLS_NRTSSIM_IACPSERVICE_H

#include "tools/nrtssim/IacpPeer.h"

#include <functional>

namespace nrtssim {

// Acts on one frame from the client (heartbeats never reach it); false ends the connection.
using FrameHandler = std::function<bool(IacpPeer& peer, const WireFrame& frame)>;

// Longest a served client may stay silent between frames.
constexpr int kIdleClientMs = 600000;

// Serves one connection: reads the client's handshake, answers with `reply`, then passes each
// frame to onFrame until the client closes, stays silent too long, or onFrame returns false.
void serveIacp(int fd, const HandshakeReply& reply, const FrameHandler& onFrame);

} // namespace nrtssim

#endif
