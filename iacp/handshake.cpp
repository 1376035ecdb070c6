// The client handshake: our parameter list out, the server's parameter list back.
#include "iacp/iacp_private.h"

#include <cerrno>

namespace {

// Trades connection settings with the server over a connected handle. The request is packed from
// the handle's attributes under its lock, sent and answered with the lock free, and the reply is
// parsed into a local copy that is stored under the lock again. A malformed reply therefore leaves
// the handle's pid, time-out and buffer sizes as they were. Failures leave their cause in errno
// through fail().
const char* const fid = "iacpClientHandshake";

// Parameters taken from the server's reply; applied only when the whole reply is sound.
struct PeerParams {
    uint32_t pid;
    uint32_t timeout;
    uint32_t sndbuf;
    uint32_t rcvbuf;
};

// Builds the 52-byte parameter list: count 4, then pid, timeout, sndbuf and rcvbuf triples.
void packClientParams(uint8_t* buf, const IacpAttributes& attr) {
    const uint32_t params[4][2] = {
        {IACP_HS_PID, static_cast<uint32_t>(utilProcessId())},
        {IACP_HS_TIMEOUT, attr.timeout},
        {IACP_HS_SNDBUF, attr.sndbuf},
        {IACP_HS_RCVBUF, attr.rcvbuf},
    };
    // The size adds up to 4 + 4 * 12 = 52, so buf must hold IACP_HANDSHAKE_LEN bytes. The 4 inside
    // each triple is its value's length in bytes.
    buf += packU32(buf, 4);
    for (const auto& param : params) {
        buf += packU32(buf, param[0]);
        buf += packU32(buf, 4);
        buf += packU32(buf, param[1]);
    }
}

// Leaves err in errno and returns false.
bool fail(int err) {
    errno = err;
    return false;
}

// Reads the reply's parameter list into params. Every parameter must lie within the received
// payload and a known one must hold its 32-bit value; anything else is a protocol error.
bool parseReply(IacpHandle* iacp, const IacpFrame& reply, PeerParams* params, int level) {
    const uint8_t* buf = reply.payload;
    const uint32_t len = reply.length;
    uint32_t count = 0;
    if (len < 4) {
        logioMsg(iacp->logger, level, "%s: protocol error (handshake reply of %lu bytes)", fid,
                 static_cast<unsigned long>(len));
        return fail(EPROTO);
    }
    uint32_t off = static_cast<uint32_t>(unpackU32(buf, &count));
    if (count > IACP_HANDSHAKE_MAXPARAMS) {
        logioMsg(iacp->logger, level, "%s: protocol error (illegal handshake parameter count %lu)",
                 fid, static_cast<unsigned long>(count));
        return fail(EPROTO);
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t type = 0, plen = 0, value = 0;
        // off never exceeds len here, so the unsigned subtraction cannot wrap. With len 16 and one
        // parameter, off is 4 and 12 bytes remain; after type and length off is 12, and a plen of
        // 4 just fits.
        bool fits = len - off >= 8;
        if (fits) {
            off += unpackU32(buf + off, &type);
            off += unpackU32(buf + off, &plen);
            bool known = type >= IACP_HS_PID && type <= IACP_HS_RCVBUF;
            // Comparing plen with what remains, instead of adding it to off, keeps a huge length
            // such as 0xFFFFFFFF from wrapping past the check.
            fits = plen <= len - off && (!known || plen >= 4);
        }
        if (!fits) {
            logioMsg(iacp->logger, level,
                     "%s: protocol error (handshake parameter %lu runs past the reply)", fid,
                     static_cast<unsigned long>(i + 1));
            return fail(EPROTO);
        }
        // Only an unknown type can be shorter than 4 bytes at this point; its value is not read,
        // as that could run past the payload.
        if (plen >= 4)
            unpackU32(buf + off, &value);
        switch (type) {
        case IACP_HS_PID:
            params->pid = value;
            break;
        case IACP_HS_TIMEOUT:
            params->timeout = value;
            break;
        case IACP_HS_SNDBUF:
            // A send size also sets the receive size, so a reply without IACP_HS_RCVBUF gets one
            // value for both. A receive size that follows replaces it; one that came earlier is
            // overwritten.
            params->sndbuf = params->rcvbuf = value;
            break;
        case IACP_HS_RCVBUF:
            params->rcvbuf = value;
            break;
        default:
            logioMsg(iacp->logger, LOG_WARNING,
                     "%s: skip unknown handshake parameter: type %lu, len=%lu", iacp->ident,
                     static_cast<unsigned long>(type), static_cast<unsigned long>(plen));
            break;
        }
        off += plen;
    }
    return true;
}

} // namespace

bool iacpClientHandshake(IacpHandle* iacp) {
    if (iacp == nullptr)
        return fail(EINVAL);
    const int level = iacpFailureLevel(iacp);
    PeerParams params;
    uint8_t request[IACP_HANDSHAKE_LEN];
    {
        // The lock must be released before iacpSendFrame, which takes this same non-recursive
        // mutex.
        std::lock_guard<std::mutex> guard(iacp->lock);
        if (iacp->attributes.handshakeKind == IACP_HANDSHAKE_NRTS) {
            iacpSetLastError(iacp, EOPNOTSUPP);
            return fail(EOPNOTSUPP);
        }
        packClientParams(request, iacp->attributes);
        // Starts from the current values, so a reply with count 0 changes none of them.
        params = {iacp->peerPid, iacp->attributes.timeout, iacp->attributes.sndbuf,
                  iacp->attributes.rcvbuf};
    }

    IacpFrame frame;
    frame.type = IACP_TYPE_HANDSHAKE;
    frame.length = IACP_HANDSHAKE_LEN;
    frame.payload = request;
    if (!iacpSendFrame(iacp, &frame)) {
        int err = errno;
        logioMsg(iacp->logger, level, "%s: iacpSendFrame failed", fid);
        return fail(err);
    }
    uint8_t reply[IACP_HANDSHAKE_REPLY_MAX];
    // On success frame.payload points into reply, which must stay alive until parsing is done.
    if (!iacpRecvFrame(iacp, &frame, reply, sizeof(reply))) {
        int err = errno;
        logioMsg(iacp->logger, level, "%s: iacpRecvFrame failed", fid);
        return fail(err);
    }
    if (frame.type != IACP_TYPE_HANDSHAKE) {
        logioMsg(iacp->logger, level, "%s: protocol error (not IACP_TYPE_HANDSHAKE)", fid);
        return fail(EPROTO);
    }
    if (!parseReply(iacp, frame, &params, level))
        return false;

    std::lock_guard<std::mutex> guard(iacp->lock);
    iacp->peerPid = params.pid;
    iacp->attributes.timeout = params.timeout; // the server's value, without our minimum
    iacp->attributes.sndbuf = params.sndbuf;
    iacp->attributes.rcvbuf = params.rcvbuf;
    // Zero means the system default, so the socket is left untouched.
    if (params.sndbuf != 0)
        netSetSendBuffer(iacp->sock, iacpClampInt(params.sndbuf));
    if (params.rcvbuf != 0)
        netSetRecvBuffer(iacp->sock, iacpClampInt(params.rcvbuf));
    std::snprintf(iacp->ident, sizeof(iacp->ident), "pid%lu@%s",
                  static_cast<unsigned long>(params.pid), iacp->host);
    return true;
}
