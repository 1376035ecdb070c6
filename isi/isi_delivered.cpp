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
// sample follows within 1.5 intervals). A packet that continues a span only moves that span's
// end: packets in order allocate nothing.
void addSpan(std::map<double, double>* spans, double lo, double hi, double interval) {
    const double touch = 1.5 * interval;
    auto it = spans->upper_bound(lo);
    auto merged = spans->end();
    if (it != spans->begin() && std::prev(it)->second + touch >= lo) {
        merged = std::prev(it);
        merged->second = std::max(hi, merged->second);
    } else {
        merged = spans->emplace_hint(it, lo, hi);
    }
    while (it != spans->end() && it->first <= merged->second + touch) {
        merged->second = std::max(merged->second, it->second);
        it = spans->erase(it);
    }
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
