// Connection parameters, opening and closing a connection, and initiating a data request.
#include "isi/isi.h"
#include "isi/isi_client_private.h"

#include <new>

// Builds a connection record, opens and closes its link, sends the first data request and tells an
// observer about loss and repair of the link. isiInitiateDataRequest calls isiOpenConnection,
// which fills the record through newConnection before iacpOpen connects. When a later step fails,
// errno is saved, isiCloseConnection frees the record and errno is set again. linkLost,
// repairFailed and repaired share linkDown and failedRepairs: linkLost starts an outage, and until
// then the other two do nothing.
IsiConnection* isi::newConnection(const char* host, const IsiConnectionParams* params) {
    IsiConnection* conn = new (std::nothrow) IsiConnection;
    if (conn == nullptr)
        return isi::failWith(ENOMEM, static_cast<IsiConnection*>(nullptr));
    boundedCopy(conn->host, host, sizeof(conn->host));
    conn->port = params->port;
    conn->attributes = params->attributes;
    if (conn->attributes.trafficLog != nullptr) {
        conn->trafficLogPath = conn->attributes.trafficLog;
        // Points at the connection's own copy, so the caller's string need not outlive the
        // opening.
        conn->attributes.trafficLog = conn->trafficLogPath.c_str();
    }
    // A flag in params replaces the one in the attributes; without it the attributes keep theirs,
    // which cancelled() and pause() do not consult.
    if (params->cancel != nullptr)
        conn->attributes.cancel = params->cancel;
    conn->logger = params->logger;
    conn->debug = params->debug;
    conn->iacp = nullptr;
    conn->frame = IacpFrame{};
    isiInitDataRequest(&conn->request);
    conn->ack.kind = 0;
    listInit(&conn->ack.entries);
    isiInitGenericTs(&conn->ts);
    isiInitGenericTs(&conn->scratch);
    conn->damagedPackets = 0;
    conn->handed.entry = -1;
    isi::settleHanded(conn);
    // Holds only until isiOpenConnection has connected and stores the caller's choice.
    conn->decompress = 1;
    conn->pauseMsec = params->pauseMsec;
    conn->cancel = params->cancel;
    conn->sleeper = params->sleeper;
    conn->linkObserver = params->linkObserver;
    conn->linkDown = false;
    conn->failedRepairs = 0;
    // The retries of iacpConnect within one reconnect are attempts of the repair as well.
    if (conn->linkObserver)
        conn->attributes.onRetry = [conn](int, uint32_t delayMsec) {
            isi::repairFailed(conn, true, delayMsec);
        };
    return conn;
}

// Overwrites earlier settings, attributes included, so call it before changing single fields.
bool isiInitConnectionParams(IsiConnectionParams* params) {
    if (params == nullptr)
        return isi::failWith(EINVAL, false);
    params->port = ISI_DEFAULT_PORT;
    params->attributes = IacpAttributes{};
    params->debug = 0;
    params->logger = nullptr;
    params->decompress = 1;
    params->pauseMsec = ISI_DEFAULT_PAUSE_MS;
    params->cancel = nullptr;
    params->sleeper = nullptr;
    params->linkObserver = nullptr;
    return true;
}

IsiConnection* isiOpenConnection(const char* host, const IsiConnectionParams* params) {
    IsiConnectionParams defaults;
    if (params == nullptr) {
        isiInitConnectionParams(&defaults);
        params = &defaults;
    }
    IsiConnection* conn = isi::newConnection(host != nullptr ? host : "localhost", params);
    if (conn == nullptr)
        return nullptr;
    conn->iacp = iacpOpen(conn->host, conn->port, &conn->attributes, conn->logger, conn->debug);
    if (conn->iacp == nullptr) {
        // Saved first because closing may change errno.
        int err = errno;
        isiCloseConnection(conn);
        return isi::failWith(err, static_cast<IsiConnection*>(nullptr));
    }
    conn->decompress = params->decompress;
    return conn;
}

// Accepts null and always returns null, so a caller can clear its pointer in the same statement.
// The link is closed before the request and buffers are released.
IsiConnection* isiCloseConnection(IsiConnection* conn) {
    if (conn == nullptr)
        return nullptr;
    isi::disconnect(conn);
    isiClearDataRequest(&conn->request);
    listDestroy(&conn->ack.entries);
    isiClearGenericTs(&conn->ts);
    isiClearGenericTs(&conn->scratch);
    delete conn;
    return nullptr;
}

