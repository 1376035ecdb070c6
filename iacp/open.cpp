// Opening, initialising and closing a handle.
#include "iacp/iacp_private.h"

#include <atomic>
#include <cerrno>
#include <new>

namespace {

// Sets up and tears down a connection handle. iacpOpen allocates one, has iacpInitHandle fill it
// in, then hands it to iacpConnect; if that fails, iacpClose frees it and the caller gets null
// with the connect error in errno. The minimum time-out is shared by the whole process and
// consulted only while a handle is initialised, so changing it leaves existing handles alone.
std::atomic<uint32_t> minTimeout{IACP_MINTIMEOUT};

// Opens the traffic log named by the attributes; a log that cannot be opened is ignored.
void openTrafficLog(IacpHandle* iacp) {
    // The path is copied before the pointer is redirected to the copy, so the caller's string need
    // not outlive this call.
    iacp->trafficLogPath = iacp->attributes.trafficLog;
    iacp->attributes.trafficLog = iacp->trafficLogPath.c_str();
    iacp->traffic = std::fopen(iacp->trafficLogPath.c_str(), "ab");
    if (iacp->traffic == nullptr) {
        logioMsg(iacp->logger, LOG_WARNING, "%s: fopen: %s: %s (ignored)", "iacpInitHandle",
                 iacp->trafficLogPath.c_str(), utilErrorText(errno));
        return;
    }
    logioMsg(iacp->logger, LOG_INFO, "logging traffic to %s", iacp->trafficLogPath.c_str());
}

} // namespace

uint32_t iacpSetMinTimeout(uint32_t msec) {
    return minTimeout.exchange(msec);
}

uint32_t iacpGetMinTimeout() {
    return minTimeout.load();
}

bool iacpInitHandle(IacpHandle* iacp, const char* host, int port, const IacpAttributes* attr,
                    LogioHandle* logger, int debug) {
    if (iacp == nullptr || host == nullptr) {
        errno = EINVAL;
        return false;
    }
    static const IacpAttributes defaults;
    iacp->attributes = attr != nullptr ? *attr : defaults;
    // With the minimum at 30000, a requested 5000 becomes 30000 and 60000 stays.
    if (iacp->attributes.timeout < minTimeout.load())
        iacp->attributes.timeout = minTimeout.load();
    iacp->sock = -1;
    iacp->nextSeqno = 0;
    iacp->broken = false;
    iacp->peerAddr[0] = '\0';
    iacp->connectTime = 0;
    iacp->peerPid = 0;
    iacp->port = port;
    iacp->logger = logger;
    iacp->debug = debug;
    boundedCopy(iacp->host, host, sizeof(iacp->host));
    std::snprintf(iacp->ident, sizeof(iacp->ident), "pid@%s", iacp->host);
    iacp->traffic = nullptr;
    if (iacp->attributes.trafficLog != nullptr)
        openTrafficLog(iacp);
    return true;
}

IacpHandle* iacpOpen(const char* host, int port, const IacpAttributes* attr, LogioHandle* logger,
                     int debug) {
    static const char* const fid = "iacpOpen";
    if (host == nullptr || port <= 0) {
        logioMsg(logger, LOG_INFO, "%s: invalid argument(s)", fid);
        errno = EINVAL;
        return nullptr;
    }
    IacpHandle* iacp = new (std::nothrow) IacpHandle;
    if (iacp == nullptr) {
        logioMsg(logger, LOG_INFO, "%s: malloc: %s", fid, utilErrorText(ENOMEM));
        errno = ENOMEM;
        return nullptr;
    }
    // The result can be ignored: both pointers it rejects as null were checked above.
    iacpInitHandle(iacp, host, port, attr, logger, debug);
    if (logger != nullptr && debug > 0)
        logioSetThreshold(logger, LOG_DEBUG);
    if (iacpConnect(iacp))
        return iacp;
    // Logging and closing may change errno, so the connect error is saved and put back.
    int err = errno;
    logioMsg(logger, LOG_INFO, "%s: unable to connect to %s:%d", fid, host, port);
    iacpClose(iacp);
    errno = err;
    return nullptr;
}

IacpHandle* iacpClose(IacpHandle* iacp) {
    if (iacp == nullptr)
        return nullptr;
    if (iacp->sock != -1) {
        netShutdown(iacp->sock, NET_SHUT_BOTH);
        iacp->sock = netCloseSocket(iacp->sock);
    }
    // Logged before the delete because the message reads ident and logger from the handle. The
    // logger itself is not released here.
    logioMsg(iacp->logger, LOG_DEBUG, "%s: %s: connection closed", iacp->ident, "iacpClose");
    if (iacp->traffic != nullptr)
        std::fclose(iacp->traffic);
    delete iacp;
    return nullptr;
}

const char* iacpPeerIdent(const IacpHandle* iacp) {
    return iacp != nullptr ? iacp->ident : "NULL";
}

int64_t iacpGetTimeout(IacpHandle* iacp) {
    if (iacp == nullptr) {
        errno = EINVAL;
        return -1;
    }
    std::lock_guard<std::mutex> guard(iacp->lock);
    // Widening to 64 bits keeps -1 distinct from every 32-bit time-out, even 4294967295.
    return iacp->attributes.timeout;
}
