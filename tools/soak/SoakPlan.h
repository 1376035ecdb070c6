// One fetch of the soak run, drawn at random: protocol, byte order, streams, window, and the
// faults the simulated server commits while serving it.
#ifndef PARVANE_TOOLS_SOAK_SOAKPLAN_H
#define PARVANE_TOOLS_SOAK_SOAKPLAN_H

#include "tools/nrtssim/SimIsi.h"
#include "tools/nrtssim/SimXfer.h"

#include <array>
#include <random>
#include <string>
#include <vector>

namespace soak {

// The kinds of fault counted in the report.
enum FaultKind {
    kDrop,      // a link dropped after some packets
    kAlert,     // an alert in the middle of the data, or in place of "request complete"
    kStall,     // the server falls silent until the client gives up
    kRefusal,   // connections refused (no one listening yet), or a request refused
    kHeartbeat, // heartbeats between the packets
    kHole,      // samples the server leaves out
    kResend,    // packets sent a second time, overlapping what was sent
    kFaultKinds
};

const char* faultName(FaultKind kind);

struct StreamRef {
    std::string sta;
    std::string chn;
    std::string loc; // "" when none
};

struct FetchPlan {
    bool xfer = false;
    int byteOrder = 0; // of the data files: 0 little-endian, 1 big-endian
    std::vector<StreamRef> streams;
    double beg = 0; // seconds since 1970
    double end = 0;
    int refusals = 0; // the server listens only after 20 ms times this: connections are refused
    nrtssim::SimIsiOptions isi;
    nrtssim::SimXferOptions xferOptions;
    // Faults put into the options; connection faults count once the connection is made.
    std::array<int, kFaultKinds> optionFaults{};
};

// Draws a fetch. ioTimeoutMs is the client's time-out (the server's stalls outlast it).
FetchPlan drawFetch(std::mt19937_64& random, int ioTimeoutMs);

// The faults the fetch met, by kind: those of the options, `refused` (1 when the server
// listened late), and the faults of the connections the server reports as committed.
std::array<int, kFaultKinds> committedFaults(const FetchPlan& plan, int refused,
                                             const std::vector<int>& faulted);

} // namespace soak

#endif
