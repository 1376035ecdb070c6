// Internals shared by the sources of the IACP transport.
#ifndef PARVANE_IACP_IACP_PRIVATE_H
#define PARVANE_IACP_IACP_PRIVATE_H

#include "iacp/iacp.h"

#include <climits>

// Level of frame-level failure messages: LOG_INFO when the handle's debug is set, else LOG_DEBUG.
int iacpFailureLevel(const IacpHandle* iacp);

// A 32-bit unsigned protocol value as an int argument of the system (wait limits, socket buffer
// sizes); values above INT_MAX, which a server may send, are capped.
inline int iacpClampInt(uint32_t value) {
    return value > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}

// Records err (and its level) as the handle's last error; the caller holds iacp->lock.
void iacpSetLastError(IacpHandle* iacp, int err);

// Records err as the last error under the handle's lock, leaves it in errno, returns false.
bool iacpFailLocked(IacpHandle* iacp, int err);

// Reads exactly count bytes into buf, each wait for data bounded by the handle's timeout. On
// failure errno is ETIMEDOUT (silent), ECONNRESET (peer closed) or the socket's error, recorded
// as the last error. A success records nothing: the frame it is part of does, once. Takes the
// handle's lock only to read the timeout and to record a failure.
bool read_to(IacpHandle* iacp, uint8_t* buf, uint32_t count);

// Sends exactly count bytes from buf, each wait for room bounded by the handle's timeout.
// The caller holds iacp->lock. On failure errno is ETIMEDOUT, ECONNRESET, EINVAL (null buf) or
// the socket's error.
bool write_to(const uint8_t* buf, IacpHandle* iacp, uint32_t count);

// Traffic log entries ("SEND" or "RECV" as direction); each does nothing without a traffic log.
void iacpTrafficPreamble(IacpHandle* iacp, const char* direction, const IacpFrame* frame,
                         const uint8_t* bytes);
void iacpTrafficPayload(IacpHandle* iacp, const char* direction, const uint8_t* payload,
                        uint32_t length);
void iacpTrafficSigPreamble(IacpHandle* iacp, const char* direction, const IacpFrame* frame,
                            const uint8_t* bytes);

// Writes count bytes as dump lines: "%08x" offset, 16 " %02x" columns (missing ones as three
// blanks), " | " and the printable characters ('.' for the others).
void iacpHexDump(FILE* fp, const uint8_t* bytes, size_t count);

#endif
