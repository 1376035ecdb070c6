// The simulated server's own IACP frame layout: encoding frames and handshake replies with every
// field under the caller's control, so that tests can send well-formed and malformed frames.
// Deliberately independent of the client library in iacp/.
#ifndef PARVANE_TOOLS_NRTSSIM_IACPWIRE_H
#define PARVANE_TOOLS_NRTSSIM_IACPWIRE_H

#include "tools/nrtssim/ByteWriter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nrtssim {

// Transport frame types and handshake parameter types.
constexpr uint32_t kIacpEnd = 0;
constexpr uint32_t kIacpHandshake = 1;
constexpr uint32_t kIacpAlert = 100;
constexpr uint32_t kIacpHeartbeat = 101;
constexpr uint32_t kIacpNotSupported = 102;
constexpr uint32_t kHsPid = 2;
constexpr uint32_t kHsTimeout = 3;
constexpr uint32_t kHsSndbuf = 4;
constexpr uint32_t kHsRcvbuf = 5;
constexpr size_t kPreambleLen = 16;
constexpr size_t kSigPreambleLen = 8;

// The big-endian value at bytes[offset] (the caller checks the room).
uint32_t readU32(const Bytes& bytes, size_t offset);

// A frame as received from a client.
struct WireFrame {
    uint32_t seqno = 0;
    uint32_t type = 0;
    Bytes payload;
    uint32_t sigId = 0;
    Bytes signature;
};

// A frame to send. Unset optionals take the honest value; set them to make the frame lie.
struct OutFrame {
    uint32_t type = 0;
    Bytes payload;
    std::string tag = "IACP";       // the first four bytes
    std::optional<uint32_t> seqno;  // default: the session's counter
    std::optional<uint32_t> length; // declared payload length (default payload.size())
    uint32_t sigId = 0;
    Bytes signature;                   // signature bytes sent
    std::optional<uint32_t> sigLength; // declared signature length (default signature.size())
    std::optional<size_t> cutAfter;    // send only the first bytes of the encoded frame
};

// The frame's bytes on the wire with the given sequence number (before any cut).
Bytes encodeFrame(const OutFrame& frame, uint32_t seqno);

// Common frames: a heartbeat, an alert with its code, a frame whose payload is one u32.
OutFrame heartbeatFrame();
OutFrame alertFrame(uint32_t code);
OutFrame u32Frame(uint32_t type, uint32_t value);

// One handshake parameter; `length` is what the reply declares, `value` what it holds.
struct HsParam {
    uint32_t type = 0;
    uint32_t length = 0;
    Bytes value;
};

// A parameter with a 4-byte value and an honest length.
HsParam hsU32(uint32_t type, uint32_t value);

// The server's handshake reply: a count and the parameters.
struct HandshakeReply {
    std::optional<uint32_t> count; // declared count (default params.size())
    std::vector<HsParam> params;

    // pid, timeout, sndbuf and rcvbuf, in that order.
    static HandshakeReply standard(uint32_t pid, uint32_t timeoutMs, uint32_t sndbuf = 0,
                                   uint32_t rcvbuf = 0);
    // The payload bytes of the reply frame.
    Bytes encode() const;
};

} // namespace nrtssim

#endif
