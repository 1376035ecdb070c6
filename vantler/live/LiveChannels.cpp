/*
 * Keeps the live streams in sorted order, each with its own ring, and feeds them from session
 * events. apply() sends packets through addPacket to channelFor, which finds the stream or makes
 * room for it by sharing the sample budget anew, and then appends to the ring. Gaps, refusals and
 * state reports take their own branches. Channels are added but never removed, so the kept span is
 * worked out again just when one arrives.
 */
#include "vantler/live/LiveChannels.h"

#include "vantler/live/RingSpan.h"

#include <algorithm>
#include <tuple>

namespace {

bool inViewOrder(const LiveStream& a, const LiveStream& b) {
    // Location is compared before channel, although names show the channel first.
    return std::tie(a.station, a.location, a.channel) < std::tie(b.station, b.location, b.channel);
}

} // namespace

QString liveStreamName(const LiveStream& stream) {
    QString n = QString::fromStdString(stream.station) + QLatin1Char('.') +
                QString::fromStdString(stream.channel);
    if (!stream.location.empty())
        n += QLatin1Char('.') + QString::fromStdString(stream.location);
    return n;
}

QString LiveChannel::name() const {
    return liveStreamName(stream);
}

double LiveChannel::rate() const {
    // Taken from the ring, not from the interval field, which stays at the first packet's value.
    const double interval = ring ? ring->interval() : 0.0;
    return interval > 0 ? 1.0 / interval : 0.0;
}

LiveChannel* LiveChannels::channelFor(const LiveStream& stream, double interval) {
    // Finds the first channel not ordered before stream: either the stream itself or the place
    // where it must be inserted to keep the order.
    const auto at = std::lower_bound(
        m_channels.begin(), m_channels.end(), stream,
        [](const LiveChannel& c, const LiveStream& s) { return inViewOrder(c.stream, s); });
    if (at != m_channels.end() && at->stream == stream)
        return &*at;
    // Written as a negation so that a NaN interval is refused too. A stream already held gets past
    // this check.
    if (m_channels.size() >= kMaxChannels || !(interval > 0))
        return nullptr;
    // Must come before the new ring is made, since it sets the m_kept that the ring's length is
    // reckoned from.
    shareBudget(interval);
    LiveChannel c;
    c.stream = stream;
    c.interval = interval;
    c.ring = std::make_unique<LiveRing>(ringSamplesFor(m_kept, interval, kMaxRingSamples));
    // Inserting shifts the indexes of later channels and may move the whole vector, so pointers
    // from this method and indexes held elsewhere are good only until the next new stream.
    return &*m_channels.insert(at, std::move(c));
}

void LiveChannels::shareBudget(double interval) {
    std::vector<double> intervals{interval};
    for (const LiveChannel& c : m_channels)
        intervals.push_back(c.interval);
    // The newcomer's interval is counted although it is not in m_channels yet, and the span starts
    // from m_keep, not from the last shared result.
    m_kept = spanWithin(m_budget, intervals, m_keep, kMaxRingSamples);
    for (LiveChannel& c : m_channels)
        c.ring->shorten(ringSamplesFor(m_kept, c.interval, kMaxRingSamples));
}

bool LiveChannels::addPacket(const LivePacket& packet) {
    LiveChannel* c = channelFor(packet.stream, packet.interval);
    if (!c) {
        ++m_refused;
        return false;
    }
    const float* values = packet.floats.data();
    if (!packet.ints.empty()) {
        // Rings take floats, so integers are converted into a buffer reused between packets.
        // Floats hold whole numbers exactly up to 16777216; larger ones may be rounded.
        m_scratch.assign(packet.ints.begin(), packet.ints.end());
        values = m_scratch.data();
    }
    if (!c->ring->append(packet.start, packet.interval, values, int64_t(packet.size()))) {
        ++m_refused;
        return false;
    }
    return true;
}

void LiveChannels::addRefusals(const LiveEvent& e) {
    const auto known = m_refusals.find(e.packet.stream);
    // At the limit new streams are dropped, while those already listed go on being counted.
    if (known == m_refusals.end() && m_refusals.size() >= kMaxChannels)
        return;
    LiveRefusals& r = known != m_refusals.end() ? known->second : m_refusals[e.packet.stream];
    r.count += e.refusals;
    r.reason = e.message;
}

bool LiveChannels::apply(const std::vector<LiveEvent>& events) {
    bool changed = false;
    for (const LiveEvent& e : events) {
        if (e.kind == LiveEvent::Packet) {
            // addPacket stands first because || would skip the call, and lose the packet, once
            // changed is true.
            changed = addPacket(e.packet) || changed;
        } else if (e.kind == LiveEvent::Gap) {
            for (LiveChannel& c : m_channels) {
                if (c.stream == e.packet.stream)
                    c.ring->breakRun();
            }
        } else if (e.kind == LiveEvent::Refused) {
            addRefusals(e);
            changed = true;
        } else {
            changed = true;
            m_state = e.state;
            m_message = e.message;
        }
    }
    return changed;
}

bool LiveChannels::newest(double* time) const {
    bool any = false;
    for (const LiveChannel& c : m_channels) {
        if (c.ring->empty())
            continue;
        *time = any ? std::max(*time, c.ring->newest()) : c.ring->newest();
        any = true;
    }
    return any;
}

int64_t LiveChannels::bytes() const {
    int64_t sum = 0;
    for (const LiveChannel& c : m_channels)
        sum += c.ring->bytes();
    return sum;
}

std::shared_ptr<TraceSet> LiveChannels::stretch(size_t i, double from, double to) const {
    auto set = std::make_shared<TraceSet>();
    set->tableRead = true;
    // An index out of range gives a set marked as read but without traces, never null.
    if (i >= m_channels.size())
        return set;
    const LiveChannel& c = m_channels[i];
    Trace t;
    t.sta = QString::fromStdString(c.stream.station);
    // vantler's chan column: the channel code, then the location code when there is one.
    t.chan = QString::fromStdString(c.stream.channel + c.stream.location);
    t.samprate = c.rate();
    t.segments = c.ring->stretch(from, to);
    set->traces.push_back(std::move(t));
    return set;
}
