// The XFER side of the simulated server.
#include "tools/nrtssim/SimXfer.h"

#include "util/util.h"

#include <algorithm>
#include <memory>

namespace nrtssim {

namespace {

// Gen1 and IDA packets share this area, but a revision-10 header takes its bytes from it first, so
// packetLimit() allows fewer samples there.
constexpr int kDataArea = 8192;  // data bytes of a gen1 / IDA waveform message
constexpr int kIda10Header = 64; // header bytes of a revision-10 packet
// Largest body length readRequest() takes, 1048576 bytes. A greater length is turned down before
// any buffer of that size is allocated.
constexpr size_t kMaxRequest = 1 << 20;
constexpr int32_t kUnrecognizedRequest = 2; // XFER error code

// netSend may take only part of the bytes, so the loop goes on with the rest. The time-out starts
// afresh with each wait: it bounds a silence of the client, not the whole transfer.
bool sendAll(int fd, const uint8_t* p, size_t n, int timeoutMs) {
    while (n > 0) {
        if (netWaitWritable(fd, timeoutMs) <= 0) {
            return false;
        }
        const long r = netSend(fd, p, n);
        if (r < 0) {
            return false;
        }
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

bool recvAll(int fd, uint8_t* p, size_t n, int timeoutMs) {
    while (n > 0) {
        if (netWaitReadable(fd, timeoutMs) <= 0) {
            return false;
        }
        // Zero bytes here mean that the client closed, so unlike in sendAll() they end the loop.
        // What came before stays in the buffer.
        const long r = netRecv(fd, p, n);
        if (r <= 0) {
            return false;
        }
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

XferBytes framed(const XferBytes& body) {
    XferBytes msg(4);
    // The length counts the body alone, not its own four bytes.
    packU32(msg.data(), static_cast<uint32_t>(body.size()));
    msg.insert(msg.end(), body.begin(), body.end());
    return msg;
}

bool sendMessage(int fd, const XferBytes& body, int timeoutMs) {
    const XferBytes msg = framed(body);
    return sendAll(fd, msg.data(), msg.size(), timeoutMs);
}

// A break: an empty message, then one holding the code.
bool sendBreak(int fd, int32_t code, int timeoutMs) {
    // The first four bytes stay zero and are the length of the empty message. Code 4, for example,
    // goes out as the three words 0, 4, 4.
    XferBytes msg(12, 0);
    packU32(msg.data() + 4, 4);
    packU32(msg.data() + 8, static_cast<uint32_t>(code));
    return sendAll(fd, msg.data(), msg.size(), timeoutMs);
}

// Reads the request message: its length, then its body. False when it does not come whole.
bool readRequest(int fd, int timeoutMs, SimXferRequest* req) {
    XferBytes head(4);
    // On failure here req->bytes stays empty, which serve() tells apart from a length beyond the
    // limit, where it holds exactly the four length bytes.
    if (!recvAll(fd, head.data(), 4, timeoutMs)) {
        return false;
    }
    uint32_t len = 0;
    unpackU32(head.data(), &len);
    if (len > kMaxRequest) {
        req->bytes = head;
        return false;
    }
    XferBytes body(len);
    const bool whole = recvAll(fd, body.data(), len, timeoutMs);
    *req = whole ? simXferParseRequest(body) : SimXferRequest();
    // Set only now, because the assignment above replaces the whole request. When the body came
    // short, the bytes that did not arrive are recorded as zeros.
    req->bytes = head;
    req->bytes.insert(req->bytes.end(), body.begin(), body.end());
    return whole;
}

// Waits until the client closes the connection, at most ms milliseconds.
void stall(int fd, int ms) {
    const int64_t deadline = utilMonotonicMsec() + ms;
    uint8_t sink[256];
    while (utilMonotonicMsec() < deadline) {
        // Short waits let the deadline be looked at about every 50 ms even when the client is
        // silent. Whatever the client sends is read and dropped, so that its close can be noticed
        // behind it.
        const int r = netWaitReadable(fd, 50);
        if (r < 0 || (r > 0 && netRecv(fd, sink, sizeof sink) <= 0)) {
            return;
        }
    }
}

// "BHZ00" matches that one location and "BHZ" every location of the code. With codeOnly, "BHZ10"
// is cut to "BHZ" and matches every location too.
bool matches(const std::string& requested, const SimChannel& c, bool codeOnly) {
    return requested == c.name() ||
           ((requested.size() == 3 || codeOnly) && requested.substr(0, 3) == c.chn);
}

} // namespace

// The position of one channel in the transfer. sta and chn index catalogue(), both ends of the
// range are included, and next > last means that nothing is left. plan() leaves limit at 0;
// answerWaveforms() fills it in before sending.
struct SimXfer::Stream {
    int sta;
    int chn;
    int64_t next; // next index to send
    int64_t last; // last index to send
    int limit;    // samples per packet
};

SimXfer::SimXfer(SimXferOptions options) : options_(std::move(options)) {}

std::function<void(int fd)> SimXfer::handler() {
    return [this](int fd) { serve(fd); };
}

std::vector<SimXferRequest> SimXfer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

int SimXfer::messagesSent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return messagesSent_;
}

// Calls on one object must not overlap: serving_ and recent_ belong to the connection being
// served, and the mutex covers only the records that other threads read.
void SimXfer::serve(int fd) {
    SimXferRequest req;
    const bool whole = readRequest(fd, options_.ioTimeoutMs, &req);
    SimXferFault fault;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A connection takes its number, and with it its entry in faults, even when its request
        // did not come whole. Connections past the end of faults keep the default kNone.
        serving_ = connections_++;
        const auto connection = static_cast<size_t>(serving_);
        if (connection < options_.faults.size()) {
            fault = options_.faults[connection];
        }
        // Recorded before the checks below, so requests that are cut short or refused appear in
        // requests() as well.
        if (options_.record) {
            requests_.push_back(req);
        }
    }
    const int t = options_.ioTimeoutMs;
    if (!whole) {
        // A length no request has: a client of another protocol, told so in XFER terms.
        if (req.bytes.size() == 4 && sendBreak(fd, kUnrecognizedRequest, t))
            stall(fd, t); // closing with the client's bytes unread would reset the link
        return;
    }
    // The two faults that wait for a number of messages are noted by sendPacket() when they
    // happen. kDropAfter with value 5 on an answer of 3 messages never happens and so is never
    // reported.
    if (fault.kind != SimXferFault::kNone && fault.kind != SimXferFault::kDropAfter &&
        fault.kind != SimXferFault::kBadLengthAfter) {
        noteFault(serving_);
    }
    switch (fault.kind) {
    case SimXferFault::kStall:
        stall(fd, options_.stallMs);
        return;
    case SimXferFault::kClose:
        return;
    case SimXferFault::kRefuse:
        sendBreak(fd, fault.value, t);
        return;
    case SimXferFault::kOversize: {
        uint8_t len[4];
        packU32(len, static_cast<uint32_t>(fault.value));
        sendAll(fd, len, 4, t);
        return;
    }
    // The faults that come after some messages start with a normal answer. A configuration request
    // never reaches them, as only sendPacket() commits them.
    default:
        break;
    }
    if (!req.parsed || req.protocol != 1) {
        sendBreak(fd, 1, t);
    } else if (req.type == 1) {
        sendMessage(fd, simXferConfigBody(catalogue(), options_.cnfFormat), t);
    } else if (req.type == 2) {
        answerWaveforms(fd, req, fault);
    } else {
        sendBreak(fd, 2, t);
    }
}

void SimXfer::answerWaveforms(int fd, const SimXferRequest& req, const SimXferFault& fault) {
    const int t = options_.ioTimeoutMs;
    if (req.format != 1 && req.format != 4) {
        sendBreak(fd, 3, t);
        return;
    }
    std::vector<Stream> streams = plan(req);
    // Empty only when no requested name matched. A known channel without samples in the window
    // still has a stream, and the client gets the configuration and the end break with no
    // waveforms between.
    if (streams.empty()) {
        sendBreak(fd, 4, t);
        return;
    }
    for (Stream& s : streams) {
        s.limit = packetLimit(req.format, catalogue()[s.sta].channels[s.chn]);
    }
    // Messages of an earlier connection go first when the server repeats them after a reconnect.
    if (sendMessage(fd, simXferConfigBody(catalogue(), options_.cnfFormat), t) &&
        (!recent_.dueOnReconnect() || resendRecent(fd)) &&
        sendWaveforms(fd, streams, req.format, fault)) {
        // Reached only when everything before it went out, so a client that was cut off never sees
        // the end code.
        sendBreak(fd, options_.endCode, t);
    }
}

std::vector<SimXfer::Stream> SimXfer::plan(const SimXferRequest& req) const {
    const std::vector<SimStation>& cat = catalogue();
    std::vector<Stream> streams;
    for (const SimXferStationRequest& rs : req.stations) {
        for (size_t i = 0; i < cat.size(); ++i) {
            if (cat[i].name != rs.name) {
                continue;
            }
            for (const SimXferChannelRequest& rc : rs.channels) {
                for (size_t k = 0; k < cat[i].channels.size(); ++k) {
                    const SimChannel& c = cat[i].channels[k];
                    if (!matches(rc.name, c, options_.channelCodeOnly)) {
                        continue;
                    }
                    // The window is cut to the samples that exist: with a count of 1000, indices
                    // -5 and 2000 become 0 and 999.
                    const int64_t first = std::max<int64_t>(0, c.firstIndexAtOrAfter(rc.begUs));
                    const int64_t last = std::min(c.count - 1, c.lastIndexAtOrBefore(rc.endUs));
                    auto same = [&](const Stream& s) {
                        return s.sta == static_cast<int>(i) && s.chn == static_cast<int>(k);
                    };
                    auto it = std::find_if(streams.begin(), streams.end(), same);
                    if (it == streams.end()) {
                        streams.push_back(
                            {static_cast<int>(i), static_cast<int>(k), first, last, 0});
                    } else {
                        // The merged range also takes in what lies between the windows: 0 to 99
                        // and 500 to 599 become 0 to 599.
                        it->next = std::min(it->next, first);
                        it->last = std::max(it->last, last);
                    }
                }
            }
        }
    }
    return streams;
}

int SimXfer::packetLimit(int format, const SimChannel& chn) const {
    // An IDA packet holds at most (8192 - 64) / 4 = 2032 samples, a gen1 message 2048 of four
    // bytes or 4096 of two. Compressed samples are counted at the same size.
    const int area = format == 4 ? (kDataArea - kIda10Header) / 4 : kDataArea / chn.wordSize;
    return std::max(1, std::min(options_.samplesPerPacket, area));
}

// The next packet of a stream: its first index and sample count; false when the stream is done.
bool SimXfer::nextPacket(Stream& s, int64_t* first, int* n) const {
    const SimChannel& chn = catalogue()[s.sta].channels[s.chn];
    // Skips a gap at the front; the loop below stops in front of the next one. With next 10, last
    // 30, limit 8 and samples 15 and 16 missing, the packets are 10 to 14, 17 to 24 and 25 to 30.
    while (s.next <= s.last && !chn.present(s.next)) {
        ++s.next;
    }
    if (s.next > s.last) {
        return false;
    }
    *first = s.next;
    *n = 1;
    while (*n < s.limit && s.next + *n <= s.last && chn.present(s.next + *n)) {
        ++*n;
    }
    s.next += *n;
    return true;
}

XferBytes SimXfer::packetBody(const Stream& s, int format, int64_t first, int n) const {
    const SimStation& sta = catalogue()[s.sta];
    const SimChannel& chn = sta.channels[s.chn];
    if (format == 4) {
        return simXferIdaBody(10, options_.comp, simIda10Packet(sta, chn, first, n, options_.comp));
    }
    // The indices go into the message, so they must count the same catalogue() that the
    // configuration was built from.
    return simXferGen1Body(sta, chn, s.sta, s.chn, first, n, options_.comp);
}

// Sends waveform message number index, counted over all streams of the connection. False ends the
// connection, for a committed fault as for a failed send.
bool SimXfer::sendPacket(int fd, XferBytes body, int index, const SimXferFault& fault) {
    if (fault.kind == SimXferFault::kDropAfter && index >= fault.value) {
        noteFault(serving_);
        return false;
    }
    if (fault.kind == SimXferFault::kBadLengthAfter && index >= fault.value) {
        noteFault(serving_);
        // The first four bytes read as a signed big-endian number are -16.
        const uint8_t unframed[] = {0xFF, 0xFF, 0xFF, 0xF0, 0x00, 0x00, 0x00, 0x01};
        sendAll(fd, unframed, sizeof unframed, options_.ioTimeoutMs);
        return false;
    }
    if (options_.mutate) {
        options_.mutate(index, body);
    }
    if (!sendMessage(fd, body, options_.ioTimeoutMs)) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only first sendings count here; resendRecent() adds nothing.
        ++messagesSent_;
    }
    // Keeps the body as mutate left it, so a repeat carries the same changes.
    recent_.remember(body);
    if (recent_.dueAfter(index + 1) && !resendRecent(fd)) {
        return false;
    }
    // With 3, a heartbeat follows messages 2, 5 and 8. Testing for zero first keeps the remainder
    // from dividing by it.
    const int every = options_.heartbeatEvery;
    return every <= 0 || (index + 1) % every != 0 || sendBreak(fd, 0, options_.ioTimeoutMs);
}

void SimXfer::noteFault(int connection) {
    std::lock_guard<std::mutex> lock(mutex_);
    faulted_.push_back(connection);
}

std::vector<int> SimXfer::faultedConnections() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return faulted_;
}

bool SimXfer::resendRecent(int fd) {
    for (const XferBytes& body : recent_.packets()) {
        if (!sendMessage(fd, body, options_.ioTimeoutMs)) {
            return false;
        }
    }
    return true;
}

bool SimXfer::sendWaveforms(int fd, std::vector<Stream>& streams, int format,
                            const SimXferFault& fault) {
    int index = 0;
    int64_t first = 0;
    int n = 0;
    if (!options_.interleave) {
        for (Stream& s : streams) {
            while (nextPacket(s, &first, &n)) {
                if (!sendPacket(fd, packetBody(s, format, first, n), index++, fault)) {
                    return false;
                }
            }
        }
        return true;
    }
    // One packet of each unfinished stream per round, until a round sends nothing. Streams A with
    // three packets and B with one go out as A, B, A, A.
    for (bool any = true; any;) {
        any = false;
        for (Stream& s : streams) {
            if (nextPacket(s, &first, &n)) {
                any = true;
                if (!sendPacket(fd, packetBody(s, format, first, n), index++, fault)) {
                    return false;
                }
            }
        }
    }
    return true;
}

std::function<void(int fd)> simXferHandler(SimXferOptions options) {
    // std::function copies its target, so the copies of the handler share one service, which lives
    // as long as the last of them.
    auto service = std::make_shared<SimXfer>(std::move(options));
    return [service](int fd) { service->serve(fd); };
}

} // namespace nrtssim
