// Message framing: a long length, then the body; a length of 0 is a break.
#include "util/util.h"
#include "xfer/xfer_private.h"

#include <cstdint>
#include <vector>

using namespace xferimpl;

namespace xferimpl {

// Moves length-prefixed messages over a socket and provides the thread's receive buffer. Sending
// fills in the four bytes ahead of the body and writes both in one run; receiving reads the
// length, checks it, then reads the body over it at the start of the same buffer. After a zero
// length the next message must be fetched for the break code, which recvBreakCode does,
// overwriting what the receive buffer held.
uint8_t* recvBuffer() {
    static thread_local std::vector<uint8_t> buffer;
    if (buffer.empty()) {
        buffer.resize(XFER_BUFLEN);
    }
    return buffer.data();
}

int recvBreakCode(int sd, const XferParams& params, int32_t* code) {
    uint8_t* buf = recvBuffer();
    int len = 0;
    if (xfer_RecvMsg(sd, buf, XFER_BUFLEN, &len, &params) != 0) {
        return -1;
    }
    Cursor c(buf, buf + len);
    *code = c.s32();
    // A body shorter than four bytes, such as that of a second break, holds no code and fails as
    // truncated.
    return c.ok() ? 0 : truncated("xfer_RecvMsg");
}

} // namespace xferimpl

int xfer_SendMsg(int sd, uint8_t* buf, int len, const XferParams* params) {
    if (buf == nullptr || len < 0) {
        return fail(XFER_ELIMIT);
    }
    packU32(buf, static_cast<uint32_t>(len));
    return writeBytes(sd, buf, static_cast<size_t>(len) + 4, paramsOrDefault(params));
}

int xfer_RecvMsg(int sd, uint8_t* buf, int size, int* len, const XferParams* params) {
    static const int kLengthBytes = 4;
    if (buf == nullptr || len == nullptr || size < kLengthBytes) {
        utilLog(1, "%s: message buffer too small (%d < %d)", "xfer_RecvMsg", size, kLengthBytes);
        return fail(XFER_ELIMIT);
    }
    const XferParams& p = paramsOrDefault(params);
    if (readBytes(sd, buf, kLengthBytes, p) != 0) {
        return -1;
    }
    uint32_t length = 0;
    unpackU32(buf, &length);
    if (length == 0) {
        utilLog(3, "BREAK received");
        *len = 0;
        return 0;
    }
    // The length is a signed long: one that is negative frames nothing.
    if (length > static_cast<uint32_t>(INT32_MAX)) {
        utilLog(1, "%s: invalid message length %ld", "xfer_RecvMsg",
                static_cast<long>(static_cast<int32_t>(length)));
        return fail(XFER_EMSGLEN);
    }
    // This must come before the body is read, or the body could run past buf. The refused body
    // stays in the stream, where the next receive would take its first bytes for a length.
    if (length > static_cast<uint32_t>(size)) {
        utilLog(1, "%s: incoming message too big (msglen=%d, maxlen=%d)", "xfer_RecvMsg",
                static_cast<int>(length), size);
        return fail(XFER_ETOOBIG);
    }
    if (readBytes(sd, buf, length, p) != 0) {
        return -1;
    }
    *len = static_cast<int>(length);
    return 0;
}
