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

// Bytes received ahead of the reads asked for, and the socket they came from; kept per thread,
// as the receive buffer is.
struct ReadAhead {
    int sd = -1;
    NetReadAhead bytes;
};

ReadAhead& readAhead() {
    static thread_local ReadAhead ahead;
    return ahead;
}

// Drops the read-ahead bytes and fails with code.
int lost(int code) {
    dropReadAhead();
    return fail(code);
}

} // namespace

void dropReadAhead() {
    ReadAhead& ahead = readAhead();
    ahead.sd = -1;
    ahead.bytes.clear();
}

int readBytes(int sd, uint8_t* buf, size_t n, const XferParams& params) {
    if (n == 0) {
        return 0;
    }
    ReadAhead& ahead = readAhead();
    if (ahead.sd != sd) {
        dropReadAhead();
        ahead.sd = sd;
    }
    if (cancelled(params)) {
        return lost(XFER_ECANCELED);
    }
    size_t got = ahead.bytes.take(buf, n);
    while (got < n) {
        const long r = ahead.bytes.receive(sd, buf + got, n - got, params.recv);
        if (r > 0) {
            got += static_cast<size_t>(r);
            continue;
        }
        if (r == 0 || errno == ECONNRESET) {
            return lost(XFER_ECONNECT);
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            return lost(XFER_EIO);
        }
        switch (waitFor(sd, false, params.recvTimeoutMs, params)) {
        case kTimedOut:
            return lost(XFER_ETIMEDOUT);
        case kCancelled:
            return lost(XFER_ECANCELED);
        case kFailed:
            if (!retryable(errno)) {
                return lost(XFER_EIO);
            }
            break;
        case kReady:
            break;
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
