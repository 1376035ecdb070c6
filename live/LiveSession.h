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
// out once and in time order per stream: those at or before the last one handed out are
// dropped; a stream that resumes later than its next sample reports the span it lost through
// LiveSink::gap(stream, last sample handed out, first sample after it), the open span between
// holding no data.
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
    std::vector<std::string> selectors; // "STA.CHA" or "STA.CHA.LOC", * and ? allowed
    double backSeconds = 0;             // 0: start at the newest data; N: N seconds back
    // Per stream, the time of the last sample the consumer already holds: the stream starts
    // right after it (backSeconds does not apply to it), and data the server no longer holds
    // there are reported as a gap.
    std::map<LiveStream, double> resumeAfter;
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
