#ifndef PARVANE_LIVE_LIVEDELIVERY_H
#define PARVANE_LIVE_LIVEDELIVERY_H

// Hands the samples of received packets to a live sink: each sample once and in time order per
// stream, with the spans a stream skipped reported as gaps.

#include "isi/isi.h"
#include "live/LiveFeed.h"

#include <map>

class LiveDelivery {
public:
    // resumeAfter: per stream, the last sample the sink already holds. The sink outlives this.
    LiveDelivery(std::map<LiveStream, double> resumeAfter, LiveSink* sink);

    // Hands out the samples of a normalised packet that come after the last one handed out of
    // its stream (within half an interval), after reporting the gap before them when they do
    // not follow it within 1.5 intervals. received: when its bytes were read
    // (the session's receive clock). False
    // (nothing handed out) for samples that are no 8-, 16- or 32-bit integers or 32- or 64-bit
    // reals, for data shorter than the count, or for a rate without an interval.
    bool deliver(const IsiGenericTs& ts, double received);

    // The last sample time handed out (or resumed after) per stream.
    const std::map<LiveStream, double>& last() const { return m_last; }

private:
    // Fills m_packet's samples from sample skip on; false for a kind not handed out.
    bool takeSamples(const IsiGenericTs& ts, uint32_t skip);

    std::map<LiveStream, double> m_last;
    LiveSink* m_sink;
    LivePacket m_packet; // reused: its buffers grow to the largest packet
};

#endif
