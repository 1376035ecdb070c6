#ifndef PARVANE_LIVE_LIVEFEED_H
#define PARVANE_LIVE_LIVEFEED_H

// What a live session hands to those who watch or archive its streams. Qt-free: the session
// runs on a thread of its own and calls its sink there; a sink that feeds a window queues what
// it receives and lets the window's thread take it.

#include <cstdint>
#include <string>
#include <vector>

// One stream as the server names it.
struct LiveStream {
    std::string station;
    std::string channel;
    std::string location; // empty when the stream has none

    bool operator==(const LiveStream& other) const {
        return station == other.station && channel == other.channel && location == other.location;
    }
    bool operator<(const LiveStream& other) const {
        if (station != other.station)
            return station < other.station;
        if (channel != other.channel)
            return channel < other.channel;
        return location < other.location;
    }
};

// The samples of one decoded packet, each delivered once: in time order per stream, except
// samples that fill a hole left between samples delivered before (a packet that came late).
struct LivePacket {
    LiveStream stream;
    double start = 0;          // time of the first sample, seconds since 1970 (UTC)
    double interval = 0;       // seconds between samples (> 0)
    std::vector<int32_t> ints; // integer samples; empty when the stream sends floats
    std::vector<float> floats; // IEEE samples; empty when the stream sends integers
    double received = 0;       // when its bytes were read: seconds on the session's receive clock

    size_t size() const { return ints.empty() ? floats.size() : ints.size(); }
    double end() const { return start + interval * (static_cast<double>(size()) - 1); }
};

// Where the session stands; each change is reported once.
enum class LiveState {
    Connecting,   // opening the link (first time or after a fault)
    Receiving,    // the request was accepted; packets flow
    Reconnecting, // a fault ended the link; a new attempt follows within the bounds
    Ended,        // stopped on request
    Failed        // the attempts are spent or the server refused: the message says why
};

// How far after the wall clock the last sample of a packet may lie by default, in seconds (ten
// minutes); a packet beyond is refused.
inline constexpr double kLiveFutureTolerance = 600;

// Why the session refused a packet (LiveSink::refused): the texts it gives.
inline constexpr const char* kLiveRefusedAhead = "its time lies ahead of the clock";
inline constexpr const char* kLiveRefusedRate = "its sample rate is not the stream's";

class LiveSink {
public:
    virtual ~LiveSink() = default;
    // Called on the session's thread for every packet, as soon as it is decoded.
    virtual void packet(const LivePacket& packet) = 0;
    // Data between from and to (seconds since 1970) that the server no longer holds: its
    // answer to a request (or to the request again after a broken link) began later than asked.
    virtual void gap(const LiveStream& stream, double from, double to) = 0;
    // A packet of the stream with samples from first to last (as its header says) that is not
    // handed out, and why (kLiveRefused...). Its samples may leave a hole that no gap reports.
    virtual void refused(const LiveStream& stream, double first, double last,
                         const std::string& reason) = 0;
    // A change of state, with a message for the operator (may be empty).
    virtual void state(LiveState state, const std::string& message) = 0;
};

#endif
