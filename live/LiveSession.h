#ifndef PARVANE_LIVE_LIVESESSION_H
#define PARVANE_LIVE_LIVESESSION_H

// A live session: follows streams of an ISI server as their data are recorded, on a thread of
// its own, and hands each packet's new samples to a LiveSink (LiveFeed.h) as soon as they are
// decoded.
//
// It lists the server's streams (the state-of-health list) and keeps those the selectors name,
// then asks for each from its start (the newest packet, N seconds before the newest sample, or
// right after a resume point) for ever. A broken link, a stall (no frame, not even a heartbeat,
// within the connection's time-out) or an alert is repaired by the ISI client's reconnect, which
// asks again for every stream from right after its last sample received. Samples are handed
// out once per stream (LiveDelivery.h): those already handed out are dropped, and a packet that
// comes late into a hole left between packets is handed out when it comes. A stream whose
// answer (to the first request or to the request again after a broken link) begins later than
// its next sample reports the span it lost through LiveSink::gap(stream, last sample handed out,
// first sample after it), the open span between holding no data; a hole between packets of a
// running answer is no such report (a packet may still come), and is left to a later sync.
//
// Packets that cannot be true are refused (LiveSink::refused), never handed out, and move no
// resume point, the ISI client's neither (isiRefusePacket: its reconnect asks again from right
// after the last packet taken): one whose last sample lies more than futureTolerance after the
// wall clock, and one whose sample rate is not the stream's (the interval given in intervals,
// or else that of the first packet handed out; a difference of more than one part in 10^4).
//
// Attempts: with connectAttempts 0 a failed connection is tried again without end (stop() ends
// it), except a server that refuses the request with an alert, which is asked refusalAttempts
// times; with N > 0 the session fails after N failed attempts in a row. stop() ends the session
// at any moment within the client's polling interval (a tenth of a second): every wait of the
// client looks at the session's stop flag.

#include "isi/isi.h"
#include "live/LiveFeed.h"

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

// Seconds on the steady clock: the default receive clock.
double liveSteadySeconds();

struct LiveOptions {
    LiveOptions();

    std::string host;                   // server host
    int port = ISI_DEFAULT_PORT;        // ISI port
    std::vector<std::string> selectors; // [NET.]STA.CHA[.LOC] (select/select.h)
    double backSeconds = 0;             // 0: start at the newest data; N: N seconds back
    // Per stream, the time of the last sample the consumer already holds: the stream starts
    // right after it (backSeconds does not apply to it), and data the server no longer holds
    // there are reported as a gap.
    std::map<LiveStream, double> resumeAfter;
    // Per stream, its sample interval in seconds as the catalogue gives it; a stream not named
    // takes that of its first packet handed out.
    std::map<LiveStream, double> intervals;
    // How far the last sample of a packet may lie after the wall clock, in seconds.
    double futureTolerance = kLiveFutureTolerance;
    // The wall clock, in seconds since 1970: utilCurrentTime by default.
    std::function<double()> wallClock;
    int connectAttempts = 0; // 0: without end; N > 0: fail after N failed attempts in a row
    int refusalAttempts = 3; // with connectAttempts 0: requests refused with an alert
    // The receive clock, read as each packet's bytes have been read (LivePacket::received), in
    // seconds: a steady clock by default, so that the time from there to the picture that shows
    // the packet is measured on one clock, whatever the wall clock does.
    std::function<double()> receivedClock;
    // The ISI client's parameters (isiInitConnectionParams defaults): time-outs, delays, logger,
    // sleep hook. The session sets the port and its own stop flag.
    IsiConnectionParams isi;
};

class LiveSession {
public:
    LiveSession(LiveOptions options, LiveSink* sink); // the sink outlives the session
    ~LiveSession();                                   // stops and joins
    LiveSession(const LiveSession&) = delete;
    LiveSession& operator=(const LiveSession&) = delete;

    void start(); // starts its thread
    void stop();  // asks it to end; returns promptly
    bool running() const;

private:
    void run();

    LiveOptions m_options;
    LiveSink* m_sink;
    std::atomic<int> m_stop{0};
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};

#endif
