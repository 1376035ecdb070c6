#include "vantler/live/LiveQueue.h"

#include <algorithm>

void LiveQueue::packet(const LivePacket& packet) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const int64_t n = int64_t(packet.size());
    if (m_samples + n > kMaxSamples || m_events.size() >= kMaxEvents) {
        ++m_dropped;
        pushGap(packet.stream, packet.start, packet.end());
        return;
    }
    LiveEvent e;
    e.kind = LiveEvent::Packet;
    e.packet = packet;
    m_events.push_back(std::move(e));
    m_samples += n;
}

void LiveQueue::gap(const LiveStream& stream, double from, double to) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    pushGap(stream, from, to);
}

void LiveQueue::pushGap(const LiveStream& stream, double from, double to) {
    if (!m_events.empty()) {
        LiveEvent& last = m_events.back();
        if (last.kind == LiveEvent::Gap && last.packet.stream == stream) {
            last.gapEnd = std::max(last.gapEnd, to);
            return;
        }
    }
    // Past the bound even for gaps: the stream's next packet starts a run of its own anyway.
    if (m_events.size() >= kMaxEvents + kMaxEvents / 4)
        return;
    LiveEvent e;
    e.kind = LiveEvent::Gap;
    e.packet.stream = stream;
    e.packet.start = from;
    e.gapEnd = to;
    m_events.push_back(std::move(e));
}

void LiveQueue::state(LiveState state, const std::string& message) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    LiveEvent e;
    e.kind = LiveEvent::State;
    e.state = state;
    e.message = message;
    m_events.push_back(std::move(e));
}

std::vector<LiveEvent> LiveQueue::take() {
    std::vector<LiveEvent> events;
    const std::lock_guard<std::mutex> lock(m_mutex);
    events.swap(m_events);
    m_samples = 0;
    return events;
}

int64_t LiveQueue::dropped() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_dropped;
}
