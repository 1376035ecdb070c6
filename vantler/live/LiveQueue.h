#ifndef PARVANE_VANTLER_LIVE_LIVEQUEUE_H
#define PARVANE_VANTLER_LIVE_LIVEQUEUE_H

#include "live/LiveFeed.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// One thing a live session reported, in the order it came.
struct LiveEvent {
    enum Kind { Packet, Gap, Refused, State };
    Kind kind = Packet;
    // Packet: the samples; Gap: the stream, from packet.start to gapEnd; Refused: the stream,
    // the span the last packet refused claimed (packet.start to gapEnd), why (message) and how
    // many packets in a row were refused so (refusals)
    LivePacket packet;
    double gapEnd = 0;
    int64_t refusals = 0;
    LiveState state = LiveState::Connecting; // State: the new state and its message
    std::string message;
};

// The sink a window hands to a live session: the session's thread queues what it reports, the
// window's thread takes it all at once (take()). The queue is bounded: while it holds
// maxSamples samples (kMaxSamples unless given; tests give fewer) or kMaxEvents events, a
// further packet waits up to maxWait for the window to take them (a backfill arrives faster
// than it is drawn, and none of it is lost); past that, or once the queue is closed, the packet
// is not kept but queued as a gap over its span (merged with the gap before it), so the window
// shows a break where it fell behind and the memory stays bounded even when the window's thread
// stalls. Refusals of one stream for one reason in a row are queued as one event.
class LiveQueue : public LiveSink {
public:
    static constexpr int64_t kMaxSamples = 1 << 22;
    static constexpr size_t kMaxEvents = 1 << 16;

    explicit LiveQueue(std::chrono::milliseconds maxWait = std::chrono::milliseconds(2000),
                       int64_t maxSamples = kMaxSamples)
        : m_maxWait(maxWait), m_maxSamples(maxSamples) {}

    void packet(const LivePacket& packet) override;
    void gap(const LiveStream& stream, double from, double to) override;
    void refused(const LiveStream& stream, double first, double last,
                 const std::string& reason) override;
    void state(LiveState state, const std::string& message) override;

    // Everything queued since the last take, oldest first.
    std::vector<LiveEvent> take();
    // From now on nothing waits: a packet that finds the queue full is left out at once.
    void close();
    // Packets not kept because the queue was full, since the start.
    int64_t dropped() const;

private:
    void pushGap(const LiveStream& stream, double from, double to);

    bool full(size_t samples) const {
        return m_samples + int64_t(samples) > m_maxSamples || m_events.size() >= kMaxEvents;
    }

    const std::chrono::milliseconds m_maxWait;
    const int64_t m_maxSamples;
    mutable std::mutex m_mutex;
    std::condition_variable m_taken;
    bool m_closed = false;
    bool m_stalled = false;
    std::vector<LiveEvent> m_events;
    int64_t m_samples = 0;
    int64_t m_dropped = 0;
};

#endif
