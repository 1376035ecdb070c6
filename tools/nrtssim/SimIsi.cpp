// The simulated server's ISI side.
#include "tools/nrtssim/SimIsi.h"

#include "util/util.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <queue>
#include <utility>

namespace nrtssim {

namespace {

// Each connection runs through serve(): it takes a number, picks the fault listed for that number,
// answers the handshake and collects request frames. List requests are answered at once and the
// loop goes on; an END frame leads to sendData(), which refuses the request or acknowledges it,
// streams packets and closes with an alert or holds the link open. Helpers that send return false
// when the connection should end, and their callers then return. The request list, packet total,
// fault list and connection counter are shared between connections under mutex_.
constexpr uint32_t kRequestComplete = 2; // alert codes
constexpr uint32_t kIllegalFrame = 10;

// Frame types the client does not use while reading data; sent as junk.
constexpr uint32_t kUnusedTypes[] = {1003, 1008, 1010, 1013, 999};

uint32_t u32Of(const WireFrame& frame) {
    // A payload too short for a u32 reads as 0, which keeps readU32() inside the buffer.
    return frame.payload.size() >= 4 ? readU32(frame.payload, 0) : 0;
}

// A station that no request names, for packets of unrequested streams.
const SimStation& strayStation() {
    // No channels are needed: sendJunk() pairs this station with a channel borrowed from the
    // catalogue.
    static const SimStation stray = {"STRAY", 0.0, 0.0, 0.0, 0.0, {}};
    return stray;
}

} // namespace

struct SimIsi::Connection {
    int index = 0;
    SimIsiFault fault;
    int packets = 0;              // data packets sent on this connection
    std::optional<OutFrame> held; // a packet kept back to go after the next one
};

SimIsi::SimIsi(SimIsiOptions options) : options_(std::move(options)) {}

SimServer::Handler SimIsi::handler() {
    // Captures a bare pointer, so this object must outlive the returned handler. simIsiHandler()
    // captures a shared pointer instead.
    return [this](int fd) { serve(fd); };
}

std::vector<SimIsiRequest> SimIsi::requests() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return requests_;
}

int SimIsi::packetsSent() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return packetsSent_;
}

std::vector<int> SimIsi::faultedConnections() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return faulted_;
}

void SimIsi::noteFault(const Connection& conn) {
    std::lock_guard<std::mutex> guard(mutex_);
    faulted_.push_back(conn.index);
}

void SimIsi::record(const SimIsiRequest& request) {
    std::lock_guard<std::mutex> guard(mutex_);
    requests_.push_back(request);
}

bool SimIsi::handshake(IacpPeer& peer) {
    WireFrame frame;
    if (!peer.readFrame(&frame)) {
        // Closing with the client's bytes unread would reset the link before it reads them.
        if (!peer.clientGone() && peer.writeFrame(alertFrame(kIllegalFrame)))
            peer.waitClose(options_.ioTimeoutMs);
        return false;
    }
    if (frame.type != kIacpHandshake)
        return false;
    OutFrame reply;
    reply.type = kIacpHandshake;
    reply.payload =
        HandshakeReply::standard(static_cast<uint32_t>(utilProcessId()), options_.timeoutMs)
            .encode();
    return peer.writeFrame(reply);
}

