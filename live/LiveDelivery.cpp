// Handing received samples to a live sink, each once.
#include "live/LiveDelivery.h"

#include "live/LiveSelection.h"
#include "live/LiveSession.h"
#include "util/util.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Sample rates within this part of each other are the same rate.
constexpr double kRateSlack = 1e-4;

// Bytes per sample of a kind handed out; 0 for any other kind.
size_t sampleWidth(uint8_t type) {
    switch (type) {
    case ISI_TYPE_INT8:
        return 1;
    case ISI_TYPE_INT16:
        return 2;
    case ISI_TYPE_INT32:
    case ISI_TYPE_REAL32:
        return 4;
    case ISI_TYPE_REAL64:
        return 8;
    default:
        return 0;
    }
}

// The header's stated size must agree with its type, and the data must cover the count: 100
// samples of ISI_TYPE_INT32 need at least 400 bytes. copySamples checks nothing itself and relies
// on this.
bool decodable(const IsiGenericTs& ts) {
    const IsiGenericTsHeader& hdr = ts.hdr;
    const size_t width = sampleWidth(hdr.desc.type);
    return width != 0 && hdr.desc.size == width &&
           uint64_t(hdr.nbytes) >= uint64_t(hdr.nsamp) * width && ts.data != nullptr;
}

template <typename Sample, typename Out>
void copySamples(const uint8_t* data, uint32_t from, uint32_t to, std::vector<Out>* out) {
    out->resize(to - from);
    for (uint32_t i = from; i < to; ++i) {
        // Copied bytewise because the packet's data need not be aligned for Sample.
        Sample value;
        std::memcpy(&value, data + size_t(i) * sizeof(Sample), sizeof(Sample));
        (*out)[i - from] = static_cast<Out>(value);
    }
}

// The index of the packet's first sample at or after time t (0 to count).
uint32_t firstIndexFrom(double t, const IsiGenericTsHeader& hdr, double interval) {
    // Rounds up to the sample at or after t: 0.975 s into a packet with interval 0.05 gives 19.5,
    // so index 20. The bounds are applied while k is still a double, since converting a negative,
    // infinite or too large value to uint32_t is undefined.
    const double k = std::ceil((t - hdr.tofs.value) / interval);
    return k <= 0 ? 0 : k >= double(hdr.nsamp) ? hdr.nsamp : uint32_t(k);
}

double sampleTime(const IsiGenericTsHeader& hdr, double interval, uint32_t i) {
    return hdr.tofs.value + double(i) * interval;
}

} // namespace

LiveDelivery::LiveDelivery(const LiveOptions& options, LiveSink* sink)
    : m_futureTolerance(options.futureTolerance),
      m_wallClock(options.wallClock ? options.wallClock : utilCurrentTime), m_sink(sink) {
    for (const auto& [stream, after] : options.resumeAfter) {
        // A resume point counts as a newest sample already handed out, so overlap before it is
        // dropped and a late start after it can be reported as a gap.
        Stream& s = m_streams[stream];
        s.hasLast = true;
        s.last = after;
        s.answerStarts = true;
    }
    for (const auto& [stream, interval] : options.intervals) {
        if (interval > 0 && std::isfinite(interval))
            m_streams[stream].interval = interval;
    }
}

std::map<LiveStream, double> LiveDelivery::last() const {
    std::map<LiveStream, double> out;
    for (const auto& [stream, s] : m_streams) {
        if (s.hasLast)
            out[stream] = s.last;
    }
    return out;
}

void LiveDelivery::newAnswer() {
    // A stream without a newest sample has no time from which a gap could be measured, so its flag
    // stays off.
    for (auto& [stream, s] : m_streams)
        s.answerStarts = s.hasLast;
}

const char* LiveDelivery::refusal(double last, double interval, const Stream& s) const {
    if (last > m_wallClock() + m_futureTolerance)
        return kLiveRefusedAhead;
    // The slack is relative: for an interval of 0.05 s it is 0.000005 s. With the interval still 0
    // there is nothing to compare.
    if (s.interval > 0 && std::fabs(interval - s.interval) > kRateSlack * s.interval)
        return kLiveRefusedRate;
    return nullptr;
}

void LiveDelivery::hand(const IsiGenericTs& ts, uint32_t from, uint32_t to) {
    m_packet.ints.clear();
    m_packet.floats.clear();
    switch (ts.hdr.desc.type) {
    case ISI_TYPE_INT8:
        copySamples<int8_t>(ts.data, from, to, &m_packet.ints);
        break;
    case ISI_TYPE_INT16:
        copySamples<int16_t>(ts.data, from, to, &m_packet.ints);
        break;
    case ISI_TYPE_INT32:
        copySamples<int32_t>(ts.data, from, to, &m_packet.ints);
        break;
    case ISI_TYPE_REAL32:
        copySamples<float>(ts.data, from, to, &m_packet.floats);
        break;
    // Only ISI_TYPE_REAL64 gets here, as decodable has turned away the other kinds; its values are
    // narrowed to float.
    default:
        copySamples<double>(ts.data, from, to, &m_packet.floats);
        break;
    }
    m_packet.start = sampleTime(ts.hdr, m_packet.interval, from);
    m_sink->packet(m_packet);
}

