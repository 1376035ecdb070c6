/*
 * Passes each callback of a live session on to two sinks, the first before the second. Packets are
 * trimmed for each sink by the time holds() recorded for it; gaps, refusals and states go to both
 * unchanged. There is no lock, so holds() must be done before the session's thread starts calling.
 */
#include "cli/LiveFanout.h"

#include <cmath>

LiveFanout::LiveFanout(LiveSink* first, LiveSink* second) : m_sinks{first, second} {}

void LiveFanout::holds(int which, const LiveStream& stream, double lastTime) {
    m_held[which][stream] = lastTime;
}

// The packet without the samples at or before the sink's last one (half an interval of slack
// for the rounding of the times).
void LiveFanout::deliver(int which, const LivePacket& packet) {
    // The recorded time is not moved on as packets pass; it marks only what was held at the start.
    const auto it = m_held[which].find(packet.stream);
    if (it == m_held[which].end() || packet.start > it->second + packet.interval / 2) {
        m_sinks[which]->packet(packet);
        return;
    }
    // With 10.0 held, a packet from 9.0 at interval 0.5 gives floor(2 + 0.5) + 1 = 3, so the rest
    // starts at 10.5.
    const double skip = std::floor((it->second - packet.start) / packet.interval + 0.5) + 1;
    // The sink holds the whole packet already.
    if (skip >= double(packet.size()))
        return;
    const size_t n = size_t(skip);
    LivePacket rest = packet;
    rest.start = packet.start + double(n) * packet.interval;
    if (!rest.ints.empty())
        rest.ints.erase(rest.ints.begin(), rest.ints.begin() + std::ptrdiff_t(n));
    else
        rest.floats.erase(rest.floats.begin(), rest.floats.begin() + std::ptrdiff_t(n));
    m_sinks[which]->packet(rest);
}

void LiveFanout::packet(const LivePacket& packet) {
    deliver(0, packet);
    deliver(1, packet);
}

void LiveFanout::gap(const LiveStream& stream, double from, double to) {
    for (LiveSink* sink : m_sinks)
        sink->gap(stream, from, to);
}

void LiveFanout::refused(const LiveStream& stream, double first, double last,
                         const std::string& reason) {
    for (LiveSink* sink : m_sinks)
        sink->refused(stream, first, last, reason);
}

void LiveFanout::state(LiveState state, const std::string& message) {
    for (LiveSink* sink : m_sinks)
        sink->state(state, message);
}
