// Sending frames: preamble, payload and an empty signature block, under the handle's lock.
#include "iacp/iacp_private.h"

#include <cerrno>

namespace {

// Sends one piece of a frame; on failure logs "error sending <count> byte <what>" and returns
// false with errno kept.
bool sendPiece(IacpHandle* iacp, const uint8_t* bytes, uint32_t count, const char* what) {
    if (write_to(bytes, iacp, count))
        return true;
    int err = errno;
    logioMsg(iacp->logger, iacpFailureLevel(iacp), "%s: %s: error sending %ld byte %s: %s",
             iacp->ident, "iacpSendFrame", static_cast<long>(count), what, utilErrorText(err));
    errno = err;
    return false;
}

// Sends the whole frame; the caller holds the lock.
bool sendLocked(IacpHandle* iacp, IacpFrame* frame) {
    uint8_t preamble[IACP_PREAMBLE_LEN];
    uint8_t* ptr = preamble;
    ptr += packBytes(ptr, IACP_TAG, 4);
    ptr += packU32(ptr, frame->seqno);
    ptr += packU32(ptr, frame->type);
    packU32(ptr, frame->length);
    if (!sendPiece(iacp, preamble, IACP_PREAMBLE_LEN, "message preamble"))
        return false;
    iacpTrafficPreamble(iacp, "SEND", frame, preamble);

    if (!sendPiece(iacp, frame->payload, frame->length, "message"))
        return false;
    iacpTrafficPayload(iacp, "SEND", frame->payload, frame->length);

    frame->sigId = 0;
    frame->sigLength = 0;
    uint8_t sigPreamble[IACP_SIGPREAMBLE_LEN];
    packU32(sigPreamble, frame->sigId);
    packU32(sigPreamble + 4, frame->sigLength);
    if (!sendPiece(iacp, sigPreamble, IACP_SIGPREAMBLE_LEN, "signature preamble"))
        return false;
    iacpTrafficSigPreamble(iacp, "SEND", frame, sigPreamble);

    return sendPiece(iacp, frame->signature, frame->sigLength, "signature");
}

} // namespace

bool iacpSendFrame(IacpHandle* iacp, IacpFrame* frame) {
    if (iacp == nullptr || frame == nullptr) {
        errno = EINVAL;
        return false;
    }
    std::lock_guard<std::mutex> guard(iacp->lock);
    if (iacp->broken) {
        // The stream is out of step after a partly sent frame; nothing more may follow it.
        errno = EPIPE;
        return false;
    }
    frame->seqno = iacp->nextSeqno++;
    if (sendLocked(iacp, frame))
        return true;
    int err = errno;
    iacp->broken = true;
    errno = err;
    return false;
}

bool iacpSendEmptyMessage(IacpHandle* iacp, uint32_t type) {
    IacpFrame frame;
    frame.type = type;
    frame.length = 0;
    return iacpSendFrame(iacp, &frame);
}

bool iacpSendU32(IacpHandle* iacp, uint32_t type, uint32_t value) {
    uint8_t payload[4];
    packU32(payload, value);
    IacpFrame frame;
    frame.type = type;
    frame.length = sizeof(payload);
    frame.payload = payload;
    return iacpSendFrame(iacp, &frame);
}
