// The DataLink feeder: the ring's packets, in the order of appending, to a DataLink server,
// each sent until it is acknowledged.
#include "seedlink/DlMessage.h"
#include "seedlink/seedlink.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

// The longest an idle feeder sleeps before it looks at the stop flag again, as a stop writes
// nothing to the wake pipe.
constexpr int kStopPollMs = 100;

// A connected socket to host:port within timeoutMs, or -1 with errno.
int connectTo(const std::string& host, int port, int timeoutMs) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // getaddrinfo reports through its return value, so errno is set by hand for the caller's
    // message.
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 ||
        found == nullptr) {
        errno = EHOSTUNREACH;
        return -1;
    }
    // Non-blocking at first, so that the wait for the connection is bounded by poll and not by the
    // system's own connect timeout.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0 && connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            socklen_t len = sizeof error;
            // Writable only means that the attempt has ended; SO_ERROR tells how, with 0 for
            // connected. Without an event in time the result is ETIMEDOUT.
            error = poll(&p, 1, timeoutMs) == 1 &&
                            getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0
                        ? error
                        : ETIMEDOUT;
        }
    }
    freeaddrinfo(found);
    if (error != 0) {
        if (fd >= 0)
            close(fd);
        // Set after close, which may overwrite errno.
        errno = error;
        return -1;
    }
    // Blocking again for the sends, which SO_SNDTIMEO bounds instead: 2500 ms becomes 2 s and
    // 500000 us.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    return fd;
}

// Repeats until all bytes are out, since a send may take only part of them. On false the server
// may hold part of a message, so the connection cannot be used further.
bool sendAll(int fd, const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        const long n = netSend(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += size_t(n);
    }
    return true;
}

} // namespace

// State of one feeder and the thread that runs it. run() connects, identifies the client and feeds
// until the connection fails or a stop is asked for; next outlives a connection, so the following
// one resumes at the oldest unacknowledged packet. Only stats is shared under statsMutex: next and
// the last* fields are set by loadState before the thread starts and belong to that thread
// afterwards. The ring is not owned and must outlive the feeder.
struct DlFeeder {
    DlFeederParams params;
    SlRing* ring = nullptr;
    std::atomic<int> stop{0};
    std::thread thread;
    int wakeRead = -1;
    int wakeWrite = -1;
    int listener = 0;
    mutable std::mutex statsMutex;
    DlFeederStats stats;
    uint64_t next = 0;         // position of the oldest packet not acknowledged
    bool acknowledged = false; // lastStation / lastNumber name the last acknowledged packet
    std::string lastNetwork, lastStation;
    uint64_t lastNumber = 0;
    int64_t stateSavedMs = 0;

    ~DlFeeder();
    std::string server() const { return params.host + ":" + std::to_string(params.port); }
    void count(const std::function<void(DlFeederStats&)>& change);
    void run();
    bool identify(int fd);
    void feed(int fd);
    enum class Sending { Sent, Nothing, Failed };
    Sending sendNext(int fd, uint64_t* cursor, std::deque<uint64_t>* waiting);
    void acknowledge(const SlRingPacket& packet, const DlReply& reply);
    bool waitForPackets(int fd);
    void loadState();
    void saveState(bool now);
};

// Closes the wake pipe, which the ring's listener writes to and the thread polls; both must be
// finished with it by now.
DlFeeder::~DlFeeder() {
    for (int fd : {wakeRead, wakeWrite}) {
        if (fd >= 0)
            close(fd);
    }
}

// Every change of the counters goes through here, so that dlFeederStats copies a consistent set.
void DlFeeder::count(const std::function<void(DlFeederStats&)>& change) {
    std::lock_guard<std::mutex> lock(statsMutex);
    change(stats);
}

