// Connecting to a server, with the retry schedule, and the first exchange of a request.
#include "util/util.h"
#include "xfer/xfer_private.h"

#include <cerrno>
#include <mutex>

using namespace xferimpl;

namespace {

constexpr int16_t kRequestTimeout = 30;
constexpr int32_t kDefaultSocketBuffer = 16384;

std::mutex resolveLock;

enum Attempt { kConnected, kTransient, kFatal };

// One connection attempt; on kConnected *sd holds the socket. The socket's receive buffer is set
// to receiveBuffer when that is positive and otherwise left to the system, which grows it with
// the transfer: the request's own figure (16384 unless the caller gave one) would hold the
// window to a few tens of KiB and with it every waveform to a few tens of KiB per round trip.
Attempt connectOnce(const char* host, int port, const XferRequest* req, int32_t receiveBuffer,
                    int* sd) {
    struct sockaddr_in addr {};
    if (!SetHostAddr(host, &addr, port)) {
        return kFatal;
    }
    const int s = netCreateSocket();
    if (s < 0) {
        utilLog(1, "socket: %s", utilErrorText(errno));
        xferErrno = XFER_EIO;
        return kFatal;
    }
    netSetKeepAlive(s);
    netSetNoDelay(s);
    if (req->sndbuf > 0) {
        netSetSendBuffer(s, req->sndbuf);
    }
    if (receiveBuffer > 0) {
        netSetRecvBuffer(s, receiveBuffer);
    }
    if (netConnect(s, &addr) == 0) {
        dropReadAhead(); // bytes of an earlier socket with the same number are not this one's
        *sd = s;
        return kConnected;
    }
    const int err = errno;
    utilLog(1, "connect: %s", utilErrorText(err));
    netCloseSocket(s);
    xferErrno = XFER_ENOPEER;
    errno = err; // the connect's own error, for callers that tell a refusal from a time-out
    return netIsTransientError(err) ? kTransient : kFatal;
}

// Sends the request and receives the configuration answer; closes sd on failure.
int exchange(int sd, const XferRequest* req, XferConfig* cnf, const XferParams& params) {
    utilLog(1, "sending request");
    if (xfer_SendReq(sd, req, &params) != 0) {
        utilLog(2, "%s: xfer_SendReq failed: %s", "Xfer_Connect2", Xfer_ErrStr());
        netCloseSocket(sd);
        return -1;
    }
    utilLog(1, "waiting for acknowledgment");
    if (xfer_RecvCnf(sd, cnf, &params) != 0) {
        utilLog(2, "%s: xfer_RecvCnf failed: %s", "Xfer_Connect2", Xfer_ErrStr());
        netCloseSocket(sd);
        return -1;
    }
    utilLog(1, "request accepted");
    return 0;
}

} // namespace

bool SetHostAddr(const char* host, struct sockaddr_in* addr, int port) {
    if (host == nullptr || addr == nullptr) {
        xferErrno = XFER_EHOST;
        return false;
    }
    std::lock_guard<std::mutex> guard(resolveLock);
    if (!netResolveAddress(addr, port, host)) {
        xferErrno = XFER_EHOST;
        return false;
    }
    return true;
}

int Xfer_Connect2(const char* host, int port, XferRequest* req, XferConfig* cnf, int retry,
                  const XferParams* params) {
    if (req == nullptr || cnf == nullptr) {
        return fail(XFER_EINVAL);
    }
    const XferParams& p = paramsOrDefault(params);
    req->timeout = kRequestTimeout;
    const int32_t receiveBuffer = req->rcvbuf;
    if (req->sndbuf < 1) {
        req->sndbuf = kDefaultSocketBuffer;
    }
    if (req->rcvbuf < 1) {
        req->rcvbuf = kDefaultSocketBuffer;
    }
    for (unsigned attempt = 0;; ++attempt) {
        if (!pause(p, p.retryDelaysMs[attempt % p.retryDelaysMs.size()])) {
            return fail(XFER_ECANCELED);
        }
        int sd = -1;
        const Attempt a = connectOnce(host, port, req, receiveBuffer, &sd);
        if (a == kFatal) {
            return -1;
        }
        if (a == kConnected) {
            if (exchange(sd, req, cnf, p) == 0) {
                return sd;
            }
            if (xferErrno != XFER_ETIMEDOUT && retry >= 0) {
                return -1;
            }
        }
        if (retry == 0) {
            return -1;
        }
    }
}
