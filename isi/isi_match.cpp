// Matching received packets to the entries of the current request, and moving the entries on.
#include "isi/isi_client_private.h"

#include <cmath>

namespace {

// A location of blanks only (or empty) means "no location code".
bool noLocation(const char* loc) {
    for (; *loc != '\0'; ++loc) {
        if (*loc != ' ')
            return false;
    }
    return true;
}

// Compares two fields of a few characters; every packet's name is compared with several, and
// a loop in place costs less than a library call.
bool sameText(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

bool sameLocation(const char* a, const char* b) {
    if (noLocation(a) || noLocation(b))
        return noLocation(a) && noLocation(b);
    return sameText(a, b);
}

// A requested field with wildcards covers the fields its pattern matches (util/util.h rules).
bool fieldCovers(const char* requested, const char* field) {
    return utilGlobHasWildcard(requested) ? utilGlobMatch(requested, field)
                                          : sameText(requested, field);
}

bool locationCovers(const char* requested, const char* loc) {
    if (!utilGlobHasWildcard(requested))
        return sameLocation(requested, loc);
    return utilGlobMatch(requested, loc) || (noLocation(loc) && utilGlobMatch(requested, "  "));
}

bool realTime(double t) {
    return t >= 0.0;
}

// The sample interval of a packet, or 0 when its rate defines none.
double intervalOf(const IsiGenericTsHeader* hdr) {
    double interval = isiSampleInterval(&hdr->srate);
    return std::isfinite(interval) && interval > 0.0 ? interval : 0.0;
}

// True when the entry wants some sample of the packet that was not handed out yet: the packet
// does not begin after the entry's end, and it reaches the entry's resume time or, having come
// out of order, the start of the stream's window (half an interval of slack absorbs the
// rounding of times computed as sums).
bool entryWants(const IsiTwindEntry* entry, const IsiGenericTsHeader* hdr, double interval,
                const IsiDeliveredStream* delivered) {
    const double slack = interval / 2.0;
    if (realTime(entry->end) && hdr->tofs.value > entry->end + slack)
        return false;
    if (isi::samplesDelivered(delivered, hdr, interval))
        return false;
    if (entry->status != ISI_ENTRY_COMPLETE &&
        !(realTime(entry->beg) && hdr->tols.value < entry->beg - slack))
        return true;
    return delivered != nullptr &&
           !(realTime(delivered->windowStart) && hdr->tols.value < delivered->windowStart - slack);
}

// True when the header's times agree with each other and with its sample count.
bool consistentTimes(const IsiGenericTsHeader* hdr, double interval) {
    if (!utilPlausibleDataTime(hdr->tofs.value) || !utilPlausibleDataTime(hdr->tols.value))
        return false;
    const double steps = hdr->nsamp > 0 ? double(hdr->nsamp - 1) : 0.0;
    const double expected = hdr->tofs.value + steps * interval;
    return std::fabs(hdr->tols.value - expected) <= interval / 2.0;
}

// True when an entry other than the stream's own ones takes it in by a wildcard.
bool coveredByPattern(const ISI_DATA_REQUEST* req, const IsiStreamName* name) {
    for (uint32_t i = 0; i < req->nreq; ++i) {
        const IsiStreamName* requested = &req->twind[i].name;
        if (isi::nameCovers(requested, name) && !isi::sameStream(requested, name))
            return true;
    }
    return false;
}

} // namespace

bool isi::sameStream(const IsiStreamName* a, const IsiStreamName* b) {
    return sameText(a->sta, b->sta) && sameText(a->chn, b->chn) && sameLocation(a->loc, b->loc);
}

bool isi::nameCovers(const IsiStreamName* requested, const IsiStreamName* stream) {
    return fieldCovers(requested->sta, stream->sta) && fieldCovers(requested->chn, stream->chn) &&
           locationCovers(requested->loc, stream->loc);
}

isi::PacketFit isi::classifyPacket(const IsiConnection* conn, const IsiGenericTsHeader* hdr,
                                   IsiTwindEntry** entry) {
    *entry = nullptr;
    const ISI_DATA_REQUEST* req = &conn->request;
    const double interval = intervalOf(hdr);
    if (req->type != ISI_REQUEST_TYPE_TWIND || req->twind == nullptr)
        return PacketFit::Untracked;
    const IsiDeliveredStream* delivered = nullptr;
    bool named = false;
    for (uint32_t i = 0; i < req->nreq; ++i) {
        IsiTwindEntry* candidate = &req->twind[i];
        if (!sameStream(&candidate->name, &hdr->name))
            continue;
        if (interval == 0.0)
            return PacketFit::Malformed;
        if (!consistentTimes(hdr, interval))
            return PacketFit::Damaged;
        if (!named)
            delivered = findDelivered(conn, &hdr->name);
        named = true;
        if (entryWants(candidate, hdr, interval, delivered)) {
            *entry = candidate;
            return PacketFit::Wanted;
        }
    }
    if (!coveredByPattern(req, &hdr->name))
        return named ? PacketFit::Outside : PacketFit::Unrequested;
    // A stream taken by a wildcard is handed out as it comes, but never with times that
    // contradict each other.
    return interval != 0.0 && !consistentTimes(hdr, interval) ? PacketFit::Damaged
                                                              : PacketFit::Untracked;
}

void isi::advanceEntry(IsiTwindEntry* entry, uint32_t policy, const IsiGenericTsHeader* hdr) {
    const double interval = intervalOf(hdr);
    const double next = hdr->tols.value + interval;
    if (policy == ISI_POLICY_MIN_DELAY)
        entry->beg = ISI_TIME_NEWEST;
    else if (!realTime(entry->beg) || next > entry->beg)
        entry->beg = next;
    if (realTime(entry->end) && next > entry->end + interval / 2.0)
        entry->status = ISI_ENTRY_COMPLETE;
}

bool isi::allDelivered(const ISI_DATA_REQUEST* req) {
    if (req->type != ISI_REQUEST_TYPE_TWIND || req->nreq == 0)
        return false;
    for (uint32_t i = 0; i < req->nreq; ++i) {
        if (req->twind[i].status != ISI_ENTRY_COMPLETE)
            return false;
    }
    return true;
}
