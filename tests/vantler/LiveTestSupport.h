#ifndef PARVANE_TESTS_VANTLER_LIVETESTSUPPORT_H
#define PARVANE_TESTS_VANTLER_LIVETESTSUPPORT_H

#include "live/LiveFeed.h"
#include "vantler/live/LiveQueue.h"
#include "vantler/live/LiveSource.h"

#include <functional>
#include <string>
#include <vector>

constexpr double kLiveT0 = 1700000000.0; // 2023-11-14 22:13:20 UTC
constexpr double kLiveRate = 20.0;

LiveStream liveStream(const std::string& station, const std::string& channel = "BHZ",
                      const std::string& location = "");

// count integer samples of stream at rate from start, sample i being value(i).
LivePacket livePacket(const LiveStream& stream, double start, double rate, int count,
                      const std::function<int32_t(int)>& value);

// The packets of `seconds` of stream from start, one per second, sample i being value(i) with
// i counted from start.
std::vector<LivePacket> liveSeconds(const LiveStream& stream, double start, double rate,
                                    int seconds, const std::function<int32_t(int64_t)>& value);

// The same as events, as a window's queue hands them over.
std::vector<LiveEvent> asEvents(const std::vector<LivePacket>& packets);

// A live source that hands packets to its sink from the test's own thread.
class FakeLiveSource : public LiveSource {
public:
    void start(LiveSink* sink) override { m_sink = sink; }
    void stop() override { m_sink = nullptr; }
    void feed(const std::vector<LivePacket>& packets) {
        for (const LivePacket& p : packets)
            m_sink->packet(p);
    }
    LiveSink* sink() { return m_sink; }

private:
    LiveSink* m_sink = nullptr;
};

// A sine of the given period (in samples) and amplitude.
std::function<int32_t(int64_t)> liveSine(int period, double amplitude);

#endif
