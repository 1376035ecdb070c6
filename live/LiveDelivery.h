#ifndef PARVANE_LIVE_LIVEDELIVERY_H
#define PARVANE_LIVE_LIVEDELIVERY_H

// Hands the samples of received packets to a live sink, each sample once per stream. What a
// stream was handed is kept as its newest sample and the holes left before it (the latest
// kMaxHoles of them), so that a packet that comes late into a hole is handed out when it comes
// and a sample already handed out never again. A hole in the data of a running answer is left
// unsaid; the span before the first new sample of an answer is reported as a gap when that
// sample does not follow the newest one handed out within 1.5 intervals (unless a packet was
// refused since: the hole may be the client's), and is kept as a hole all the same, should a
// packet still come into it. Packets that cannot be true are refused (LiveSink::refused):
// nothing of them is handed out and no resume point moves.

#include "isi/isi.h"
#include "live/LiveFeed.h"

#include <functional>
#include <map>
#include <vector>

struct LiveOptions;

class LiveDelivery {
public:
    // Holes remembered per stream; an older one is forgotten, its span taken as handed out.
    static constexpr size_t kMaxHoles = 8;

    // Takes the resume points (the streams' first answer starts right after them), intervals,
    // future tolerance and wall clock of the options (LiveSession.h). The sink outlives this.
    LiveDelivery(const LiveOptions& options, LiveSink* sink);

    // What deliver made of a packet.
    enum class Verdict {
        Taken,      // its samples not handed out before are handed out (maybe none)
        Refused,    // it cannot be true: nothing of it is handed out (LiveSink::refused)
        Undecodable // nothing handed out: no samples this can read
    };

    // Hands out the samples of a normalised packet that were not handed out: those in a hole
    // of its stream (within half an interval of the samples around it) and those after the
    // newest one, or refuses it whole: its last sample lies more than the tolerance after the
    // wall clock, or its rate differs from the stream's by more than one part in 10^4.
    // received: when its bytes were read (the session's receive clock). Undecodable: samples
    // that are no 8-, 16- or 32-bit integers or 32- or 64-bit reals, data shorter than the
    // count, or a time or rate without a finite value.
    Verdict deliver(const IsiGenericTs& ts, double received);

    // The packets that follow answer the request sent again (after a broken link): each
    // stream's first one after its newest sample may report a gap.
    void newAnswer();

    // The last sample time handed out (or resumed after) per stream.
    std::map<LiveStream, double> last() const;

private:
    // The span between two samples handed out, none handed out between them; after is
    // -infinity before the first sample handed out of a stream without a resume point.
    struct Hole {
        double after;
        double before;
    };
    struct Stream {
        bool hasLast = false;
        double last = 0;           // the newest sample handed out, or the resume point
        double interval = 0;       // 0 until known
        bool answerStarts = false; // its next new sample is the first of an answer
        bool refusedSince = false; // a packet was refused after `last` was handed out
        std::vector<Hole> holes;   // in time order, at most kMaxHoles
    };

    // Why the packet cannot be true, or null.
    const char* refusal(double last, double interval, const Stream& s) const;
    // Hands out what the packet holds of hole h; the index of the hole after what is left of it.
    size_t fillHole(const IsiGenericTs& ts, Stream* s, size_t h);
    // Hands out the samples after the newest one, noting the hole or reporting the gap before.
    void extend(const IsiGenericTs& ts, const LiveStream& stream, Stream* s);
    static void keepLatestHoles(Stream* s);
    // Hands samples [from, to) of the packet to the sink.
    void hand(const IsiGenericTs& ts, uint32_t from, uint32_t to);

    std::map<LiveStream, Stream> m_streams;
    double m_futureTolerance;
    std::function<double()> m_wallClock;
    LiveSink* m_sink;
    LivePacket m_packet; // reused: its buffers grow to the largest packet
};

#endif
