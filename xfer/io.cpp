// Reading and writing whole byte runs on a socket, with time-outs and cancellation.
#include "util/util.h"
#include "xfer/xfer_private.h"

#include <cerrno>

namespace xferimpl {

namespace {

enum WaitResult { kReady, kTimedOut, kFailed, kCancelled };

// Waits until sd is readable (or writable), at most timeoutMs, looking at params.stop every
// stopPollMs while waiting.
WaitResult waitFor(int sd, bool writable, int timeoutMs, const XferParams& params) {
    const int r = netWaitUnless(sd, writable, timeoutMs, params.stop, params.stopPollMs);
    if (r > 0)
        return kReady;
    if (r == 0)
        return kTimedOut;
    return errno == ECANCELED ? kCancelled : kFailed;
}

bool retryable(int err) {
    return err == EINTR || err == EAGAIN || err == EWOULDBLOCK;
}

} // namespace

int readBytes(int sd, uint8_t* buf, size_t n, const XferParams& params) {
    size_t got = 0;
    while (got < n) {
        switch (waitFor(sd, false, params.recvTimeoutMs, params)) {
        case kTimedOut:
            return fail(XFER_ETIMEDOUT);
        case kCancelled:
            return fail(XFER_ECANCELED);
        case kFailed:
            if (retryable(errno)) {
                continue;
            }
            return fail(XFER_EIO);
        case kReady:
            break;
        }
        const long r = netRecv(sd, buf + got, n - got);
        if (r > 0) {
            got += static_cast<size_t>(r);
        } else if (r == 0 || errno == ECONNRESET) {
            return fail(XFER_ECONNECT);
        } else if (!retryable(errno)) {
            return fail(XFER_EIO);
        }
    }
    return 0;
}

// A failed send is given a code of its own (time-out, peer gone, I/O error) rather than
// leaving the code of an earlier failure in place.
int writeBytes(int sd, const uint8_t* buf, size_t n, const XferParams& params) {
    size_t sent = 0;
    while (sent < n) {
        switch (waitFor(sd, true, params.sendTimeoutMs, params)) {
        case kTimedOut:
            return fail(XFER_ETIMEDOUT);
        case kCancelled:
            return fail(XFER_ECANCELED);
        case kFailed:
            return fail(XFER_EIO);
        case kReady:
            break;
        }
        const long r = netSend(sd, buf + sent, n - sent);
        if (r >= 0) {
            sent += static_cast<size_t>(r);
        } else if (errno == EPIPE || errno == ECONNRESET) {
            return fail(XFER_ECONNECT);
        } else if (!retryable(errno)) {
            return fail(XFER_EIO);
        }
    }
    return 0;
}

} // namespace xferimpl
