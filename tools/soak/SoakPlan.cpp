/*
 * Draws a random fetch together with the faults the simulated server will inject, and later totals
 * the faults that took effect. All choices come from the caller's engine through one Draw, so
 * their order matters: adding or moving a draw changes everything drawn after it. drawFetch()
 * settles the streams and the window before the server options, because hole positions and packet
 * counts are worked out from them.
 */
#include "tools/soak/SoakPlan.h"

#include "iacp/iacp.h"
#include "tools/nrtssim/SimCatalogue.h"

#include <algorithm>
#include <cmath>

namespace soak {

namespace {

using nrtssim::SimChannel;
using nrtssim::SimIsiFault;
using nrtssim::SimXferFault;

// Alert codes a server may send in the middle of the data: each ends the connection, and the
// client asks again for the rest.
constexpr uint32_t kAlertCodes[] = {1, 3, 4, 5, 9};

// Holds the caller's engine by reference, so each draw advances it and the next fetch differs.
class Draw {
public:
    explicit Draw(std::mt19937_64& random) : random_(random) {}
    // Both ends are included, and lo must not exceed hi.
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    bool oneIn(int n) { return between(1, n) == 1; }
    uint32_t alertCode() { return kAlertCodes[between(0, int(std::size(kAlertCodes)) - 1)]; }
    std::mt19937_64& engine() { return random_; }

private:
    std::mt19937_64& random_;
};

// The stream must be in the catalogue, as the result of the search is dereferenced directly.
const SimChannel& channelOf(const StreamRef& s) {
    return *nrtssim::simFindChannel(s.sta, s.chn, s.loc);
}

std::vector<StreamRef> drawStreams(Draw& draw) {
    std::vector<StreamRef> all;
    for (const nrtssim::SimStation& station : nrtssim::simCatalogue()) {
        for (const SimChannel& channel : station.channels)
            all.push_back({station.name, channel.chn, channel.loc});
    }
    std::shuffle(all.begin(), all.end(), draw.engine());
    // Taking the front of a shuffled list gives distinct streams. The catalogue needs at least
    // three, or resize() would add empty references that channelOf() cannot look up.
    all.resize(size_t(draw.between(1, 3)));
    return all;
}

// A window of 10 s to 5 min inside the data of the first stream, on whole milliseconds.
void drawWindow(Draw& draw, FetchPlan* plan) {
    const SimChannel& first = channelOf(plan->streams.front());
    const int64_t lengthMs = draw.between(10000, 300000);
    // The room left for moving the start: 600 s of data and a 100 s window leave 500000 ms. It is
    // negative when the data are shorter than the window, which then starts with the data and runs
    // past their end. It must fit an int, about 24 days.
    const int64_t spanMs = (first.endUs() - first.beginUs) / 1000 - lengthMs;
    const int64_t startMs =
        first.beginUs / 1000 + draw.between(0, int(std::max<int64_t>(spanMs, 0)));
    plan->beg = double(startMs) / 1000.0;
    plan->end = double(startMs + lengthMs) / 1000.0;
}

// Packets the window gives at a number of samples per packet (at least 1).
int packetsOf(const FetchPlan& plan, int samplesPerPacket) {
    double packets = 0;
    // Rounds up per stream, since a packet carries one stream: 10 s at 20 Hz with 150 samples per
    // packet gives 2 packets, and two such streams give 4, not 3.
    for (const StreamRef& s : plan.streams)
        packets += std::ceil((plan.end - plan.beg) * channelOf(s).rate() / samplesPerPacket);
    return std::max(1, int(packets));
}

nrtssim::SimResend drawResend(Draw& draw, FetchPlan* plan) {
    nrtssim::SimResend resend;
    if (!draw.oneIn(3))
        return resend;
    resend.count = draw.between(1, 4);
    resend.every = draw.oneIn(2) ? draw.between(3, 30) : 0;
    // Without a periodic resend the one on reconnect is forced, so a drawn resend has at least one
    // of the two set.
    resend.onReconnect = resend.every == 0 || draw.oneIn(2);
    // Counts once per plan, whatever the number of packets resent, whereas drawHoles() counts each
    // hole.
    ++plan->optionFaults[kResend];
    return resend;
}

int drawHeartbeats(Draw& draw, FetchPlan* plan) {
    if (!draw.oneIn(4))
        return 0;
    ++plan->optionFaults[kHeartbeat];
    return draw.between(1, 10);
}

// Samples of the window the ISI server leaves out.
std::vector<nrtssim::SimIsiHole> drawHoles(Draw& draw, FetchPlan* plan) {
    std::vector<nrtssim::SimIsiHole> holes;
    const int count = draw.oneIn(3) ? draw.between(1, 3) : 0;
    for (int k = 0; k < count; ++k) {
        const StreamRef& s = plan->streams[size_t(draw.between(0, int(plan->streams.size()) - 1))];
        const SimChannel& channel = channelOf(s);
        const int64_t first = channel.firstIndexAtOrAfter(int64_t(std::llround(plan->beg * 1e6)));
        const int64_t last = channel.lastIndexAtOrBefore(int64_t(std::llround(plan->end * 1e6)));
        // The window was fitted to the first stream, so another one may have no samples in it;
        // that hole is dropped and not counted.
        if (last < first)
            continue;
        nrtssim::SimIsiHole hole;
        hole.name = {s.sta, s.chn, s.loc};
        // Starts on an index inside the window but may run past its end or overlap another hole.
        hole.first = first + draw.between(0, int(last - first));
        hole.count = draw.between(1, 400);
        holes.push_back(hole);
        ++plan->optionFaults[kHole];
    }
    return holes;
}

SimIsiFault drawIsiFault(Draw& draw, int packets, bool first) {
    SimIsiFault fault;
    fault.packets = draw.between(0, packets);
    // Only the first connection can draw 5, the refusal; later ones choose among the other five
    // cases, one of which is no fault.
    switch (draw.between(0, first ? 5 : 4)) {
    case 0:
        fault.kind = SimIsiFault::kNone;
        break;
    case 1:
        fault.kind = SimIsiFault::kDropAfter;
        break;
    case 2:
        fault.kind = SimIsiFault::kAlertAfter;
        fault.code = draw.alertCode();
        break;
    case 3:
        fault.kind = SimIsiFault::kStallAfter;
        break;
    case 4:
        fault.kind = SimIsiFault::kEndAlert;
        fault.code = draw.alertCode();
        break;
    default:
        fault.kind = SimIsiFault::kRefuse;
        fault.code = IACP_ALERT_SERVER_BUSY;
        break;
    }
    return fault;
}

void drawIsi(Draw& draw, int ioTimeoutMs, FetchPlan* plan) {
    nrtssim::SimIsiOptions& o = plan->isi;
    o.samplesPerPacket = draw.between(20, 400);
    o.timeoutMs = uint32_t(ioTimeoutMs);
    // The server's own limits are four times the timeout passed in: 500 ms gives 2000 ms here and
    // for lingerMs, while timeoutMs stays at 500.
    o.ioTimeoutMs = 4 * ioTimeoutMs;
    o.lingerMs = 4 * ioTimeoutMs;
    o.heartbeatEvery = drawHeartbeats(draw, plan);
    o.holes = drawHoles(draw, plan);
    o.resend = drawResend(draw, plan);
    // Needs samplesPerPacket and the window, so it comes after both. It bounds the packet number
    // at which a fault can strike.
    const int packets = packetsOf(*plan, o.samplesPerPacket);
    // Half the fetches get no connection faults; the others get one entry for each of the first 1
    // to 4 connections, in order.
    const int connections = draw.oneIn(2) ? draw.between(1, 4) : 0;
    for (int k = 0; k < connections; ++k)
        o.faults.push_back(drawIsiFault(draw, packets, k == 0));
}

// The XFER client asks again only after a connection that brought data: a fault that gives
// nothing is one the connection attempt itself meets (the first connection), and a drop later
// comes after at least one message.
// (A server that closes at once or answers "busy" ends the XFER fetch by design: not drawn.)
SimXferFault drawXferFault(Draw& draw, int packets, bool first) {
    SimXferFault fault;
    switch (draw.between(0, first ? 2 : 1)) {
    case 0:
        break;
    case 1:
        fault.kind = SimXferFault::kDropAfter;
        // Starts at 1, not 0 as in drawIsiFault(), so that the dropped connection has brought
        // data.
        fault.value = draw.between(1, packets);
        break;
    default:
        fault.kind = SimXferFault::kStall;
        break;
    }
    return fault;
}

void drawXfer(Draw& draw, int ioTimeoutMs, FetchPlan* plan) {
    nrtssim::SimXferOptions& o = plan->xferOptions;
    o.record = false;
    o.cnfFormat = draw.between(1, 2);
    o.comp = draw.between(0, 1);
    o.samplesPerPacket = draw.between(50, 1000);
    o.interleave = draw.oneIn(2);
    o.heartbeatEvery = drawHeartbeats(draw, plan);
    o.resend = drawResend(draw, plan);
    o.ioTimeoutMs = 4 * ioTimeoutMs;
    o.stallMs = 4 * ioTimeoutMs;
    // Computed from this protocol's own samplesPerPacket, so that a drop falls within the number
    // of packets estimated for the window.
    const int packets = packetsOf(*plan, o.samplesPerPacket);
    const int connections = draw.oneIn(2) ? draw.between(1, 4) : 0;
    for (int k = 0; k < connections; ++k)
        o.faults.push_back(drawXferFault(draw, packets, k == 0));
}

// Both alert kinds count as one. The default also takes in kNone, so pass only faults that took
// effect, or they will be counted as refusals.
FaultKind kindOf(const SimIsiFault& fault) {
    switch (fault.kind) {
    case SimIsiFault::kDropAfter:
        return kDrop;
    case SimIsiFault::kStallAfter:
        return kStall;
    case SimIsiFault::kAlertAfter:
    case SimIsiFault::kEndAlert:
        return kAlert;
    default:
        return kRefusal;
    }
}

// A fault left at its default kind would be counted as a refusal here too.
FaultKind kindOf(const SimXferFault& fault) {
    switch (fault.kind) {
    case SimXferFault::kDropAfter:
        return kDrop;
    case SimXferFault::kStall:
        return kStall;
    default:
        return kRefusal;
    }
}

} // namespace

const char* faultName(FaultKind kind) {
    // Indexed by FaultKind, so the order must follow the enumeration; a kind added at the end
    // without a name would return a null pointer.
    static const char* const names[kFaultKinds] = {"dropped links", "alerts", "stalls", "refusals",
                                                   "heartbeats",    "holes",  "resends"};
    return names[kind];
}

FetchPlan drawFetch(std::mt19937_64& random, int ioTimeoutMs) {
    Draw draw(random);
    FetchPlan plan;
    plan.xfer = draw.oneIn(2);
    plan.byteOrder = draw.between(0, 1);
    plan.streams = drawStreams(draw);
    drawWindow(draw, &plan);
    plan.refusals = draw.oneIn(5) ? draw.between(1, 2) : 0;
    if (plan.xfer)
        drawXfer(draw, ioTimeoutMs, &plan);
    else
        drawIsi(draw, ioTimeoutMs, &plan);
    return plan;
}

std::array<int, kFaultKinds> committedFaults(const FetchPlan& plan, int refused,
                                             const std::vector<int>& faulted) {
    // Begins with the heartbeats, holes and resends counted while drawing, which are included
    // whether or not the fetch got as far as meeting them.
    std::array<int, kFaultKinds> counts = plan.optionFaults;
    counts[kRefusal] += refused;
    // Each entry is a connection's index into the fault list of the plan's protocol and must lie
    // within it. With faulted = {0, 2}, the faults of the first and third connections are added.
    for (int connection : faulted) {
        const auto k = size_t(connection);
        if (plan.xfer)
            ++counts[kindOf(plan.xferOptions.faults[k])];
        else
            ++counts[kindOf(plan.isi.faults[k])];
    }
    return counts;
}

} // namespace soak
