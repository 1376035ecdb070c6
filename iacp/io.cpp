// Timed transfers of exact byte counts on the non-blocking socket of a handle.
#include "iacp/iacp_private.h"

#include <cerrno>

namespace {

// Errors after which a wait or a transfer is simply tried again.
bool ignorable(int err) {
    return err == EAGAIN || err == EWOULDBLOCK || err == EINTR;
}

// How often a wait for data looks at the caller's stop flag.
constexpr int kCancelPollMs = 100;

// The time-out of a wait for data, read under the handle's lock (the handshake changes it).
int readTimeout(IacpHandle* iacp) {
    std::lock_guard<std::mutex> guard(iacp->lock);
    return iacpClampInt(iacp->attributes.timeout);
}

bool cancelled(const std::atomic<int>* cancel) {
    return cancel != nullptr && cancel->load() != 0;
}

// Logs a failed wait for data ("select") and fails with err.
bool waitFailed(IacpHandle* iacp, int err) {
    logioMsg(iacp->logger, iacpFailureLevel(iacp), "%s: %s: select: %s", iacp->ident, "read_to",
             utilErrorText(err));
    return iacpFailLocked(iacp, err);
}

// Waits until the socket is readable, at most the handle's time-out. With a stop flag the wait
// looks at it every kCancelPollMs and fails with ECANCELED once it is raised, so that a stalled
// peer never holds a caller who wants to stop for the whole time-out. True when there is something
// to receive; false with errno after a time-out (silent) or a failed wait (logged).
bool waitReadable(IacpHandle* iacp) {
    const int timeout = readTimeout(iacp);
    for (;;) {
        const int ready =
            netWaitUnless(iacp->sock, false, timeout, iacp->attributes.cancel, kCancelPollMs);
        if (ready > 0)
            return true;
        if (ready == 0)
            return iacpFailLocked(iacp, ETIMEDOUT); // a stall is an ordinary, silent failure
        const int err = errno;
        if (!ignorable(err))
            return waitFailed(iacp, err);
        logioMsg(iacp->logger, LOG_INFO, "%s: %s: select: %s (IGNORED)", iacp->ident, "read_to",
                 utilErrorText(err));
    }
}

} // namespace

int iacpFailureLevel(const IacpHandle* iacp) {
    return iacp->debug ? LOG_INFO : LOG_DEBUG;
}

void iacpSetLastError(IacpHandle* iacp, int err) {
    iacp->lastError = err;
    iacp->lastErrorLevel = iacpErrorLevel(err);
}

bool iacpFailLocked(IacpHandle* iacp, int err) {
    {
        std::lock_guard<std::mutex> guard(iacp->lock);
        iacpSetLastError(iacp, err);
    }
    errno = err;
    return false;
}

bool read_to(IacpHandle* iacp, uint8_t* buf, uint32_t count) {
    static const char* const fid = "read_to";
    if (count == 0)
        return true;
    if (cancelled(iacp->attributes.cancel))
        return waitFailed(iacp, ECANCELED);
    uint32_t got = static_cast<uint32_t>(iacp->readAhead.take(buf, count));
    while (got < count) {
        const long n =
            iacp->readAhead.receive(iacp->sock, buf + got, count - got, iacp->attributes.recv);
        if (n > 0) {
            got += static_cast<uint32_t>(n);
            continue;
        }
        const int level = iacpFailureLevel(iacp);
        const int err = n == 0 ? ECONNRESET : errno;
        if (n == 0) {
            logioMsg(iacp->logger, level, "%s: read: %s", iacp->ident, utilErrorText(err));
        } else if (err == EAGAIN || err == EWOULDBLOCK) {
            if (!waitReadable(iacp))
                return false;
            continue;
        } else if (ignorable(err)) {
            logioMsg(iacp->logger, LOG_INFO, "%s: %s: ReadBytes: %s (IGNORED), return FALSE",
                     iacp->ident, fid, utilErrorText(err));
            continue;
        }
        logioMsg(iacp->logger, level, "%s: %s: ReadBytes: %s, return FALSE", iacp->ident, fid,
                 utilErrorText(err));
        return iacpFailLocked(iacp, err);
    }
    return true;
}

bool write_to(const uint8_t* buf, IacpHandle* iacp, uint32_t count) {
    static const char* const fid = "write_to";
    if (count == 0)
        return true;
    const int level = iacpFailureLevel(iacp);
    if (buf == nullptr) {
        logioMsg(iacp->logger, level, "%s: NULL buf!", iacp->ident);
        iacpSetLastError(iacp, EINVAL);
        errno = EINVAL;
        return false;
    }
    const uint32_t timeout = iacp->attributes.timeout;
    const int secs = static_cast<int>(timeout / 1000);
    const int usecs = static_cast<int>(timeout % 1000 * 1000);
    uint32_t sent = 0;
    while (sent < count) {
        const char* what = "select";
        int err = 0;
        int ready = netWaitWritable(iacp->sock, iacpClampInt(timeout));
        if (ready == 0) {
            err = ETIMEDOUT;
        } else if (ready < 0) {
            err = errno;
        } else {
            what = "send";
            long n = netSend(iacp->sock, buf + sent, count - sent);
            if (n > 0) {
                sent += static_cast<uint32_t>(n);
                continue;
            }
            err = n == 0 ? ECONNRESET : errno;
        }
        if (ignorable(err)) {
            logioMsg(iacp->logger, LOG_INFO, "%s: %s: %s: %s (IGNORED): to=%d.%06d", iacp->ident,
                     fid, what, utilErrorText(err), secs, usecs);
            continue;
        }
        logioMsg(iacp->logger, level, "%s: %s: %s: %s: to=%d.%06d", iacp->ident, fid, what,
                 utilErrorText(err), secs, usecs);
        iacpSetLastError(iacp, err);
        errno = err;
        return false;
    }
    iacpSetLastError(iacp, 0);
    return true;
}