void SimIsi::serve(int fd) {
    Connection conn;
    {
        // The lock covers only the numbering and is released before any traffic, so a slow client
        // does not hold up other connections.
        std::lock_guard<std::mutex> guard(mutex_);
        conn.index = connections_++;
    }
    // Connections past the end of the list keep the default fault: with two entries, the third
    // connection gets index 2 and the default.
    if (conn.index < static_cast<int>(options_.faults.size()))
        conn.fault = options_.faults[conn.index];
    if (conn.fault.kind == SimIsiFault::kCloseBeforeHandshake) {
        noteFault(conn);
        return;
    }
    IacpPeer peer(fd, session_.get(), options_.ioTimeoutMs);
    if (!handshake(peer) || conn.fault.kind == SimIsiFault::kCloseAfterHandshake)
        return;
    SimIsiRequest request;
    request.connection = conn.index;
    WireFrame frame;
    while (peer.readFrame(&frame)) {
        // Skipped before the type is noted, so the timing of heartbeats does not change the
        // recorded request.
        if (frame.type == kIacpHeartbeat)
            continue;
        request.frameTypes.push_back(frame.type);
        switch (frame.type) {
        case kIsiSohRequest:
        case kIsiCnfRequest:
            request.kind = frame.type == kIsiSohRequest ? SimIsiRequest::kSoh : SimIsiRequest::kCnf;
            // Recorded before the answer is written, so the request is kept even if the client
            // leaves during the list.
            record(request);
            if (!answerList(peer, conn, request.kind))
                return;
            // Clears the collected fields so that nothing from the list request leaks into the
            // next request on this connection.
            request = SimIsiRequest();
            request.connection = conn.index;
            break;
        case kIsiFormat:
            request.format = u32Of(frame);
            break;
        case kIsiCompress:
            request.compress = u32Of(frame);
            break;
        case kIsiPolicy:
            request.policy = u32Of(frame);
            break;
        case kIsiOptions:
            request.options = u32Of(frame);
            break;
        case kIsiTwind: {
            SimIsiTwind entry;
            // A payload that does not parse adds no entry, though its frame type is already in
            // frameTypes.
            if (parseSimIsiTwind(frame.payload, &entry))
                request.twind.push_back(entry);
            break;
        }
        case kIsiSeqno:
            ++request.seqnoEntries;
            break;
        // The only place where a data request is recorded and served. The connection ends
        // afterwards, so it carries at most one.
        case kIacpEnd:
            record(request);
            sendData(peer, conn, request);
            return;
        default:
            break;
        }
    }
}

bool SimIsi::answerList(IacpPeer& peer, const Connection& conn, SimIsiRequest::Kind kind) {
    OutFrame answer;
    if (conn.fault.kind == SimIsiFault::kNotSupported) {
        noteFault(conn);
        answer.type = kIacpNotSupported;
        return peer.writeFrame(answer);
    }
    answer.type = kind == SimIsiRequest::kSoh ? kIsiSohEntry : kIsiCnfEntry;
    for (const SimStation& station : simServed(options_.catalogue)) {
        for (const SimChannel& channel : station.channels) {
            const SimChannel held =
                options_.live ? options_.live->loopView(channel, options_.samplesPerPacket)
                              : channel;
            answer.payload = kind == SimIsiRequest::kSoh
                                 ? simIsiSohEntry(station, held, options_.blankLocation)
                                 : simIsiCnfEntry(station, channel, options_.blankLocation);
            if (!peer.queueFrame(answer))
                return false;
        }
    }
    return peer.writeFrame(u32Frame(kIacpEnd, 0));
}

bool SimIsi::acknowledge(IacpPeer& peer, const SimIsiRequest& request, uint32_t compress) {
    std::vector<OutFrame> frames = {u32Frame(kIsiFormat, request.format),
                                    u32Frame(kIsiCompress, compress)};
    if (request.options.value_or(0) != 0)
        frames.push_back(u32Frame(kIsiOptions, *request.options));
    frames.push_back(u32Frame(kIsiPolicy, request.policy));
    for (const SimIsiTwind& entry : request.twind) {
        OutFrame frame;
        frame.type = kIsiTwind;
        frame.payload = simIsiTwindPayload(entry);
        frames.push_back(frame);
    }
    for (const OutFrame& frame : frames) {
        if (!peer.queueFrame(frame))
            return false;
    }
    return peer.writeFrame(u32Frame(kIacpEnd, 0));
}

