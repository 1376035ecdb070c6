// The printout of a data request, one log message per line.
#include "isi/isi.h"

// A null request prints nothing, not even the begin and end lines, so callers need no check of
// their own.
void isiLogDataRequest(LogioHandle* logger, int level, const ISI_DATA_REQUEST* req) {
    if (req == nullptr)
        return;
    logioMsg(logger, level, "*** beg ISI_DATA_REQUEST ***");
    logioMsg(logger, level, "       type = %lu (%s)", static_cast<unsigned long>(req->type),
             isiRequestTypeString(req->type));
    logioMsg(logger, level, "     policy = %lu (%s)", static_cast<unsigned long>(req->policy),
             isiPolicyString(req->policy));
    logioMsg(logger, level, "     format = %lu (%s)", static_cast<unsigned long>(req->format),
             isiFormatString(req->format));
    logioMsg(logger, level, "   compress = %lu (%s)", static_cast<unsigned long>(req->compress),
             isiCompressString(req->compress));
    logioMsg(logger, level, "    options = 0x%08x", static_cast<unsigned>(req->options));
    logioMsg(logger, level, "       nreq = %lu\n", static_cast<unsigned long>(req->nreq));
    // One buffer serves all entries in turn. Passing it also keeps the formatters from using their
    // per-thread library buffers, whose earlier results a caller may still hold.
    char text[ISI_ENTRY_STRING_LEN];
    for (uint32_t i = 0; i < req->nreq; ++i) {
        // The array is tested along with the type, so a request with a count but no array, or of
        // another type, prints its header fields and no entry lines.
        if (req->type == ISI_REQUEST_TYPE_TWIND && req->twind != nullptr)
            logioMsg(logger, level, "   %d: %s", static_cast<int>(i + 1),
                     isiTwindString(&req->twind[i], text));
        else if (req->type == ISI_REQUEST_TYPE_SEQNO && req->seqno != nullptr)
            logioMsg(logger, level, "   %d: %s", static_cast<int>(i + 1),
                     isiSeqnoEntryString(&req->seqno[i], text));
    }
    logioMsg(logger, level, "*** end ISI_DATA_REQUEST ***");
}
