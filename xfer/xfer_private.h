// Internals of the XFER client shared by its source files.
#ifndef PARVANE_XFER_XFER_PRIVATE_H
#define PARVANE_XFER_XFER_PRIVATE_H

#include "xfer/xfer.h"

#include <cstddef>
#include <cstdint>

namespace xferimpl {

// Sets xferErrno to code and returns -1, the failure result of the library's functions.
inline int fail(int code) {
    xferErrno = code;
    return -1;
}

// The parameters to use: *params, or the defaults when it is null.
const XferParams& paramsOrDefault(const XferParams* params);

// The calling thread's receive buffer of XFER_BUFLEN bytes (made on first use).
uint8_t* recvBuffer();

// Reads exactly n bytes from sd through the thread's read-ahead buffer (NetReadAhead), which
// keeps what follows for the next read from the same socket; 0, or -1 with xferErrno (the held
// bytes dropped). Fails with XFER_ECANCELED once params.stop is raised, bytes held or not.
int readBytes(int sd, uint8_t* buf, size_t n, const XferParams& params);
// Drops the thread's read-ahead bytes (a new connection).
void dropReadAhead();
// Writes exactly n bytes to sd; 0, or -1 with xferErrno.
int writeBytes(int sd, const uint8_t* buf, size_t n, const XferParams& params);

// Receives the message that follows a break into the receive buffer and stores its first long
// in *code; 0, or -1 with xferErrno (XFER_EINVAL when the message holds no code).
int recvBreakCode(int sd, const XferParams& params, int32_t* code);

// Sleeps ms milliseconds (through params.sleeper when set) unless params.stop is raised first;
// false when the exchange has been cancelled.
bool pause(const XferParams& params, int ms);
// True when params.stop is raised.
bool cancelled(const XferParams& params);

// Reads big-endian fields from a message body without passing its end. A read that would run
// past the end reads nothing, yields 0 and leaves the cursor failed for good.
class Cursor {
public:
    Cursor(const uint8_t* begin, const uint8_t* end) : p_(begin), end_(end) {}
    bool ok() const { return ok_; }
    const uint8_t* pos() const { return p_; }
    size_t left() const { return static_cast<size_t>(end_ - p_); }
    int16_t s16();
    int32_t s32();
    uint32_t u32();
    double time();                    // seconds long + microseconds long
    void name(char out[XFER_NAMLEN]); // 8 raw bytes, last one forced to a terminator
    bool bytes(uint8_t* out, size_t n);

private:
    bool take(size_t n);
    const uint8_t* p_;
    const uint8_t* end_;
    bool ok_ = true;
};

// Logs that fn found its message shorter than its fields and fails with XFER_EINVAL.
int truncated(const char* fn);

} // namespace xferimpl

#endif