void SimIsi::sendData(IacpPeer& peer, Connection& conn, const SimIsiRequest& request) {
    // Only the generic format without sequence-number entries is served; other requests get the
    // same refusal as the kNotSupported fault, but only the fault is noted.
    if (conn.fault.kind == SimIsiFault::kNotSupported || request.format != kIsiFormatGeneric ||
        request.seqnoEntries > 0) {
        if (conn.fault.kind == SimIsiFault::kNotSupported)
            noteFault(conn);
        OutFrame refusal;
        refusal.type = kIacpNotSupported;
        if (peer.writeFrame(refusal))
            finish(peer);
        return;
    }
    if (conn.fault.kind == SimIsiFault::kRefuse || conn.fault.kind == SimIsiFault::kRefuseClose) {
        noteFault(conn);
        // Both faults send the alert; kRefuse then waits for the client to close, while
        // kRefuseClose returns at once.
        if (peer.writeFrame(alertFrame(conn.fault.code)) && conn.fault.kind == SimIsiFault::kRefuse)
            finish(peer);
        return;
    }
    // Any requested compression other than kIsiCompNone becomes IDA, and the acknowledgement tells
    // the client so.
    const uint32_t compress = request.compress == kIsiCompNone ? kIsiCompNone : kIsiCompIda;
    if (!acknowledge(peer, request, compress))
        return;
    // A false result means the connection is over, so no completion alert may follow.
    if (options_.live ? !streamLive(peer, conn, request, compress)
                      : !streamPackets(peer, conn, request, compress))
        return;
    // The fixed data has run out but the request has no end, so the link is kept alive instead of
    // being reported complete.
    if (simIsiForever(request.twind) && !options_.live) {
        holdOpen(peer);
        return;
    }
    // This fault lets all the data through and only replaces the completion code in the last
    // alert.
    const bool endAlert = conn.fault.kind == SimIsiFault::kEndAlert;
    if (endAlert)
        noteFault(conn);
    if (peer.writeFrame(alertFrame(endAlert ? conn.fault.code : kRequestComplete)))
        finish(peer);
}

bool SimIsi::streamPackets(IacpPeer& peer, Connection& conn, const SimIsiRequest& request,
                           uint32_t compress) {
    if (conn.index > 0 && recent_.dueOnReconnect() && !resendRecent(peer))
        return false;
    std::vector<SimIsiStream> streams = simIsiPlan(simServed(options_.catalogue), request.twind);
    for (const Planned& packet : planPackets(streams)) {
        if (commitFault(peer, conn))
            return false;
        if (!sendPacket(peer, conn, streams[size_t(packet.stream)], packet.first, packet.count,
                        compress))
            return false;
    }
    return true;
}

std::vector<SimIsi::Planned> SimIsi::timeOrder(std::vector<SimIsiStream>& streams) const {
    using Next = std::pair<int64_t, int>; // the time of the next packet's first sample, stream
    std::priority_queue<Next, std::vector<Next>, std::greater<Next>> heap;
    std::vector<Planned> next(streams.size());
    auto refill = [&](int k) {
        Planned& p = next[size_t(k)];
        p.stream = k;
        SimIsiStream& stream = streams[size_t(k)];
        if (simIsiNextPacket(&stream, options_.samplesPerPacket, options_.holes, &p.first,
                             &p.count))
            heap.push({stream.channel->timeUs(p.first), k});
    };
    for (size_t k = 0; k < streams.size(); ++k)
        refill(static_cast<int>(k));
    std::vector<Planned> planned;
    while (!heap.empty()) {
        const int k = heap.top().second;
        heap.pop();
        planned.push_back(next[size_t(k)]);
        refill(k);
    }
    return planned;
}

std::vector<SimIsi::Planned> SimIsi::planPackets(std::vector<SimIsiStream>& streams) const {
    std::vector<Planned> planned = timeOrder(streams);
    switch (options_.order) {
    case SimIsiOrder::kTime:
        break;
    case SimIsiOrder::kSwapNeighbours:
        for (size_t k = 0; k + 1 < planned.size(); k += 2)
            std::swap(planned[k], planned[k + 1]);
        break;
    case SimIsiOrder::kBackwards:
        std::reverse(planned.begin(), planned.end());
        break;
    }
    return planned;
}

