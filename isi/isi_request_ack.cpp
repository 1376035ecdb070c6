// Receiving the server's acknowledgment of a data request, and the send-and-acknowledge call.
#include "isi/isi.h"
#include "isi/isi_client_private.h"

#include <cstring>

namespace {

const char* const ackFid = "isiSendDataRequest:ReceiveDataRequestAcknowledgment";
const char* const sendFid = "isiSendDataRequest";

// Where the receive loop stands after one frame.
enum class Step { Next, Done, Failed };

// Leaves errno alone, so a caller sets errno itself before it returns through here.
Step fail(int* status, int code) {
    *status = code;
    return Step::Failed;
}

// A frame whose payload is shorter than its content: the acknowledgment is not understood.
Step shortFrame(IsiConnection* conn, int* status) {
    logioMsg(conn->logger, LOG_INFO, "%s: short type %lu frame received (%lu bytes)", ackFid,
             static_cast<unsigned long>(conn->frame.type),
             static_cast<unsigned long>(conn->frame.length));
    // Set after the log call, so that logging cannot replace the error the caller reads.
    errno = EBADMSG;
    return fail(status, ISI_STATUS_PROTOCOL);
}

// Takes the u32 of a request field frame.
Step takeField(IsiConnection* conn, uint32_t* field, int* status) {
    // Only a short payload is refused; bytes after the first four are ignored. A field sent twice
    // keeps its last value.
    if (conn->frame.length < 4)
        return shortFrame(conn, status);
    unpackU32(conn->frame.payload, field);
    return Step::Next;
}

// Appends one entry (of the frame's kind) to the acknowledgment collection.
Step collectEntry(IsiConnection* conn, const void* entry, size_t size, const char* appendName,
                  int* status) {
    IsiAckList* ack = &conn->ack;
    // Kind 0 means no entry has arrived yet, so the first entry fixes the kind for the whole
    // acknowledgment. The list must stay uniform because finish() copies every node as one entry
    // type: a sequence entry after two time windows ends the receive with EPROTO.
    if (ack->kind != 0 && ack->kind != conn->frame.type) {
        logioMsg(conn->logger, LOG_INFO, "%s: type %lu entry mixed with type %lu entries", ackFid,
                 static_cast<unsigned long>(conn->frame.type),
                 static_cast<unsigned long>(ack->kind));
        errno = EPROTO;
        return fail(status, ISI_STATUS_PROTOCOL);
    }
    if (!listAppend(&ack->entries, entry, size)) {
        logioMsg(conn->logger, LOG_INFO, "%s: %s: %s", ackFid, appendName, utilErrorText(errno));
        errno = ENOMEM;
        return fail(status, ISI_STATUS_NO_MEMORY);
    }
    // Set only once the entry is in the list, so a kind other than 0 means at least one entry was
    // collected.
    ack->kind = conn->frame.type;
    return Step::Next;
}

// Takes a request entry of either kind; `type` is the request type it makes.
template <typename Entry>
Step takeEntry(IsiConnection* conn, int (*unpack)(const uint8_t*, size_t, Entry*), int32_t type,
               const char* appendName, int* status) {
    Entry entry;
    if (unpack(conn->frame.payload, conn->frame.length, &entry) < 0)
        return shortFrame(conn, status);
    // Set before the check for mixed kinds; if that check fails, the receive ends before finish()
    // reads the type.
    conn->request.type = type;
    return collectEntry(conn, &entry, sizeof(entry), appendName, status);
}

// Stream names go straight into the request's own list, so finish() has nothing to copy for them.
// They neither set the request type nor count as a kind, and may come before, between or after the
// entries.
Step takeStreamName(IsiConnection* conn, int* status) {
    IsiStreamName name;
    if (isiUnpackStreamName(conn->frame.payload, conn->frame.length, &name) < 0)
        return shortFrame(conn, status);
    if (!listAppend(&conn->request.slist, &name, sizeof(name))) {
        logioMsg(conn->logger, LOG_INFO, "%s: isiAppendSeqnoSlist: %s", ackFid,
                 utilErrorText(errno));
        errno = ENOMEM;
        return fail(status, ISI_STATUS_NO_MEMORY);
    }
    return Step::Next;
}

// An alert ends the exchange as Done, not as a failure: its code becomes the status, and finish()
// still copies the entries that came before it.
Step takeAlert(IsiConnection* conn, int* status) {
    if (conn->frame.length < 4)
        return shortFrame(conn, status);
    *status = static_cast<int>(iacpAlertCode(&conn->frame));
    return Step::Done;
}

// Frames are accepted in any order. END and a complete alert frame finish the exchange, a
// heartbeat changes nothing, and an unknown type fails it with EPROTO.
Step actOnFrame(IsiConnection* conn, int* status) {
    ISI_DATA_REQUEST* req = &conn->request;
    switch (conn->frame.type) {
    case ISI_FRAME_FORMAT:
        return takeField(conn, &req->format, status);
    case ISI_FRAME_COMPRESS:
        return takeField(conn, &req->compress, status);
    case ISI_FRAME_POLICY:
        return takeField(conn, &req->policy, status);
    case ISI_FRAME_OPTIONS:
        return takeField(conn, &req->options, status);
    case ISI_FRAME_TWIND:
        return takeEntry(conn, isiUnpackTwind, ISI_REQUEST_TYPE_TWIND, "isiAppendTwindReq", status);
    case ISI_FRAME_SEQNO:
        return takeEntry(conn, isiUnpackSeqnoEntry, ISI_REQUEST_TYPE_SEQNO, "isiAppendSeqnoReq",
                         status);
    case ISI_FRAME_SEQNO_STREAM:
        return takeStreamName(conn, status);
    case IACP_TYPE_HEARTBEAT:
        return Step::Next;
    case IACP_TYPE_END:
        return Step::Done;
    case IACP_TYPE_ALERT:
        return takeAlert(conn, status);
    default:
        logioMsg(conn->logger, LOG_INFO, "%s: unexpected type %lu frame received", ackFid,
                 static_cast<unsigned long>(conn->frame.type));
        errno = EPROTO;
        return fail(status, ISI_STATUS_PROTOCOL);
    }
}

// Copies the collected entries into a new array of the request, each marked incomplete.
template <typename Entry>
bool copyEntries(LinkedList* entries, Entry* (*allocate)(size_t), Entry** array, uint32_t* nreq) {
    // The request is touched only after the copying, so a failed allocation leaves its array and
    // count as they were.
    Entry* copy = allocate(entries->count);
    if (copy == nullptr)
        return false;
    size_t n = 0;
    for (LinkedListNode* node = listFirst(entries); node != nullptr; node = listNext(node)) {
        std::memcpy(&copy[n], node->data, sizeof(Entry));
        copy[n++].status = ISI_ENTRY_INCOMPLETE;
    }
    *array = copy;
    *nreq = static_cast<uint32_t>(n);
    return true;
}

// Turns the collected entries into the array that matches the request type. With neither type
// there is nothing to copy and the call succeeds. Success leaves the status alone, so an alert
// code stored by takeAlert() reaches the caller.
bool finish(IsiConnection* conn, int* status) {
    ISI_DATA_REQUEST* req = &conn->request;
    bool copied = true;
    const char* copyName = nullptr;
    if (req->type == ISI_REQUEST_TYPE_TWIND) {
        copyName = "isiCopyTwindListToDataRequest";
        copied = copyEntries(&conn->ack.entries, isi::newTwindArray, &req->twind, &req->nreq);
    } else if (req->type == ISI_REQUEST_TYPE_SEQNO) {
        copyName = "isiCopySeqnoListToDataRequest";
        copied = copyEntries(&conn->ack.entries, isi::newSeqnoArray, &req->seqno, &req->nreq);
    }
    if (copied)
        return true;
    logioMsg(conn->logger, LOG_INFO, "%s: %s: %s", ackFid, copyName, utilErrorText(errno));
    *status = ISI_STATUS_INVALID;
    return isi::failWith(ENOMEM, false);
}

} // namespace