// Where a feeder started again goes on: after the packet acknowledged last, as the state file
// names it; the oldest packet held when the ring no longer holds that one.
void DlFeeder::loadState() {
    // Stands when no state can be read: the feed then begins with what is appended from now on.
    next = slRingNextPosition(ring);
    if (params.statePath.empty())
        return;
    std::ifstream in(params.statePath);
    std::string network, station;
    uint64_t number = 0;
    if (!(in >> network >> station >> number))
        return;
    const int index = slRingStation(ring, network, station);
    SlRingPacket p;
    // The number is compared because the lookup can yield a later packet when the wanted one is
    // gone.
    if (index >= 0 && slRingNextOf(ring, index, number, &p) && p.number == number) {
        next = p.position + 1;
    } else {
        // Position 0 lies before all others, so the first lookup yields the oldest packet held.
        next = 0;
        logioMsg(params.logger, LOG_WARNING,
                 "datalink: packet %" PRIu64 " of %s.%s, sent last, is no longer in the ring; "
                 "sending from the oldest held",
                 number, network.c_str(), station.c_str());
    }
    acknowledged = true;
    lastNetwork = network;
    lastStation = station;
    lastNumber = number;
}

// Replaces the state file whole (a temporary file renamed over it), at most every
// stateIntervalMs unless now.
void DlFeeder::saveState(bool now) {
    // Before any acknowledgment there is nothing to name, and an existing state file stays
    // untouched.
    if (params.statePath.empty() || !acknowledged)
        return;
    const int64_t ms = utilMonotonicMsec();
    if (!now && ms - stateSavedMs < params.stateIntervalMs)
        return;
    // Set before the write, so a failing disk is tried, and logged, once per interval and not at
    // every acknowledgment.
    stateSavedMs = ms;
    const std::string temporary = params.statePath + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "w");
    bool ok = f != nullptr && std::fprintf(f, "%s %s %" PRIu64 "\n", lastNetwork.c_str(),
                                           lastStation.c_str(), lastNumber) > 0;
    // The data must be on disk before the rename, or a crash could leave the final name on an
    // empty file. The old ok comes last so that an earlier failure is kept.
    ok = f != nullptr && std::fflush(f) == 0 && fsync(fileno(f)) == 0 && ok;
    if (f != nullptr)
        ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), params.statePath.c_str()) != 0) {
        logioMsg(params.logger, LOG_ERR, "datalink: state file %s cannot be written: %s",
                 params.statePath.c_str(), std::strerror(errno));
        std::remove(temporary.c_str());
    }
}

// Sends the client's ID and accepts the server only if its answer begins with DataLink, grants
// WRITE and allows packets of SL_RECORD_LENGTH. It must succeed before feed sends anything.
bool DlFeeder::identify(int fd) {
    std::string message;
    dlMessage("ID " + params.clientId, "", &message);
    DlReply reply;
    if (!sendAll(fd, message) || !dlReadReply(fd, params.timeoutMs, &stop, &reply)) {
        logioMsg(params.logger, LOG_WARNING, "datalink: %s did not answer the ID: %s",
                 server().c_str(), std::strerror(errno));
        return false;
    }
    std::istringstream words(reply.message);
    std::string word;
    bool write = false;
    long packetSize = 0;
    while (words >> word) {
        write = write || word == "WRITE";
        // The prefix has 11 characters, so PACKETSIZE:512 yields 512.
        if (word.rfind("PACKETSIZE:", 0) == 0)
            packetSize = std::strtol(word.c_str() + 11, nullptr, 10);
    }
    // A packet size of 0 means that the server named none, which is accepted.
    if (reply.kind != "ID" || reply.message.rfind("DataLink", 0) != 0 || !write ||
        (packetSize != 0 && packetSize < SL_RECORD_LENGTH)) {
        logioMsg(params.logger, LOG_ERR,
                 "datalink: %s does not take 512-byte packets from this client: %s %s",
                 server().c_str(), reply.kind.c_str(), reply.message.c_str());
        return false;
    }
    return true;
}

