// A live sink for tests: keeps every packet, gap, refusal and state it is handed, and lets the
// test wait until enough has arrived.
#ifndef PARVANE_TESTS_LIVE_LIVERECORDER_H
#define PARVANE_TESTS_LIVE_LIVERECORDER_H

#include "live/LiveFeed.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct LiveGap {
    LiveStream stream;
    double from;
    double to;
};

struct LiveRefusal {
    LiveStream stream;
    double first;
    double last;
    std::string reason;
};

class LiveRecorder : public LiveSink {
public:
    void packet(const LivePacket& packet) override;
    void gap(const LiveStream& stream, double from, double to) override;
    void refused(const LiveStream& stream, double first, double last,
                 const std::string& reason) override;
    void state(LiveState state, const std::string& message) override;

    // Waits (at most a minute, a guard against a hang) until every stream of streams holds at
    // least samples samples, or the session ended; true when they do.
    bool waitForSamples(const std::vector<LiveStream>& streams, size_t samples);
    // Waits until a state of the kind was reported (at most a minute).
    bool waitForState(LiveState state);

    std::map<LiveStream, std::vector<LivePacket>> packets() const;
    std::vector<LiveGap> gaps() const;
    std::vector<LiveRefusal> refusals() const;
    std::vector<LiveState> states() const;
    std::string lastMessage() const;

    // Called on the session's thread after each packet is recorded, and after each state.
    std::function<void(const LivePacket&)> onPacket;
    std::function<void(LiveState)> onState;

private:
    size_t countLocked(const LiveStream& stream) const;
    bool endedLocked() const;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<LiveStream, std::vector<LivePacket>> m_packets;
    std::vector<LiveGap> m_gaps;
    std::vector<LiveRefusal> m_refusals;
    std::vector<LiveState> m_states;
    std::string m_message;
};

#endif
