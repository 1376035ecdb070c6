// Handing received samples to a live sink, each once and in order.
#include "live/LiveDelivery.h"

#include "live/LiveSelection.h"

#include <cmath>
#include <cstring>

namespace {

// The caller keeps from below count: deliver() has already returned when no new sample is left.
template <typename Sample, typename Out>
void copySamples(const uint8_t* data, uint32_t from, uint32_t count, std::vector<Out>* out) {
    out->resize(count - from);
    for (uint32_t i = from; i < count; ++i) {
        Sample value;
        // Copied bytewise because the packet's data need not be aligned for Sample.
        std::memcpy(&value, data + size_t(i) * sizeof(Sample), sizeof(Sample));
        (*out)[i - from] = static_cast<Out>(value);
    }
}

} // namespace

LiveDelivery::LiveDelivery(std::map<LiveStream, double> resumeAfter, LiveSink* sink)
    : m_last(std::move(resumeAfter)), m_sink(sink) {}

// Clears both buffers first, since LivePacket::size() looks at floats only when ints is empty:
// integers left from an earlier packet would hide the reals and falsify end().
bool LiveDelivery::takeSamples(const IsiGenericTs& ts, uint32_t skip) {
    const IsiGenericTsHeader& hdr = ts.hdr;
    m_packet.ints.clear();
    m_packet.floats.clear();
    // The product is formed in 64 bits, so a large nsamp cannot wrap round and pass as a small
    // byte count.
    if (hdr.desc.size == 0 || uint64_t(hdr.nbytes) < uint64_t(hdr.nsamp) * hdr.desc.size ||
        ts.data == nullptr)
        return false;
    switch (hdr.desc.type) {
    case ISI_TYPE_INT8:
        copySamples<int8_t>(ts.data, skip, hdr.nsamp, &m_packet.ints);
        return hdr.desc.size == 1;
    case ISI_TYPE_INT16:
        copySamples<int16_t>(ts.data, skip, hdr.nsamp, &m_packet.ints);
        return hdr.desc.size == 2;
    case ISI_TYPE_INT32:
        copySamples<int32_t>(ts.data, skip, hdr.nsamp, &m_packet.ints);
        return hdr.desc.size == 4;
    case ISI_TYPE_REAL32:
        copySamples<float>(ts.data, skip, hdr.nsamp, &m_packet.floats);
        return hdr.desc.size == 4;
    case ISI_TYPE_REAL64:
        // Doubles are narrowed to float, the only real type LivePacket carries.
        copySamples<double>(ts.data, skip, hdr.nsamp, &m_packet.floats);
        return hdr.desc.size == 8;
    default:
        return false;
    }
}

bool LiveDelivery::deliver(const IsiGenericTs& ts, double received) {
    const IsiGenericTsHeader& hdr = ts.hdr;
    const double interval = isiSampleInterval(&hdr.srate);
    if (!(interval > 0) || !std::isfinite(interval) || hdr.nsamp == 0)
        return false;
    const LiveStream stream = liveStreamOf(hdr.name);
    const auto known = m_last.find(stream);
    uint32_t skip = 0;
    if (known != m_last.end()) {
        // Half an interval of tolerance absorbs jitter in the time stamps. With the last sample at
        // 10, interval 1 and a packet starting at 8, after is 10.5 and behind is ceil(2.5) = 3:
        // samples 8, 9 and 10 are dropped and 11 comes first.
        const double after = known->second + interval / 2;
        const double behind = std::ceil((after - hdr.tofs.value) / interval);
        // Clamped before the conversion, as a double outside the range of uint32_t has no defined
        // result.
        skip = behind <= 0 ? 0 : behind >= hdr.nsamp ? hdr.nsamp : uint32_t(behind);
    }
    // A packet that holds nothing new counts as handled, and m_last stays as it is.
    if (skip == hdr.nsamp)
        return true;
    if (!takeSamples(ts, skip))
        return false;
    const double start = hdr.tofs.value + double(skip) * interval;
    if (known != m_last.end() && start > known->second + 1.5 * interval)
        m_sink->gap(stream, known->second, start);
    m_packet.stream = stream;
    m_packet.start = start;
    m_packet.interval = interval;
    m_packet.received = received;
    // Must follow the gap report: known points into this map, so the assignment also changes
    // known->second.
    m_last[stream] = m_packet.end();
    m_sink->packet(m_packet);
    return true;
}
