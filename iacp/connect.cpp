// Connecting: resolve once, then connect and hand-shake, retrying as the attributes say.
#include "iacp/iacp_private.h"

#include <cerrno>

namespace {

const char* const fid = "iacpConnect";

// Sets up a fresh socket's options from the attributes.
void configureSocket(IacpHandle* iacp) {
    netSetKeepAlive(iacp->sock);
    netSetNoDelay(iacp->sock);
    std::lock_guard<std::mutex> guard(iacp->lock);
    if (iacp->attributes.sndbuf != 0)
        netSetSendBuffer(iacp->sock, iacpClampInt(iacp->attributes.sndbuf));
    if (iacp->attributes.rcvbuf != 0)
        netSetRecvBuffer(iacp->sock, iacpClampInt(iacp->attributes.rcvbuf));
}

// Names the freshly connected peer and starts the connection's frame count afresh: the
// handshake of every TCP connection is frame 0, also after a failed attempt on this handle.
// Returns 0, or the error when the socket cannot be made non-blocking (every later wait relies
// on it).
int startConnection(IacpHandle* iacp) {
    if (netSetNonBlocking(iacp->sock) != 0) {
        const int err = errno != 0 ? errno : EIO;
        logioMsg(iacp->logger, LOG_INFO, "%s: non-blocking: %s", fid, utilErrorText(err));
        return err;
    }
    iacp->connectTime = utilCurrentTime();
    netPeerAddress(iacp->sock, iacp->peerAddr, sizeof(iacp->peerAddr));
    netPeerHostName(iacp->sock, iacp->host, sizeof(iacp->host));
    std::snprintf(iacp->ident, sizeof(iacp->ident), "pid@%s", iacp->host);
    std::lock_guard<std::mutex> guard(iacp->lock);
    iacp->nextSeqno = 0;
    iacp->broken = false;
    return 0;
}

// One attempt on a fresh socket: connect, then hand-shake. Returns 0 on success, else the error.
int attempt(IacpHandle* iacp, const struct sockaddr_in& addr) {
    if (netConnect(iacp->sock, &addr) != 0) {
        int err = errno;
        int level = iacpErrorLevel(err) == IACP_ERR_TRANSIENT ? LOG_DEBUG : LOG_INFO;
        logioMsg(iacp->logger, level, "%s: connect: %s", fid, utilErrorText(err));
        return err;
    }
    if (const int err = startConnection(iacp))
        return err;
    if (iacpClientHandshake(iacp))
        return 0;
    return errno != 0 ? errno : EPROTO;
}

} // namespace

bool iacpConnect(IacpHandle* iacp) {
    if (iacp == nullptr) {
        errno = EINVAL;
        return false;
    }
    struct sockaddr_in addr;
    if (!netResolveAddress(&addr, iacp->port, iacp->host)) {
        int err = errno;
        logioMsg(iacp->logger, LOG_INFO, "%s: server %s: %s", fid, iacp->host, utilErrorText(err));
        errno = err;
        return false;
    }
    for (;;) {
        iacp->sock = netCreateSocket();
        iacp->readAhead.clear(); // bytes of an earlier connection are not this one's
        if (iacp->sock < 0) {
            int err = errno;
            logioMsg(iacp->logger, LOG_INFO, "%s: socket: %s", fid, utilErrorText(err));
            errno = err;
            return false;
        }
        configureSocket(iacp);
        int err = attempt(iacp, addr);
        if (err == 0)
            return true;
        iacp->sock = netCloseSocket(iacp->sock);
        uint32_t retry, retryLevel, retryDelay;
        const std::atomic<int>* cancel;
        SleepHook sleeper;
        {
            std::lock_guard<std::mutex> guard(iacp->lock);
            iacpSetLastError(iacp, err);
            retry = iacp->attributes.retry;
            retryLevel = iacp->attributes.retryLevel;
            retryDelay = iacp->attributes.retryDelay;
            cancel = iacp->attributes.cancel;
            sleeper = iacp->attributes.sleeper;
        }
        if (retry == 0 || static_cast<uint32_t>(iacpErrorLevel(err)) > retryLevel) {
            errno = err;
            return false;
        }
        logioMsg(iacp->logger, LOG_DEBUG, "%s: delay %lu msec", fid,
                 static_cast<unsigned long>(retryDelay));
        if (iacp->attributes.onRetry)
            iacp->attributes.onRetry(err, retryDelay);
        if (!sleepMsecUnless(retryDelay, cancel, sleeper))
            return false; // errno ECANCELED: the caller stopped the attempts
    }
}
