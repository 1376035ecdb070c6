// Hands what one live session reports to two sinks (serve --archive: the SeedLink ring and the
// archive), each stream's samples to each sink only after the last one that sink already holds:
// the session resumes at the earlier of the two, and the other sink is not given its samples
// again. Called on the session's thread only, as a LiveSink is.
#pragma once

#include "live/LiveFeed.h"

#include <map>

class LiveFanout : public LiveSink {
public:
    // Both outlive this.
    LiveFanout(LiveSink* first, LiveSink* second);

    // The time of the last sample of stream the first (which = 0) or second (1) sink holds;
    // before the session starts.
    void holds(int which, const LiveStream& stream, double lastTime);

    void packet(const LivePacket& packet) override;
    void gap(const LiveStream& stream, double from, double to) override;
    void refused(const LiveStream& stream, double first, double last,
                 const std::string& reason) override;
    void state(LiveState state, const std::string& message) override;

private:
    void deliver(int which, const LivePacket& packet);

    LiveSink* m_sinks[2];
    std::map<LiveStream, double> m_held[2];
};
