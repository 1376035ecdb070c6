// Data request records: defaults, release, and the simple time-window builders.
#include "isi/isi.h"
#include "isi/isi_client_private.h"

#include <new>

namespace {

// Overwrites both array pointers without freeing them, so it may run only on a new record or after
// the arrays are deleted. The list in slist is left to the caller.
void setDefaults(ISI_DATA_REQUEST* req) {
    req->type = ISI_REQUEST_TYPE_UNDEF;
    req->policy = ISI_DEFAULT_POLICY;
    req->format = ISI_DEFAULT_FORMAT;
    req->compress = ISI_DEFAULT_COMPRESS;
    req->options = ISI_DEFAULT_OPTIONS;
    req->nreq = 0;
    req->twind = nullptr;
    req->seqno = nullptr;
}

// A new time-window request with count zeroed entries, or null (errno set).
ISI_DATA_REQUEST* newTwindRequest(size_t count) {
    ISI_DATA_REQUEST* req = isi::newDataRequest();
    if (req == nullptr)
        return nullptr;
    req->type = ISI_REQUEST_TYPE_TWIND;
    req->twind = isi::newTwindArray(count);
    if (req->twind == nullptr) {
        // Here twind and seqno are still null, and deleting null does nothing, so the ordinary
        // release works on the half-built request.
        isiFreeDataRequest(req);
        return isi::failWith(ENOMEM, static_cast<ISI_DATA_REQUEST*>(nullptr));
    }
    // Set only once the array exists, so nreq never counts entries that are not there.
    req->nreq = static_cast<uint32_t>(count);
    return req;
}

} // namespace

// For a record that owns nothing yet: arrays it already held would be leaked, since their pointers
// are simply replaced by null.
bool isiInitDataRequest(ISI_DATA_REQUEST* req) {
    if (req == nullptr)
        return isi::failWith(EINVAL, false);
    setDefaults(req);
    listInit(&req->slist);
    return true;
}

void isiClearDataRequest(ISI_DATA_REQUEST* req) {
    if (req == nullptr)
        return;
    delete[] req->twind;
    delete[] req->seqno;
    listDestroy(&req->slist);
    setDefaults(req);
}

// Accepts null and returns null in every case, so a caller can release and reset its pointer in
// one assignment.
ISI_DATA_REQUEST* isiFreeDataRequest(ISI_DATA_REQUEST* req) {
    if (req != nullptr) {
        isiClearDataRequest(req);
        delete req;
    }
    return nullptr;
}

ISI_DATA_REQUEST* isi::newDataRequest() {
    ISI_DATA_REQUEST* req = new (std::nothrow) ISI_DATA_REQUEST;
    if (req == nullptr)
        return isi::failWith(ENOMEM, static_cast<ISI_DATA_REQUEST*>(nullptr));
    isiInitDataRequest(req);
    return req;
}

// A count of 0 still allocates one entry, so a null result can only mean that memory ran out. The
// trailing parentheses zero the entries.
IsiTwindEntry* isi::newTwindArray(size_t count) {
    IsiTwindEntry* entries = new (std::nothrow) IsiTwindEntry[count > 0 ? count : 1]();
    if (entries == nullptr)
        errno = ENOMEM;
    return entries;
}

IsiSeqnoEntry* isi::newSeqnoArray(size_t count) {
    IsiSeqnoEntry* entries = new (std::nothrow) IsiSeqnoEntry[count > 0 ? count : 1]();
    if (entries == nullptr)
        errno = ENOMEM;
    return entries;
}

ISI_DATA_REQUEST* AllocSimpleTwindRequest(const char* specifier) {
    LinkedList* names = isiExpandStreamNameSpecifier(specifier);
    if (names == nullptr)
        return nullptr;
    ISI_DATA_REQUEST* req = newTwindRequest(names->count);
    // A failed allocation skips the loop rather than returning, so the name list is still released
    // below.
    for (uint32_t i = 0; req != nullptr && i < req->nreq; ++i) {
        req->twind[i].name = *static_cast<const IsiStreamName*>(names->array[i]);
        req->twind[i].beg = ISI_TIME_UNSET;
        req->twind[i].end = ISI_TIME_UNSET;
    }
    // Releasing the list may change errno, and the caller needs the value left by a failed
    // allocation.
    const int error = errno;
    listDestroy(names);
    errno = error;
    return req;
}

ISI_DATA_REQUEST* isiAllocSimpleDataRequest(double beg, double end, const char* specifier) {
    ISI_DATA_REQUEST* req = AllocSimpleTwindRequest(specifier);
    if (req == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < req->nreq; ++i) {
        req->twind[i].beg = beg;
        req->twind[i].end = end;
    }
    return req;
}

// Null names are accepted when count is 0; the result is then a time-window request with nreq 0.
ISI_DATA_REQUEST* isiAllocStreamDataRequest(double beg, double end, const IsiStreamName* names,
                                            uint32_t count) {
    if (names == nullptr && count > 0)
        return isi::failWith(EINVAL, static_cast<ISI_DATA_REQUEST*>(nullptr));
    ISI_DATA_REQUEST* req = newTwindRequest(count);
    for (uint32_t i = 0; req != nullptr && i < count; ++i) {
        req->twind[i].name = names[i];
        req->twind[i].beg = beg;
        req->twind[i].end = end;
    }
    return req;
}

ISI_DATA_REQUEST* isiAllocDefaultRequest() {
    return isiAllocSimpleDataRequest(ISI_TIME_NEWEST, ISI_TIME_FOREVER, "*.*.*");
}

// Passes null through, so it can wrap an allocating call directly and the caller checks only the
// final result.
ISI_DATA_REQUEST* isiSetFormat(ISI_DATA_REQUEST* req, uint32_t format) {
    if (req != nullptr)
        req->format = format;
    return req;
}

ISI_DATA_REQUEST* isiSetCompress(ISI_DATA_REQUEST* req, uint32_t compress) {
    if (req != nullptr)
        req->compress = compress;
    return req;
}

// Expects a freshly initialised or cleared dst, because entries are appended from dst->nreq and
// twind is overwritten. With three entries of which the second is complete, the first and third
// land at 0 and 1 and nreq ends at 2. For other request types only the scalar settings are carried
// over.
bool isi::copyUnfinished(ISI_DATA_REQUEST* dst, const ISI_DATA_REQUEST* src) {
    dst->type = src->type;
    dst->policy = src->policy;
    dst->format = src->format;
    dst->compress = src->compress;
    dst->options = 0;
    if (src->type != ISI_REQUEST_TYPE_TWIND || src->twind == nullptr)
        return true;
    dst->twind = newTwindArray(src->nreq);
    if (dst->twind == nullptr)
        return false;
    for (uint32_t i = 0; i < src->nreq; ++i) {
        if (src->twind[i].status == ISI_ENTRY_COMPLETE)
            continue;
        dst->twind[dst->nreq] = src->twind[i];
        // The copied beg is the one advanceEntry moved on, so a resend continues from there
        // instead of repeating the whole window.
        dst->twind[dst->nreq++].status = ISI_ENTRY_INCOMPLETE;
    }
    return true;
}

// The current request is cleared before req is read, so req must be a separate record, never
// conn->request itself.
void isi::adoptRequest(IsiConnection* conn, const ISI_DATA_REQUEST* req) {
    isiClearDataRequest(&conn->request);
    copyUnfinished(&conn->request, req);
}
