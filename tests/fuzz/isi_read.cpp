// A data request as a server answers it: the acknowledgment (request fields and entries until
// END or an alert), then packets read with isiReadGenericTS until the request is complete or
// the stream ends, every other packet refused (isiRefusePacket). The input is all the peer sends.
// The connection's stop flag is raised, so the end of the stream ends the read instead of a
// reconnect.
#include "isi/isi.h"
#include "isi/isi_client_private.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>

namespace {

// The most packets read from one input (each read is bounded by the input anyway).
constexpr int kMaxPackets = 10000;

const std::atomic<int> stopped{1};

// A connection in the state isiOpenConnection leaves it, on the peer's handle. The stop flag
// is the connection's only: handed to IACP as well, it would cut the socket-pair reads short.
IsiConnection* connectionOn(IacpHandle* iacp) {
    IsiConnectionParams params;
    isiInitConnectionParams(&params);
    params.logger = fuzz::silentLogger();
    params.pauseMsec = 0;
    IsiConnection* conn = isi::newConnection("fuzz", &params);
    if (conn == nullptr)
        std::abort(); // out of memory for one connection: nothing to fuzz
    conn->iacp = iacp;
    conn->cancel = &stopped;
    return conn;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SocketPeer peer(std::vector<uint8_t>(data, data + size));
    IsiConnection* conn = connectionOn(peer.release());
    int status = 0;
    if (ReceiveDataRequestAcknowledgment(&status, conn)) {
        for (int i = 0; i < kMaxPackets; ++i) {
            const IsiGenericTs* ts = isiReadGenericTS(conn, &status);
            if (ts == nullptr)
                break;
            if (status != ISI_READ_PACKET || ts->hdr.desc.comp != ISI_COMP_NONE)
                std::abort();
            volatile uint8_t sum = 0;
            for (uint32_t k = 0; k < ts->hdr.nbytes; ++k)
                sum = sum + ts->data[k];
            if (i % 2 == 1 && !isiRefusePacket(conn))
                std::abort();
        }
    }
    isiCloseConnection(conn);
    return 0;
}
