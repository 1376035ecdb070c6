// A bare ISI client for the simulator's own tests and benchmark: IACP frames written and read by
// hand over a loopback socket, so that what the simulator sends is seen byte for byte, without
// the client library's buffering or checks in between.
#ifndef PARVANE_TESTS_NRTSSIM_RAWISICLIENT_H
#define PARVANE_TESTS_NRTSSIM_RAWISICLIENT_H

#include "tools/nrtssim/IacpWire.h"
#include "tools/nrtssim/SimIsiWire.h"

#include <vector>

namespace nrtssimtest {

// A frame as it came: its type and every byte of it on the wire.
struct RawFrame {
    uint32_t type = 0;
    nrtssim::Bytes bytes;
};

class RawIsiClient {
public:
    // Connects to 127.0.0.1:port and exchanges the handshake; ok() tells whether both went well.
    explicit RawIsiClient(int port);
    ~RawIsiClient();
    RawIsiClient(const RawIsiClient&) = delete;
    RawIsiClient& operator=(const RawIsiClient&) = delete;

    bool ok() const { return fd_ >= 0; }
    // Sends a frame of that type and payload; false when the link failed.
    bool send(uint32_t type, const nrtssim::Bytes& payload = {});
    // Sends a data request: generic format, the compression, policy 0, the entries, END.
    bool requestData(uint32_t compress, const std::vector<nrtssim::SimIsiTwind>& entries);
    // Reads one whole frame, waiting at most timeoutMs for each piece; false on a closed, silent
    // or malformed link.
    bool read(RawFrame* frame, int timeoutMs = 10000);
    // Reads frames until one of that type has come (it included); false when the link failed first.
    bool readThrough(uint32_t type, std::vector<RawFrame>* frames = nullptr);

private:
    bool fill(size_t n, int timeoutMs);

    int fd_ = -1;
    uint32_t seqno_ = 0;
    nrtssim::Bytes pending_; // bytes received; those before taken_ are read
    size_t taken_ = 0;
};

} // namespace nrtssimtest

#endif
