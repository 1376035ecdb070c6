// The server's answer to the client handshake: the input is all the peer sends.
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SocketPeer peer(std::vector<uint8_t>(data, data + size));
    iacpClientHandshake(peer.handle());
    return 0;
}
