// The simulated server's ISI side.
#include "tools/nrtssim/IsiService.h"

#include "tools/nrtssim/IacpScript.h"
#include "tools/nrtssim/IacpService.h"
#include "util/util.h"

namespace nrtssim {

namespace {

// Plugs a request handler that always answers "not supported" into the serveIacp() loop.
bool answerRequest(IacpPeer& peer, const WireFrame& frame) {
    // Typed frames with a payload are parts of a request still being sent, so they pass unanswered
    // and the END frame draws the single reply.
    bool request = frame.type == kIacpEnd || (frame.type >= 1000 && frame.payload.empty());
    if (!request)
        return true;
    OutFrame answer;
    answer.type = kIacpNotSupported;
    return peer.writeFrame(answer);
}

} // namespace

SimServer::Handler isiHandler() {
    return [](int fd) {
        HandshakeReply reply =
            HandshakeReply::standard(static_cast<uint32_t>(utilProcessId()), kSimServerTimeoutMs);
        serveIacp(fd, reply, answerRequest);
    };
}

} // namespace nrtssim
