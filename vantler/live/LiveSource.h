#ifndef PARVANE_VANTLER_LIVE_LIVESOURCE_H
#define PARVANE_VANTLER_LIVE_LIVESOURCE_H

#include "live/LiveFeed.h"

#include <memory>
#include <string>
#include <vector>

// Where live data comes from: a session with a server, or a stand-in in tests. start() begins
// delivering to sink on a thread of the source's own; stop() ends it promptly, and once it has
// returned (or the source is destroyed) the sink is no longer called.
class LiveSource {
public:
    virtual ~LiveSource() = default;
    virtual void start(LiveSink* sink) = 0;
    virtual void stop() = 0;
};

// The server and streams a live window follows.
struct LiveTarget {
    std::string host;
    int port = 39136;
    std::vector<std::string> selectors;            // [NET.]STA.CHA[.LOC] (select/select.h)
    double backSeconds = 0;                        // start this far back in the server's disk loop
    double futureTolerance = kLiveFutureTolerance; // LiveOptions::futureTolerance
};

// A source following target through a live session with the server; null when this build of
// vantler holds no live session.
std::unique_ptr<LiveSource> makeSessionSource(const LiveTarget& target);

#endif
