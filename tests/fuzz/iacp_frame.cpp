// IACP frames from a peer: preamble, payload bounded by the receive buffer, signature block.
// The first input byte chooses the receive buffer (0 to 255 times 16 bytes); the rest is what
// the peer sends. Frames are received until the stream ends or a frame is refused.
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    std::vector<uint8_t> buf(input.byte() * 16u);
    fuzz::SocketPeer peer(input.rest());
    IacpFrame frame;
    while (iacpRecvFrame(peer.handle(), &frame, buf.data(), static_cast<uint32_t>(buf.size()))) {
        if (frame.length > buf.size() || frame.sigLength > IACP_MAXSIGLEN)
            std::abort();
        if (frame.type == IACP_TYPE_ALERT)
            iacpAlertString(iacpAlertCode(&frame));
    }
    return 0;
}