bool SimIsi::commitFault(IacpPeer& peer, const Connection& conn) {
    const SimIsiFault& fault = conn.fault;
    if (conn.packets != fault.packets)
        return false;
    switch (fault.kind) {
    case SimIsiFault::kDropAfter:
        noteFault(conn);
        return true;
    case SimIsiFault::kStallAfter:
        noteFault(conn);
        // Goes quiet for lingerMs; the true result then ends the connection without an alert.
        peer.stall(options_.lingerMs);
        return true;
    case SimIsiFault::kAlertAfter:
        noteFault(conn);
        if (peer.writeFrame(alertFrame(fault.code)))
            finish(peer);
        return true;
    default:
        return false;
    }
}

bool SimIsi::sendPacket(IacpPeer& peer, Connection& conn, const SimIsiStream& stream, int64_t first,
                        int count, uint32_t compress) {
    const int nth = conn.packets + 1;
    if (options_.junkEvery > 0 && nth % options_.junkEvery == 0 && !sendJunk(peer, compress))
        return false;
    if (options_.heartbeatEvery > 0 && nth % options_.heartbeatEvery == 0 &&
        !peer.writeFrame(heartbeatFrame()))
        return false;
    OutFrame frame;
    frame.type = kIsiGenericTs;
    frame.payload = simIsiPacket(*stream.station, *stream.channel, first, count, compress,
                                 options_.blankLocation, headerLie(conn));
    if (options_.mutate)
        options_.mutate(conn.packets, frame);
    if (!writePacket(peer, conn, frame))
        return false;
    ++conn.packets;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        ++packetsSent_;
    }
    if (frame.cutAfter.has_value())
        return false;
    recent_.remember(frame);
    return !recent_.dueAfter(conn.packets) || resendRecent(peer);
}

SimIsiHeaderLie SimIsi::headerLie(const Connection& conn) const {
    SimIsiHeaderLie lie;
    if (conn.packets == options_.lies.futureAfter)
        lie.shiftSeconds = options_.lies.futureSeconds;
    if (conn.packets == options_.lies.otherRateAfter)
        lie.rateTimes = 2;
    return lie;
}

bool SimIsi::writePacket(IacpPeer& peer, Connection& conn, const OutFrame& frame) {
    if (conn.packets == options_.lies.swapAfter && !frame.cutAfter.has_value()) {
        conn.held = frame;
        return true;
    }
    if (!peer.writeFrame(frame))
        return false;
    if (!conn.held.has_value() || frame.cutAfter.has_value())
        return true;
    const OutFrame held = *conn.held;
    conn.held.reset();
    return peer.writeFrame(held);
}

bool SimIsi::resendRecent(IacpPeer& peer) {
    for (const OutFrame& frame : recent_.packets()) {
        if (!peer.writeFrame(frame))
            return false;
    }
    return true;
}

bool SimIsi::sendJunk(IacpPeer& peer, uint32_t compress) {
    for (uint32_t type : kUnusedTypes) {
        if (!peer.writeFrame(u32Frame(type, 0)))
            return false;
    }
    OutFrame stray;
    stray.type = kIsiGenericTs;
    const SimChannel& channel = simServed(options_.catalogue).front().channels.front();
    stray.payload = simIsiPacket(strayStation(), channel, 0, 10, compress, options_.blankLocation);
    return peer.writeFrame(stray);
}

void SimIsi::holdOpen(IacpPeer& peer) {
    // Alternates silence and heartbeats until either call returns false.
    while (peer.stall(options_.idleHeartbeatMs) && peer.writeFrame(heartbeatFrame())) {
    }
}

void SimIsi::finish(IacpPeer& peer) {
    peer.waitClose(options_.lingerMs);
}

SimServer::Handler simIsiHandler(SimIsiOptions options) {
    // The handler's copies share this one object and keep it alive, so the counters and records
    // span all its connections.
    auto service = std::make_shared<SimIsi>(std::move(options));
    return [service](int fd) { service->serve(fd); };
}

} // namespace nrtssim
