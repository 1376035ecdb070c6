// Receiving frames, with the payload and the signature bounded before anything is read.
#include "iacp/iacp_private.h"

#include <cerrno>
#include <cstring>

namespace {

const char* const fid = "iacpRecvFrame";

// Logs "ERROR: read_to (<what>)" with the transfer error and keeps errno; returns false.
bool readFailed(IacpHandle* iacp, const char* what) {
    int err = errno;
    logioMsg(iacp->logger, LOG_INFO, "%s: ERROR: read_to (%s): %s", fid, what, utilErrorText(err));
    errno = err;
    return false;
}

} // namespace

bool iacpRecvFrame(IacpHandle* iacp, IacpFrame* frame, uint8_t* buf, uint32_t buflen) {
    if (iacp == nullptr || frame == nullptr) {
        errno = EINVAL;
        return false;
    }
    frame->seqno = frame->type = frame->length = 0;
    if (buf == nullptr)
        buflen = 0;

    // The tag is checked as soon as it is in: a peer that speaks another protocol may answer
    // with fewer bytes than a preamble and close, and must not pass for a broken link.
    uint8_t preamble[IACP_PREAMBLE_LEN];
    const uint32_t tagLength = sizeof(IACP_TAG) - 1;
    if (!read_to(iacp, preamble, tagLength) ||
        (std::memcmp(preamble, IACP_TAG, tagLength) == 0 &&
         !read_to(iacp, preamble + tagLength, IACP_PREAMBLE_LEN - tagLength))) {
        // A stall or a close between frames is the caller's cue to reconnect, and a stop the
        // caller's own wish; no message here.
        if (errno == ETIMEDOUT || errno == ECONNRESET || errno == ECANCELED)
            return false;
        return readFailed(iacp, "data preamble");
    }
    if (std::memcmp(preamble, IACP_TAG, tagLength) != 0) {
        logioMsg(iacp->logger, LOG_INFO, "%s: ERROR: IACP tag missing", fid);
        return iacpFailLocked(iacp, EPROTOTYPE);
    }
    const uint8_t* ptr = preamble + 4;
    ptr += unpackU32(ptr, &frame->seqno);
    ptr += unpackU32(ptr, &frame->type);
    unpackU32(ptr, &frame->length);
    iacpTrafficPreamble(iacp, "RECV", frame, preamble);
    if (frame->length > buflen) {
        // The payload stays unread: the connection is out of step and the caller closes it.
        logioMsg(iacp->logger, LOG_INFO, "%s: %s: payload too big (len=%lu, buflen=%lu)!",
                 iacp->ident, fid, static_cast<unsigned long>(frame->length),
                 static_cast<unsigned long>(buflen));
        return iacpFailLocked(iacp, EINVAL);
    }
    if (!read_to(iacp, buf, frame->length))
        return readFailed(iacp, "data payload");
    frame->payload = buf;
    iacpTrafficPayload(iacp, "RECV", buf, frame->length);

    uint8_t sigPreamble[IACP_SIGPREAMBLE_LEN];
    if (!read_to(iacp, sigPreamble, IACP_SIGPREAMBLE_LEN))
        return readFailed(iacp, "sig preamble");
    unpackU32(sigPreamble, &frame->sigId);
    unpackU32(sigPreamble + 4, &frame->sigLength);
    iacpTrafficSigPreamble(iacp, "RECV", frame, sigPreamble);

    if (frame->sigLength > IACP_MAXSIGLEN) {
        logioMsg(iacp->logger, LOG_INFO,
                 "%s: %s: signature block too big (len=%lu, IACP_MAXSIGLEN=%lu)!", iacp->ident, fid,
                 static_cast<unsigned long>(frame->sigLength),
                 static_cast<unsigned long>(IACP_MAXSIGLEN));
        return iacpFailLocked(iacp, EINVAL);
    }
    if (!read_to(iacp, frame->signature, frame->sigLength))
        return readFailed(iacp, "sig payload");
    // Frames mostly follow frames that came in whole: the lock is taken only to clear a failure.
    if (iacp->lastError.load() != 0) {
        std::lock_guard<std::mutex> guard(iacp->lock);
        iacpSetLastError(iacp, 0);
    }
    return true;
}