// Sends the packet at *cursor (or the next one held).
DlFeeder::Sending DlFeeder::sendNext(int fd, uint64_t* cursor, std::deque<uint64_t>* waiting) {
    SlRingPacket p;
    if (!slRingNextAt(ring, *cursor, &p))
        return Sending::Nothing;
    // The ring dropped packets before they could be sent: a cursor at 40 and a packet at 43 make 3
    // lost.
    if (p.position > *cursor) {
        const uint64_t lost = p.position - *cursor;
        count([lost](DlFeederStats& s) { s.lost += lost; });
        logioMsg(params.logger, LOG_WARNING,
                 "datalink: %" PRIu64 " packets left the ring before %s acknowledged them", lost,
                 server().c_str());
    }
    std::string message;
    dlMessage(dlWriteHeader(p), std::string(p.record, SL_RECORD_LENGTH), &message);
    if (!sendAll(fd, message)) {
        logioMsg(params.logger, LOG_WARNING, "datalink: sending to %s failed: %s", server().c_str(),
                 std::strerror(errno));
        return Sending::Failed;
    }
    count([](DlFeederStats& s) { ++s.sent; });
    // Queued in sending order, the order in which feed matches the replies.
    waiting->push_back(p.position);
    *cursor = p.position + 1;
    return Sending::Sent;
}

// A refusal settles a packet just as an OK does: it is counted and logged but not sent again,
// since repeating it could hold up everything behind it.
void DlFeeder::acknowledge(const SlRingPacket& p, const DlReply& reply) {
    if (reply.kind == "OK") {
        count([](DlFeederStats& s) { ++s.acknowledged; });
    } else {
        count([](DlFeederStats& s) { ++s.refused; });
        logioMsg(params.logger, LOG_WARNING, "datalink: %s refused packet %" PRIu64 " of %s.%s: %s",
                 server().c_str(), p.number, p.network.c_str(), p.station.c_str(),
                 reply.message.c_str());
    }
    acknowledged = true;
    lastNetwork = p.network;
    lastStation = p.station;
    lastNumber = p.number;
    // Subject to the save interval; the end of run() writes the final state regardless.
    saveState(false);
}

// Waits until a packet is appended, the stop, or a tenth of a second. False when the server
// closed the connection or spoke out of turn meanwhile.
bool DlFeeder::waitForPackets(int fd) {
    pollfd fds[2] = {{wakeRead, POLLIN, 0}, {fd, POLLIN, 0}};
    // A timeout or an interrupted poll is no fault: feed goes round again and checks the stop
    // flag.
    if (poll(fds, 2, kStopPollMs) <= 0)
        return true;
    if ((fds[0].revents & POLLIN) != 0) {
        char drain[256];
        // Empties the non-blocking pipe, so that many appends cause one wake-up and not one each.
        while (::read(wakeRead, drain, sizeof drain) > 0) {
        }
    }
    // Feed waits here only with nothing unacknowledged, so whatever arrives from the server is
    // unasked for.
    if (fds[1].revents == 0)
        return true;
    logioMsg(params.logger, LOG_WARNING, "datalink: %s closed the connection or spoke out of turn",
             server().c_str());
    return false;
}

// Keeps up to params.window packets under way on one connection: fills the window, then takes one
// reply, which belongs to the oldest packet sent. Any return leaves next at the oldest
// unacknowledged position, so packets sent but not acknowledged go out again on the next
// connection and the server may see them twice.
void DlFeeder::feed(int fd) {
    std::deque<uint64_t> waiting; // positions sent, not yet acknowledged, oldest first
    uint64_t cursor = next;
    int64_t oldestSentMs = 0;
    while (stop.load() == 0) {
        Sending sending = Sending::Sent;
        while (waiting.size() < params.window && sending == Sending::Sent) {
            sending = sendNext(fd, &cursor, &waiting);
            // Only the first packet into an empty window starts the clock; later ones must not
            // extend the wait for the oldest.
            if (sending == Sending::Sent && waiting.size() == 1)
                oldestSentMs = utilMonotonicMsec();
        }
        if (sending == Sending::Failed)
            return;
        if (waiting.empty()) {
            if (!waitForPackets(fd))
                return;
            continue;
        }
        // Time already spent sending counts against the timeout; the reply still gets at least 1
        // ms.
        const int left = params.timeoutMs - int(utilMonotonicMsec() - oldestSentMs);
        DlReply reply;
        if (!dlReadReply(fd, std::max(left, 1), &stop, &reply)) {
            if (errno != ECANCELED)
                logioMsg(params.logger, LOG_WARNING,
                         "datalink: no acknowledgment from %s: %s; sending again from packet "
                         "position %" PRIu64,
                         server().c_str(), std::strerror(errno), waiting.front());
            return;
        }
        SlRingPacket p;
        // Replies are matched by order alone, so one that does not fit ends the connection rather
        // than acknowledge the wrong packet.
        if (reply.kind == "ID" || !slRingNextAt(ring, waiting.front(), &p)) {
            logioMsg(params.logger, LOG_WARNING, "datalink: %s answered out of turn",
                     server().c_str());
            return;
        }
        waiting.pop_front();
        // With 10, 11 and 12 sent, the reply to 10 moves next to 11; once all three are answered,
        // next is the cursor, 13.
        next = waiting.empty() ? cursor : waiting.front();
        // The next packet in the window gets a full timeout of its own.
        oldestSentMs = utilMonotonicMsec();
        acknowledge(p, reply);
    }
}

