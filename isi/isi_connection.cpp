// Connection parameters, opening and closing a connection, and initiating a data request.
#include "isi/isi.h"
#include "isi/isi_client_private.h"

#include <new>

IsiConnection* isi::newConnection(const char* host, const IsiConnectionParams* params) {
    IsiConnection* conn = new (std::nothrow) IsiConnection;
    if (conn == nullptr)
        return isi::failWith(ENOMEM, static_cast<IsiConnection*>(nullptr));
    boundedCopy(conn->host, host, sizeof(conn->host));
    conn->port = params->port;
    conn->attributes = params->attributes;
    if (conn->attributes.trafficLog != nullptr) {
        conn->trafficLogPath = conn->attributes.trafficLog;
        conn->attributes.trafficLog = conn->trafficLogPath.c_str();
    }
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
    conn->decompress = 1;
    conn->pauseMsec = params->pauseMsec;
    conn->cancel = params->cancel;
    conn->sleeper = params->sleeper;
    return conn;
}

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
        int err = errno;
        isiCloseConnection(conn);
        return isi::failWith(err, static_cast<IsiConnection*>(nullptr));
    }
    conn->decompress = params->decompress;
    return conn;
}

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
    bool sent = req != nullptr && isiSendDataRequest(conn, req, &status);
    int err = errno;
    // An acknowledgment cut short by an alert (the server then closes) accepted nothing: keep
    // the request as sent, so that the reconnect of the first read asks for all of it.
    if (sent && status != 0)
        isi::adoptRequest(conn, req);
    isiFreeDataRequest(built);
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

bool isi::cancelled(const IsiConnection* conn) {
    if (conn->cancel == nullptr || conn->cancel->load() == 0)
        return false;
    errno = ECANCELED;
    return true;
}

bool isi::pause(const IsiConnection* conn) {
    return sleepMsecUnless(conn->pauseMsec, conn->cancel, conn->sleeper);
}