// Example with interval 1: a hole between 10 and 14 and a packet of samples 12 to 16 give from 0
// and to 2, so 12 and 13 are handed out. The hole from 10 to 12 remains, while nothing is left
// before 14.
size_t LiveDelivery::fillHole(const IsiGenericTs& ts, Stream* s, size_t h) {
    const double iv = m_packet.interval;
    const Hole hole = s->holes[h];
    const uint32_t from = firstIndexFrom(hole.after + iv / 2, ts.hdr, iv);
    const uint32_t to = firstIndexFrom(hole.before - iv / 2, ts.hdr, iv);
    if (from >= to)
        return h + 1;
    hand(ts, from, to);
    const double first = sampleTime(ts.hdr, iv, from);
    const double last = sampleTime(ts.hdr, iv, to - 1);
    std::vector<Hole> left;
    if (first > hole.after + 1.5 * iv)
        left.push_back({hole.after, first});
    if (hole.before > last + 1.5 * iv)
        left.push_back({last, hole.before});
    // What is left takes the old hole's place, which keeps the list in time order. The returned
    // index skips these remainders, so the caller's loop moves on even when a hole was split in
    // two.
    const auto at = s->holes.erase(s->holes.begin() + std::ptrdiff_t(h));
    s->holes.insert(at, left.begin(), left.end());
    return h + left.size();
}

void LiveDelivery::keepLatestHoles(Stream* s) {
    if (s->holes.size() > kMaxHoles)
        s->holes.erase(s->holes.begin(),
                       s->holes.begin() + std::ptrdiff_t(s->holes.size() - kMaxHoles));
}

void LiveDelivery::extend(const IsiGenericTs& ts, const LiveStream& stream, Stream* s) {
    const double iv = m_packet.interval;
    // Half an interval absorbs small timing differences: with the newest sample at 20, interval 1
    // and a packet of 18 to 23, from is 3, the sample at 21.
    const uint32_t from = s->hasLast ? firstIndexFrom(s->last + iv / 2, ts.hdr, iv) : 0;
    // Nothing is newer here, so answerStarts stays set and a later packet of the same answer can
    // still report the gap.
    if (from == ts.hdr.nsamp)
        return;
    const double first = sampleTime(ts.hdr, iv, from);
    if (!s->hasLast) {
        // The open start lets packets older than the stream's first one be handed out if they
        // arrive later.
        s->holes.push_back({-std::numeric_limits<double>::infinity(), first});
    } else if (first > s->last + 1.5 * iv) {
        // Said or not, a packet that comes late into it is still handed out.
        if (s->answerStarts && !s->refusedSince)
            m_sink->gap(stream, s->last, first);
        s->holes.push_back({s->last, first});
    }
    s->hasLast = true;
    s->last = sampleTime(ts.hdr, iv, ts.hdr.nsamp - 1);
    s->answerStarts = false;
    s->refusedSince = false;
    hand(ts, from, ts.hdr.nsamp);
}

LiveDelivery::Verdict LiveDelivery::deliver(const IsiGenericTs& ts, double received) {
    const IsiGenericTsHeader& hdr = ts.hdr;
    const double interval = isiSampleInterval(&hdr.srate);
    // Written as a negation so that a NaN interval fails too. An empty packet must go before nsamp
    // - 1 is computed, which would wrap. No stream entry has been made yet at this point.
    if (!(interval > 0) || !std::isfinite(interval) || hdr.nsamp == 0 ||
        !std::isfinite(hdr.tofs.value) || !decodable(ts))
        return Verdict::Undecodable;
    const LiveStream stream = liveStreamOf(hdr.name);
    Stream& s = m_streams[stream];
    const double last = sampleTime(hdr, interval, hdr.nsamp - 1);
    if (const char* why = refusal(last, interval, s)) {
        s.refusedSince = true;
        m_sink->refused(stream, hdr.tofs.value, last, why);
        return Verdict::Refused;
    }
    // Learnt from the first packet not refused and then left alone, so later rates are compared
    // with a fixed value and cannot drift step by step.
    if (s.interval == 0)
        s.interval = interval;
    m_packet.stream = stream;
    m_packet.interval = interval;
    m_packet.received = received;
    // Holes are filled oldest first and before extend, so a packet that reaches back into holes
    // and past the newest sample goes to the sink in several pieces, in time order.
    for (size_t h = 0; h < s.holes.size();)
        h = fillHole(ts, &s, h);
    extend(ts, stream, &s);
    keepLatestHoles(&s);
    return Verdict::Taken;
}