IsiConnection* isiInitiateDataRequest(const char* host, const IsiConnectionParams* params,
                                      const ISI_DATA_REQUEST* req) {
    IsiConnection* conn = isiOpenConnection(host, params);
    if (conn == nullptr)
        return nullptr;
    ISI_DATA_REQUEST* built = nullptr;
    if (req == nullptr) {
        built = isiAllocDefaultRequest();
        req = built;
    }
    int status = 0;
    // If the default request could not be allocated, req is still null: nothing is sent, and the
    // allocation's errno is reported below.
    bool sent = req != nullptr && isiSendDataRequest(conn, req, &status);
    int err = errno;
    // "Request complete" in place of the acknowledgment accepted nothing: keep the request as
    // sent, so that the reconnect of the first read asks for all of it. Any other alert refuses
    // the request: asking again on this link would only wait for the time-out.
    if (sent && status == IACP_ALERT_REQUEST_COMPLETE)
        isi::adoptRequest(conn, req);
    // req may point to the same request as built, so adoptRequest has to come before this and
    // nothing below may read req.
    isiFreeDataRequest(built);
    if (sent && status != IACP_ALERT_NONE && status != IACP_ALERT_REQUEST_COMPLETE) {
        isi::refused(conn, "isiInitiateDataRequest", uint32_t(status));
        isiCloseConnection(conn);
        return isi::failWith(ISI_EREFUSED, static_cast<IsiConnection*>(nullptr));
    }
    if (sent)
        return conn;
    logioMsg(conn->logger, LOG_INFO, "%s: isiSendDataRequest: %s", "isiInitiateDataRequest",
             utilErrorText(err));
    isiCloseConnection(conn);
    return isi::failWith(err, static_cast<IsiConnection*>(nullptr));
}

void isi::disconnect(IsiConnection* conn) {
    conn->iacp = iacpClose(conn->iacp);
}

namespace {
// Kept per thread and outside the connection, so the code can still be read after a refused
// connection is deleted. A later success does not reset it.
thread_local uint32_t lastRefusal = IACP_ALERT_NONE;
}

uint32_t isiLastRefusal() {
    return lastRefusal;
}

// The peer is logged before disconnect gives up the handle, and errno is set last so that neither
// call can overwrite it.
void isi::refused(IsiConnection* conn, const char* fid, uint32_t code) {
    logioMsg(conn->logger, LOG_INFO, "%s: %s: request refused: alert %lu (%s)", fid,
             iacpPeerIdent(conn->iacp), static_cast<unsigned long>(code), iacpAlertString(code));
    lastRefusal = code;
    isi::disconnect(conn);
    errno = ISI_EREFUSED;
}

// Touches errno only when it returns true, so an earlier error survives a false result.
bool isi::cancelled(const IsiConnection* conn) {
    if (conn->cancel == nullptr || conn->cancel->load() == 0)
        return false;
    errno = ECANCELED;
    return true;
}

bool isi::pause(const IsiConnection* conn) {
    return sleepMsecUnless(conn->pauseMsec, conn->cancel, conn->sleeper);
}

// Further calls during the same outage are ignored, so the observer hears of one loss and the
// failure count is not restarted.
void isi::linkLost(IsiConnection* conn) {
    if (conn->linkDown)
        return;
    conn->linkDown = true;
    conn->failedRepairs = 0;
    if (conn->linkObserver)
        conn->linkObserver({IsiLinkEvent::Lost, 1, conn->pauseMsec, -1.0});
}

void isi::repairFailed(IsiConnection* conn, bool another, uint32_t delayMsec) {
    if (!conn->linkDown)
        return; // a retry of the first connection, before any transfer
    ++conn->failedRepairs;
    // The event carries the number of the coming attempt: after the first failure failedRepairs is
    // 1 and the observer gets 2. A last failure is counted but not reported here.
    if (another && conn->linkObserver)
        conn->linkObserver({IsiLinkEvent::Retrying, conn->failedRepairs + 1, delayMsec, -1.0});
}

void isi::repaired(IsiConnection* conn, const ISI_DATA_REQUEST* resent) {
    if (!conn->linkDown)
        return;
    conn->linkDown = false;
    conn->failedRepairs = 0;
    if (!conn->linkObserver)
        return;
    // Finds the earliest real start time: begs of 500, -1 and 300 give 300. It stays -1.0 when no
    // entry has one or the request has no windows.
    double resumeAt = -1.0;
    for (uint32_t i = 0; resent->twind != nullptr && i < resent->nreq; ++i) {
        const double beg = resent->twind[i].beg;
        if (beg >= 0 && (resumeAt < 0 || beg < resumeAt))
            resumeAt = beg;
    }
    conn->linkObserver({IsiLinkEvent::Reconnected, 0, 0, resumeAt});
}
