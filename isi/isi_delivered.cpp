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
// sample follows within 1.5 intervals), and notes in *handed how to put the spans back: the
// span that holds it, whether that span was there before, and the other spans merged into it
// (kept whole, so that putting them back allocates nothing). A packet that continues a span
// only moves that span's end: packets in order allocate nothing.
void addSpan(std::map<double, double>* spans, double lo, double hi, double interval,
             IsiHandedPacket* handed) {
    const double touch = 1.5 * interval;
    auto it = spans->upper_bound(lo);
    auto merged = spans->end();
    handed->extended = it != spans->begin() && std::prev(it)->second + touch >= lo;
    if (handed->extended) {
        merged = std::prev(it);
        handed->extendedEnd = merged->second;
        merged->second = std::max(hi, merged->second);
    } else {
        merged = spans->emplace_hint(it, lo, hi);
    }
    handed->spanStart = merged->first;
    while (it != spans->end() && it->first <= merged->second + touch) {
        merged->second = std::max(merged->second, it->second);
        handed->merged.push_back(spans->extract(it++));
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
    IsiHandedPacket* handed = &conn->handed;
    IsiDeliveredStream* stream = findStream(conn, &hdr->name);
    handed->newStream = stream == nullptr;
    try {
        if (stream == nullptr) {
            conn->delivered.push_back(IsiDeliveredStream{hdr->name, windowStart, {}});
            stream = &conn->delivered.back();
        }
        // Room for every span that can merge, before any of them changes.
        handed->merged.clear();
        handed->merged.reserve(stream->spans.size());
        addSpan(&stream->spans, hdr->tofs.value, hdr->tols.value, isiSampleInterval(&hdr->srate),
                handed);
    } catch (const std::bad_alloc&) {
        if (handed->newStream && stream != nullptr)
            conn->delivered.pop_back();
        return isi::failWith(ENOMEM, false);
    }
    handed->stream = size_t(stream - conn->delivered.data());
    handed->noted = true;
    return true;
}

void isi::forgetDelivered(IsiConnection* conn) {
    IsiHandedPacket* handed = &conn->handed;
    if (!handed->noted)
        return;
    handed->noted = false;
    const auto at = conn->delivered.begin() + std::ptrdiff_t(handed->stream);
    if (handed->newStream) {
        conn->delivered.erase(at);
        return;
    }
    std::map<double, double>& spans = at->spans;
    const auto span = spans.find(handed->spanStart);
    if (handed->extended)
        span->second = handed->extendedEnd;
    else
        spans.erase(span);
    for (auto& node : handed->merged)
        spans.insert(std::move(node));
    handed->merged.clear();
}
