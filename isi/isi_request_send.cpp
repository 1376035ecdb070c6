// Sending a data request as a run of IACP frames.
#include "isi/isi.h"
#include "isi/isi_client_private.h"

namespace {

// Sends one frame whose payload is length bytes of buf.
bool sendPayload(IacpHandle* iacp, uint32_t type, uint8_t* buf, int length) {
    IacpFrame frame;
    frame.type = type;
    frame.length = static_cast<uint32_t>(length);
    frame.payload = buf;
    return iacpSendFrame(iacp, &frame);
}

bool sendTwindEntries(IacpHandle* iacp, const ISI_DATA_REQUEST* req) {
    uint8_t buf[ISI_TWIND_LEN];
    for (uint32_t i = 0; i < req->nreq; ++i) {
        if (!sendPayload(iacp, ISI_FRAME_TWIND, buf, isiPackTwind(buf, &req->twind[i])))
            return false;
    }
    return true;
}

// The entries (when the request holds any), then every name of the stream list, which goes
// whether or not there are entries.
bool sendSeqnoEntries(IacpHandle* iacp, const ISI_DATA_REQUEST* req) {
    uint8_t buf[ISI_SEQNO_ENTRY_LEN];
    const uint32_t nreq = req->seqno != nullptr ? req->nreq : 0;
    for (uint32_t i = 0; i < nreq; ++i) {
        if (!sendPayload(iacp, ISI_FRAME_SEQNO, buf, isiPackSeqnoEntry(buf, &req->seqno[i])))
            return false;
    }
    // The stream list is read through a const request: walk it without building its view.
    LinkedList* slist = const_cast<LinkedList*>(&req->slist);
    for (LinkedListNode* node = listFirst(slist); node != nullptr; node = listNext(node)) {
        const auto* name = static_cast<const IsiStreamName*>(node->data);
        if (!sendPayload(iacp, ISI_FRAME_SEQNO_STREAM, buf, isiPackStreamName(buf, name)))
            return false;
    }
    return true;
}

bool sendEntries(IacpHandle* iacp, const ISI_DATA_REQUEST* req) {
    if (req->type == ISI_REQUEST_TYPE_TWIND && req->twind != nullptr)
        return sendTwindEntries(iacp, req);
    if (req->type == ISI_REQUEST_TYPE_SEQNO)
        return sendSeqnoEntries(iacp, req);
    return true;
}

} // namespace

bool isiIacpSendDataRequest(IacpHandle* iacp, const ISI_DATA_REQUEST* req) {
    if (iacp == nullptr || req == nullptr)
        return isi::failWith(EINVAL, false);
    if (!iacpSendU32(iacp, ISI_FRAME_FORMAT, req->format))
        return false;
    if (!iacpSendU32(iacp, ISI_FRAME_COMPRESS, req->compress))
        return false;
    if (req->options != 0 && !iacpSendU32(iacp, ISI_FRAME_OPTIONS, req->options))
        return false;
    if (!iacpSendU32(iacp, ISI_FRAME_POLICY, req->policy))
        return false;
    if (!sendEntries(iacp, req))
        return false;
    isiLogDataRequest(iacp->logger, LOG_DEBUG, req);
    return iacpSendU32(iacp, IACP_TYPE_END, 0);
}