// Body of the feeder's thread. Each failed attempt doubles the pause up to maxReconnectDelayMs,
// for example 1000, 2000, 4000 ms; a server that accepts the ID sets it back to the start.
void DlFeeder::run() {
    int delay = params.reconnectDelayMs;
    while (stop.load() == 0) {
        const int fd = connectTo(params.host, params.port, params.timeoutMs);
        if (fd < 0) {
            logioMsg(params.logger, LOG_WARNING, "datalink: no connection to %s: %s",
                     server().c_str(), std::strerror(errno));
        } else {
            if (identify(fd)) {
                count([](DlFeederStats& s) { ++s.connections; });
                logioMsg(params.logger, LOG_INFO, "datalink: feeding %s", server().c_str());
                delay = params.reconnectDelayMs;
                feed(fd);
            }
            close(fd);
        }
        if (stop.load() != 0)
            break;
        // Ends early on a stop, so a long pause does not hold up dlFeederStop.
        sleepMsecUnless(static_cast<unsigned long>(delay), &stop);
        delay = std::min(delay * 2, params.maxReconnectDelayMs);
    }
    saveState(true);
}

// Checks the parameters, restores the position, and starts the thread last, when all it uses is in
// place. Returns null with errno set on bad parameters or when the pipe cannot be made; otherwise
// the caller owns the feeder until dlFeederStop.
DlFeeder* dlFeederStart(const DlFeederParams& params, SlRing* ring) {
    if (ring == nullptr || params.host.empty() || params.port <= 0 || params.port > 65535 ||
        params.window == 0 || params.timeoutMs <= 0 || params.reconnectDelayMs < 0) {
        errno = EINVAL;
        return nullptr;
    }
    auto feeder = std::make_unique<DlFeeder>();
    feeder->params = params;
    if (feeder->params.clientId.empty())
        feeder->params.clientId = "parvane:serve:" + std::to_string(utilProcessId());
    feeder->ring = ring;
    int pipeFds[2];
    if (pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0)
        return nullptr;
    feeder->wakeRead = pipeFds[0];
    feeder->wakeWrite = pipeFds[1];
    feeder->loadState(); // before the start returns: what is appended later is fed
    DlFeeder* f = feeder.get();
    feeder->listener = slRingListen(ring, [f] {
        const char byte = 1;
        // The write end is non-blocking, so a slow feeder does not hold up the appending thread; a
        // full pipe (EAGAIN) already has a wake-up pending.
        if (::write(f->wakeWrite, &byte, 1) < 0 && errno != EAGAIN)
            return;
    });
    feeder->thread = std::thread([f] { f->run(); });
    return feeder.release();
}

// Returns a copy taken under the lock, so it may be called while the feeder runs.
DlFeederStats dlFeederStats(const DlFeeder* feeder) {
    std::lock_guard<std::mutex> lock(feeder->statsMutex);
    return feeder->stats;
}

// The order matters: the listener goes first, as it writes to the feeder's pipe, then the thread
// is stopped and joined, and only then is the feeder freed. Null is ignored.
void dlFeederStop(DlFeeder* feeder) {
    if (feeder == nullptr)
        return;
    slRingUnlisten(feeder->ring, feeder->listener);
    feeder->stop.store(1);
    feeder->thread.join();
    delete feeder;
}
