/*
 * Collects what a live session reports and lets a test block until enough has come. The sink
 * methods append to lists under one mutex; packets and states also wake the waiters, which recheck
 * those lists. Accessors return copies, so a test can read them while the session still runs.
 */
#include "tests/live/LiveRecorder.h"

#include <chrono>

namespace {
constexpr auto kHangGuard = std::chrono::seconds(60);
}

void LiveRecorder::packet(const LivePacket& packet) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_packets[packet.stream].push_back(packet);
    }
    // The lock is released by now because onPacket may call packets(), which takes the same
    // non-recursive mutex and would otherwise deadlock.
    m_changed.notify_all();
    if (onPacket)
        onPacket(packet);
}

void LiveRecorder::gap(const LiveStream& stream, double from, double to) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // No wake-up here: neither wait's condition reads the gaps.
    m_gaps.push_back({stream, from, to});
}

void LiveRecorder::refused(const LiveStream& stream, double first, double last,
                           const std::string& reason) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refusals.push_back({stream, first, last, reason});
}

void LiveRecorder::state(LiveState state, const std::string& message) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_states.push_back(state);
        m_message = message;
    }
    m_changed.notify_all();
    if (onState)
        onState(state);
}

// The caller must hold m_mutex. Counts samples, not packets: two packets of 100 give 200, and a
// stream not yet seen gives 0.
size_t LiveRecorder::countLocked(const LiveStream& stream) const {
    size_t n = 0;
    const auto it = m_packets.find(stream);
    if (it != m_packets.end()) {
        for (const LivePacket& p : it->second)
            n += p.size();
    }
    return n;
}

bool LiveRecorder::endedLocked() const {
    return !m_states.empty() &&
           (m_states.back() == LiveState::Ended || m_states.back() == LiveState::Failed);
}

bool LiveRecorder::waitForSamples(const std::vector<LiveStream>& streams, size_t samples) {
    std::unique_lock<std::mutex> lock(m_mutex);
    auto enough = [&] {
        for (const LiveStream& s : streams) {
            if (countLocked(s) < samples)
                return false;
        }
        return true;
    };
    m_changed.wait_for(lock, kHangGuard, [&] { return enough() || endedLocked(); });
    // Checked again because the wait also finishes on an ended session or a timeout.
    return enough();
}

bool LiveRecorder::waitForState(LiveState state) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, kHangGuard, [&] {
        // Searches the whole history, so a state reported before the call, or since followed by
        // another, still counts.
        for (LiveState s : m_states) {
            if (s == state)
                return true;
        }
        return false;
    });
}

std::map<LiveStream, std::vector<LivePacket>> LiveRecorder::packets() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_packets;
}

std::vector<LiveGap> LiveRecorder::gaps() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_gaps;
}

std::vector<LiveRefusal> LiveRecorder::refusals() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_refusals;
}

std::vector<LiveState> LiveRecorder::states() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_states;
}

std::string LiveRecorder::lastMessage() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_message;
}