// Rebuilds conn->request from the server's frames: a format frame, two time windows and END give
// the format, nreq 2 and status 0. A failure can leave the request partly filled, so a caller that
// still needs the old one must keep its own copy, as reopen() does with resend.
bool ReceiveDataRequestAcknowledgment(int* status, IsiConnection* conn) {
    if (status == nullptr || conn == nullptr)
        return isi::failWith(EINVAL, false);
    *status = 0;
    // Must come before the clear below, because the packet handed out last may have been noted
    // with an entry of this request.
    isi::settleHanded(conn);
    conn->ack.kind = 0;
    listClear(&conn->ack.entries);
    isiClearDataRequest(&conn->request);
    for (;;) {
        if (!iacpRecvFrame(conn->iacp, &conn->frame, conn->buf, sizeof(conn->buf))) {
            int err = errno;
            logioMsg(conn->logger, LOG_INFO, "%s: iacpRecvFrame: %s", ackFid, utilErrorText(err));
            *status = ISI_STATUS_IACP_ERROR;
            return isi::failWith(err, false);
        }
        Step step = actOnFrame(conn, status);
        if (step == Step::Failed)
            return false;
        if (step == Step::Done)
            return finish(conn, status);
    }
}

// Sends the request, then waits for its acknowledgment. True does not yet mean accepted: when an
// alert ended the exchange, the status holds its code, so callers check both. The request must not
// be conn->request itself if it is needed afterwards, since the acknowledgment overwrites that
// one.
bool isiSendDataRequest(IsiConnection* conn, const ISI_DATA_REQUEST* req, int* status) {
    if (status == nullptr)
        return isi::failWith(EINVAL, false);
    if (conn == nullptr || req == nullptr) {
        *status = ISI_STATUS_INVALID;
        return isi::failWith(EINVAL, false);
    }
    // A null conn->iacp is refused here with EINVAL, before the receive would use it.
    if (!isiIacpSendDataRequest(conn->iacp, req)) {
        int err = errno;
        logioMsg(conn->logger, LOG_INFO, "%s: isiIacpSendDataRequest failed", sendFid);
        *status = ISI_STATUS_IACP_ERROR;
        return isi::failWith(err, false);
    }
    if (!ReceiveDataRequestAcknowledgment(status, conn)) {
        // The status already holds the reason; errno is saved because logging may change it.
        int err = errno;
        logioMsg(conn->logger, LOG_INFO, "%s: ReceiveDataRequestAcknowledgment failed", sendFid);
        return isi::failWith(err, false);
    }
    return true;
}
