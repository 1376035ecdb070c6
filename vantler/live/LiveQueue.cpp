/*
 * Hands live events from the thread that reports them to the thread that draws them, through one
 * vector guarded by a mutex. Reports append to it, gaps and refusals first trying to merge with
 * its last event; take() swaps the whole vector out, clears the sample count and the stall mark,
 * and wakes a waiting packet(). Only packet() waits for room; the other reports need just the
 * lock.
 */
#include "vantler/live/LiveQueue.h"

#include <algorithm>

void LiveQueue::packet(const LivePacket& packet) {
    std::unique_lock<std::mutex> lock(m_mutex);
    const int64_t n = int64_t(packet.size());
    // A packet larger than the whole bound waits for an empty queue only.
    const size_t counted = size_t(std::min(n, m_maxSamples));
    // A window that let one packet wait in vain is not waited for again until it takes.
    if (!m_stalled &&
        !m_taken.wait_for(lock, m_maxWait, [&] { return m_closed || !full(counted); }))
        m_stalled = true;
    // Reached after room was found, a timeout, a stall or a close, so the bound is tested again; a
    // closed queue with room still takes the packet.
    if (full(counted)) {
        ++m_dropped;
        pushGap(packet.stream, packet.start, packet.end());
        return;
    }
    LiveEvent e;
    e.kind = LiveEvent::Packet;
    e.packet = packet;
    m_events.push_back(std::move(e));
    // Adds the capped count: under a bound of 1000 a packet of 5000 samples counts as 1000,
    // filling the queue until take().
    m_samples += int64_t(counted);
}

void LiveQueue::gap(const LiveStream& stream, double from, double to) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    pushGap(stream, from, to);
}

// The caller must already hold m_mutex, which cannot be locked twice by one thread. A merge keeps
// the first gap's start and never moves its end back.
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

void LiveQueue::refused(const LiveStream& stream, double first, double last,
                        const std::string& reason) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_events.empty()) {
        LiveEvent& e = m_events.back();
        if (e.kind == LiveEvent::Refused && e.packet.stream == stream && e.message == reason) {
            ++e.refusals;
            e.packet.start = first;
            e.gapEnd = last;
            return;
        }
    }
    if (m_events.size() >= kMaxEvents + kMaxEvents / 4)
        return; // past the bound even for gaps: the count falls short
    LiveEvent e;
    e.kind = LiveEvent::Refused;
    e.packet.stream = stream;
    e.packet.start = first;
    e.gapEnd = last;
    e.refusals = 1;
    e.message = reason;
    m_events.push_back(std::move(e));
}

// Not held to the event bound, so a change of state is queued even while packets and gaps are
// being left out.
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
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        events.swap(m_events);
        m_samples = 0;
        m_stalled = false;
    }
    m_taken.notify_all();
    return events;
}

void LiveQueue::close() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
    }
    m_taken.notify_all();
}

int64_t LiveQueue::dropped() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_dropped;
}
