// Reading generic time-series packets: frames, reconnects with the rest of the request, and
// the update of the current request after each packet.
#include "isi/isi.h"
#include "isi/isi_client_private.h"

namespace {

const char* const fid = "isiReadGenericTS";

// Result of waiting for the next frame.
enum class Next { Frame, Failed, Delivered };

// Opens a new IACP connection and sends the resend request on it, until that works.
bool reopen(IsiConnection* conn, const ISI_DATA_REQUEST* resend) {
    while (conn->iacp == nullptr) {
        if (isi::cancelled(conn))
            return false;
        logioMsg(conn->logger, LOG_DEBUG, "contacting %s:%d", conn->host, conn->port);
        conn->iacp = iacpOpen(conn->host, conn->port, &conn->attributes, conn->logger, conn->debug);
        if (conn->iacp == nullptr) {
            isi::repairFailed(conn, false, 0);
            return false;
        }
        logioMsg(conn->logger, LOG_INFO, "reconnected to %s", iacpPeerIdent(conn->iacp));
        int status = 0;
        if (isiSendDataRequest(conn, resend, &status)) {
            // An acknowledgment cut short by an alert is no acknowledgment of the entries:
            // keep asking for all that was resent.
            if (status != IACP_ALERT_NONE)
                isi::adoptRequest(conn, resend);
            if (status == IACP_ALERT_NONE || status == IACP_ALERT_REQUEST_COMPLETE) {
                isi::repaired(conn, resend);
                return true;
            }
            // A refusal ends this read: the caller decides whether to ask again.
            isi::refused(conn, "isiReadGenericTS", uint32_t(status));
            return false;
        }
        int err = errno;
        logioMsg(conn->logger, LOG_INFO, "error sending request to %s: %s",
                 iacpPeerIdent(conn->iacp), utilErrorText(err));
        // The failed acknowledgment has reset the current request: put back what was being
        // resent, so that a later reconnect still asks for the rest.
        isi::adoptRequest(conn, resend);
        isi::disconnect(conn);
        isi::repairFailed(conn, true, conn->pauseMsec);
        if (!isi::pause(conn))
            return false;
    }
    return true;
}

bool reconnect(IsiConnection* conn) {
    ISI_DATA_REQUEST* resend = isi::newDataRequest();
    if (resend == nullptr)
        return false;
    if (!isi::copyUnfinished(resend, &conn->request)) {
        isiFreeDataRequest(resend);
        return isi::failWith(ENOMEM, false);
    }
    bool ok = reopen(conn, resend);
    int err = errno;
    isiFreeDataRequest(resend);
    errno = err;
    return ok;
}

Next readNextFrame(IsiConnection* conn) {
    for (;;) {
        while (conn->iacp == nullptr) {
            // Nothing is left to ask for: asking a server for an empty request would be
            // answered by no data at best, so the request ends here.
            if (isi::allDelivered(&conn->request))
                return Next::Delivered;
            if (!reconnect(conn))
                return Next::Failed;
        }
        if (iacpRecvFrame(conn->iacp, &conn->frame, conn->buf, sizeof(conn->buf)))
            return Next::Frame;
        int err = errno;
        // A stop the caller raised is no failure of the link.
        logioMsg(conn->logger, err == ECANCELED ? LOG_DEBUG : LOG_INFO, "%s: %s: %s",
                 iacpPeerIdent(conn->iacp), "isiReadGenericTS:ReadNextFrame", utilErrorText(err));
        isi::disconnect(conn);
        if (err != ECANCELED)
            isi::linkLost(conn);
        if (!isi::pause(conn))
            return Next::Failed;
    }
}

// What to do with the frame just received.
enum class Verdict { Packet, Complete, Error, Again };

Verdict onAlert(IsiConnection* conn) {
    uint32_t code = iacpAlertCode(&conn->frame);
    logioMsg(conn->logger, LOG_DEBUG, "%s: %s: %s", fid, iacpPeerIdent(conn->iacp),
             iacpAlertString(code));
    isi::disconnect(conn);
    if (code == IACP_ALERT_REQUEST_COMPLETE)
        return Verdict::Complete;
    isi::linkLost(conn);
    return isi::pause(conn) ? Verdict::Again : Verdict::Error;
}

// Logs a packet that is not handed out.
Verdict skipPacket(IsiConnection* conn, const char* why) {
    const IsiStreamName& name = conn->ts.hdr.name;
    logioMsg(conn->logger, LOG_DEBUG, "%s: %s: packet %s.%s.%s ignored (%s)", fid,
             iacpPeerIdent(conn->iacp), name.sta, name.chn, name.loc, why);
    return Verdict::Again;
}

// A packet whose header contradicts itself is passed over without touching the request: its
// samples stay wanted, so a resent copy can still fill them, or they remain a gap.
Verdict damagedPacket(IsiConnection* conn) {
    const IsiGenericTsHeader& hdr = conn->ts.hdr;
    ++conn->damagedPackets;
    logioMsg(conn->logger, LOG_INFO,
             "%s: %s: packet %s.%s.%s skipped (header times disagree: tofs %.6f tols %.6f "
             "nsamp %lu)",
             fid, iacpPeerIdent(conn->iacp), hdr.name.sta, hdr.name.chn, hdr.name.loc,
             hdr.tofs.value, hdr.tols.value, static_cast<unsigned long>(hdr.nsamp));
    return Verdict::Again;
}

Verdict badPacket(IsiConnection* conn, const char* what, int err) {
    logioMsg(conn->logger, LOG_INFO, "%s: %s: %s: %s", fid, iacpPeerIdent(conn->iacp), what,
             utilErrorText(err));
    errno = err;
    return Verdict::Error;
}

// Decodes the packet, notes its samples as handed out and moves the current request on.
// Packets the request does not want are skipped, so that no packet is handed out whose samples
// all were before, and none outside what was asked for.
Verdict onPacket(IsiConnection* conn) {
    if (isiUnpackGenericTs(conn->frame.payload, conn->frame.length, &conn->ts) < 0)
        return badPacket(conn, "isiUnpackGenericTs", errno);
    IsiTwindEntry* entry = nullptr;
    switch (isi::classifyPacket(conn, &conn->ts.hdr, &entry)) {
    case isi::PacketFit::Wanted:
        if (!isi::noteDelivered(conn, &conn->ts.hdr, entry->beg))
            return badPacket(conn, "delivered samples", errno);
        isi::noteHanded(conn, entry);
        isi::advanceEntry(entry, conn->request.policy, &conn->ts.hdr);
        return Verdict::Packet;
    case isi::PacketFit::Untracked:
        isi::noteHanded(conn, nullptr);
        return Verdict::Packet;
    case isi::PacketFit::Outside:
        return skipPacket(conn, "outside the window still wanted");
    case isi::PacketFit::Unrequested:
        return skipPacket(conn, "stream not requested");
    case isi::PacketFit::Malformed:
        return badPacket(conn, "sample rate", EBADMSG);
    case isi::PacketFit::Damaged:
        return damagedPacket(conn);
    }
    return Verdict::Again;
}

Verdict onFrame(IsiConnection* conn) {
    switch (conn->frame.type) {
    case IACP_TYPE_ALERT:
        return onAlert(conn);
    case IACP_TYPE_HEARTBEAT:
        logioMsg(conn->logger, LOG_DEBUG, "%s: %s: heartbeat", fid, iacpPeerIdent(conn->iacp));
        return Verdict::Again;
    case ISI_FRAME_GENERIC_TS:
        return onPacket(conn);
    default:
        logioMsg(conn->logger, LOG_DEBUG, "%s: %s: frame type %lu ignored", fid,
                 iacpPeerIdent(conn->iacp), static_cast<unsigned long>(conn->frame.type));
        return Verdict::Again;
    }
}

IsiGenericTs* handOut(IsiConnection* conn, int* status) {
    if (conn->decompress == 0) {
        *status = ISI_READ_PACKET;
        return &conn->ts;
    }
    IsiGenericTs* out = isiNormaliseGenericTs(&conn->ts, &conn->scratch);
    if (out == nullptr) {
        // Not handed out: it moves no resume point either.
        const int err = errno;
        isi::takeBack(conn);
        badPacket(conn, "isiNormaliseGenericTs", err);
        *status = ISI_READ_ERROR;
        return nullptr;
    }
    *status = ISI_READ_PACKET;
    return out;
}

} // namespace

IsiGenericTs* isiReadGenericTS(IsiConnection* conn, int* status) {
    if (status == nullptr)
        return isi::failWith(EINVAL, static_cast<IsiGenericTs*>(nullptr));
    *status = ISI_READ_ERROR;
    if (conn == nullptr)
        return isi::failWith(EINVAL, static_cast<IsiGenericTs*>(nullptr));
    isi::settleHanded(conn);
    for (;;) {
        Next next = readNextFrame(conn);
        if (next == Next::Delivered) {
            logioMsg(conn->logger, LOG_DEBUG, "%s: every requested window delivered", fid);
            *status = ISI_READ_COMPLETE;
            return nullptr;
        }
        if (next == Next::Failed)
            return nullptr;
        switch (onFrame(conn)) {
        case Verdict::Packet:
            return handOut(conn, status);
        case Verdict::Complete:
            *status = ISI_READ_COMPLETE;
            return nullptr;
        case Verdict::Error:
            return nullptr;
        case Verdict::Again:
            break;
        }
    }
}
