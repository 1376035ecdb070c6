/*
 * Builds packets of made-up integer samples for the live tests. liveSeconds cuts a stream into
 * one-second packets through livePacket, taking the sample values from a function such as the one
 * liveSine returns. asEvents passes packets through a LiveQueue to get them as events.
 */
#include "LiveTestSupport.h"

#include <cmath>

LiveStream liveStream(const std::string& station, const std::string& channel,
                      const std::string& location) {
    return LiveStream{station, channel, location};
}

LivePacket livePacket(const LiveStream& stream, double start, double rate, int count,
                      const std::function<int32_t(int)>& value) {
    LivePacket p;
    p.stream = stream;
    p.start = start;
    p.interval = 1.0 / rate;
    for (int i = 0; i < count; ++i)
        p.ints.push_back(value(i));
    return p;
}

std::vector<LivePacket> liveSeconds(const LiveStream& stream, double start, double rate,
                                    int seconds, const std::function<int32_t(int64_t)>& value) {
    std::vector<LivePacket> packets;
    const int perSecond = int(std::lround(rate));
    for (int s = 0; s < seconds; ++s) {
        // i restarts at 0 in each packet, so first carries the count on: at rate 20, second 3
        // starts at sample 60.
        const int64_t first = int64_t(s) * perSecond;
        packets.push_back(livePacket(stream, start + s, rate, perSecond,
                                     [&](int i) { return value(first + i); }));
    }
    return packets;
}

std::vector<LiveEvent> asEvents(const std::vector<LivePacket>& packets) {
    LiveQueue queue;
    for (const LivePacket& p : packets)
        queue.packet(p);
    return queue.take();
}

std::function<int32_t(int64_t)> liveSine(int period, double amplitude) {
    return [period, amplitude](int64_t i) {
        // Taking i modulo the period first makes every cycle repeat exactly, however large i
        // grows.
        return int32_t(std::lround(amplitude * std::sin(2 * M_PI * double(i % period) / period)));
    };
}
