// The samples a connection has handed out, per stream, as spans of sample times.
#include "isi/isi_client_private.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace {

IsiDeliveredStream* findStream(IsiConnection* conn, const IsiStreamName* name) {
    for (IsiDeliveredStream& stream : conn->delivered) {
        if (isi::sameStream(&stream.name, name))
            return &stream;
    }
    return nullptr;
}

// Adds [lo, hi] to the spans, merging it with every span it overlaps or touches (the next
// sample follows within 1.5 intervals).
void addSpan(std::map<double, double>* spans, double lo, double hi, double interval) {
    const double touch = 1.5 * interval;
    auto it = spans->upper_bound(lo);
    if (it != spans->begin()) {
        auto before = std::prev(it);
        if (before->second + touch >= lo) {
            lo = before->first;
            hi = std::max(hi, before->second);
            it = spans->erase(before);
        }
    }
    while (it != spans->end() && it->first <= hi + touch) {
        hi = std::max(hi, it->second);
        it = spans->erase(it);
    }
    (*spans)[lo] = hi;
}

} // namespace

const IsiDeliveredStream* isi::findDelivered(const IsiConnection* conn, const IsiStreamName* name) {
    return findStream(const_cast<IsiConnection*>(conn), name);
}

bool isi::samplesDelivered(const IsiDeliveredStream* stream, const IsiGenericTsHeader* hdr,
                           double interval) {
    if (stream == nullptr)
        return false;
    const double slack = interval / 2.0;
    auto it = stream->spans.upper_bound(hdr->tofs.value + slack);
    if (it == stream->spans.begin())
        return false;
    return std::prev(it)->second >= hdr->tols.value - slack;
}

bool isi::noteDelivered(IsiConnection* conn, const IsiGenericTsHeader* hdr, double windowStart) {
    try {
        IsiDeliveredStream* stream = findStream(conn, &hdr->name);
        if (stream == nullptr) {
            conn->delivered.push_back(IsiDeliveredStream{hdr->name, windowStart, {}});
            stream = &conn->delivered.back();
        }
        addSpan(&stream->spans, hdr->tofs.value, hdr->tols.value, isiSampleInterval(&hdr->srate));
        return true;
    } catch (const std::bad_alloc&) {
        return isi::failWith(ENOMEM, false);
    }
}
