// The SeedLink server: one thread, one poll() over the listening socket, a wake-up pipe the
// ring writes to when packets arrive, and every client.
#include "seedlink/SlSession.h"
#include "seedlink/seedlink.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// A burst of connections holds the thread for at most this many accepts; the listening socket
// stays readable, so poll() reports the rest in the next round.
constexpr int kMaxAcceptsPerRound = 64;
constexpr int kIdlePollMs = 1000;
constexpr size_t kReadChunk = 4096;

int64_t systemMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Measures silence in the handshake: unlike the system clock it does not jump when the time is
// set, which would end clients too early or too late.
int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Returns the listening IPv4 socket, or -1 with errno set. host must be a numeric address, as
// inet_pton() resolves no names; an empty one takes every interface. With port 0 the kernel picks
// the port, and getsockname() is what brings the real number to boundPort.
int listenOn(const std::string& host, int port, int* boundPort) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    const std::string address = host.empty() ? "0.0.0.0" : host;
    if (inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1) {
        errno = EINVAL;
        return -1;
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    // Lets a restarted server bind its port while connections of the last run linger in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    socklen_t len = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 256) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        // close() may overwrite errno, so the cause is kept across it.
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    *boundPort = ntohs(addr.sin_port);
    return fd;
}

} // namespace

// The loop's thread alone touches clients and their sessions. Other threads signal it through
// stopping and the pipe, and read stats under statsMutex.
struct SlServer {
    struct Client {
        int fd = -1;
        std::string host;
        int port = 0;
        int64_t connectedUs = 0;
        int64_t lastHeardMs = 0;
        SlLineReader reader;
        std::unique_ptr<SlSession> session;
        // Set by end() once fd is closed. The entry stays listed until the round is over, because
        // run() still holds pointers to it.
        bool closed = false;
    };

    // Sessions keep a reference to this copy, so it must outlive them: declared before clients, it
    // is destroyed after them.
    SlServerParams params;
    SlRing* ring = nullptr;
    int listenFd = -1;
    int port = 0;
    int wakeRead = -1;
    int wakeWrite = -1;
    int listener = 0;
    std::atomic<bool> stopping{false};
    std::list<Client> clients;
    std::thread thread;
    mutable std::mutex statsMutex;
    SlServerStats stats;

    ~SlServer();
    int64_t now() const { return params.clock ? params.clock() : systemMicroseconds(); }
    std::string name(const Client& c) const { return c.host + ":" + std::to_string(c.port); }
    void wake() const;
    void run();
    void accept();
    void read(Client& c);
    void write(Client& c);
    void serve(Client& c);
    void end(Client& c, int level, const std::string& why, bool bound);
    void checkTimeouts();
    std::vector<SlInfoConnection> connections() const;
    void count(const std::function<void(SlServerStats&)>& change);
};

// Runs with the thread joined or never started. run() removes ended clients before it tests
// stopping again, so a descriptor still listed here is open and gets closed once.
SlServer::~SlServer() {
    for (Client& c : clients)
        close(c.fd);
    for (int fd : {listenFd, wakeRead, wakeWrite}) {
        if (fd >= 0)
            close(fd);
    }
}

// Holds the lock while change runs, so change must not call count() or slServerStats() itself: the
// mutex is not recursive.
void SlServer::count(const std::function<void(SlServerStats&)>& change) {
    std::lock_guard<std::mutex> lock(statsMutex);
    change(stats);
}

void SlServer::wake() const {
    const char byte = 1;
    // A full pipe already holds a wake-up: the byte may be lost.
    if (::write(wakeWrite, &byte, 1) < 0 && errno != EAGAIN)
        return;
}

std::vector<SlInfoConnection> SlServer::connections() const {
    std::vector<SlInfoConnection> out;
    for (const Client& c : clients) {
        if (c.closed)
            continue;
        SlInfoConnection info;
        info.host = c.host;
        info.port = c.port;
        info.connectedUs = c.connectedUs;
        info.packets = c.session->packetsSent();
        // ended() is tested first because streaming() stays true after END; a client whose last
        // bytes still wait shows as closing.
        info.state = c.session->ended()       ? "closing"
                     : c.session->streaming() ? "streaming"
                                              : "handshake";
        out.push_back(info);
    }
    return out;
}

// Ends a client once; later calls in the same round do nothing. bound separates a client dropped
// for passing a limit, which adds to dropped, from one that left or was lost.
void SlServer::end(Client& c, int level, const std::string& why, bool bound) {
    if (c.closed)
        return;
    // Counted and logged before the close, which the client sees at once.
    count([&](SlServerStats& s) {
        --s.clients;
        s.dropped += bound ? 1 : 0;
    });
    logioMsg(params.logger, level, "seedlink: client %s %s", name(c).c_str(), why.c_str());
    close(c.fd);
    c.closed = true;
}

void SlServer::accept() {
    for (int i = 0; i < kMaxAcceptsPerRound; ++i) {
        sockaddr_in addr{};
        socklen_t len = sizeof addr;
        const int fd = accept4(listenFd, reinterpret_cast<sockaddr*>(&addr), &len,
                               SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // An empty queue, a signal or a client gone before its turn is ordinary and not
            // logged; poll() reports the socket again if others wait.
            if (errno != EAGAIN && errno != EINTR && errno != ECONNABORTED)
                logioMsg(params.logger, LOG_WARNING, "seedlink: cannot accept a client: %s",
                         std::strerror(errno));
            return;
        }
        char host[INET_ADDRSTRLEN] = "?";
        inet_ntop(AF_INET, &addr.sin_addr, host, sizeof host);
        // stats.clients falls as soon as end() runs, while the list keeps ended clients until the
        // round is over. With a bound of 2 and one of two clients gone this round, the count is 1
        // and a newcomer gets in, though the list still holds 2.
        if (stats.clients >= params.maxClients) {
            logioMsg(params.logger, LOG_WARNING,
                     "seedlink: client %s:%d refused: %zu clients connected (bound)", host,
                     ntohs(addr.sin_port), params.maxClients);
            close(fd);
            count([](SlServerStats& s) { ++s.dropped; });
            continue;
        }
        if (params.sendBufferBytes > 0)
            setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &params.sendBufferBytes,
                       sizeof params.sendBufferBytes);
        clients.emplace_back();
        Client& c = clients.back();
        c.fd = fd;
        c.host = host;
        c.port = ntohs(addr.sin_port);
        c.connectedUs = now();
        c.lastHeardMs = steadyMs();
        c.reader = SlLineReader(params.maxLineLength);
        c.session = std::make_unique<SlSession>(ring, params, [this] { return connections(); });
        count([](SlServerStats& s) {
            ++s.clients;
            ++s.accepted;
        });
        logioMsg(params.logger, LOG_INFO, "seedlink: client %s connected", name(c).c_str());
    }
}

// Takes one chunk per round; poll() reports what is left, so a talkative client does not hold up
// the others.
void SlServer::read(Client& c) {
    char buf[kReadChunk];
    const ssize_t n = recv(c.fd, buf, sizeof buf, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    // Zero means the client closed its side; below zero is an error, whose text joins the log
    // line.
    if (n <= 0) {
        end(c, LOG_INFO,
            "left after " + std::to_string(c.session->packetsSent()) + " packets" +
                (n < 0 ? std::string(" (") + std::strerror(errno) + ")" : std::string()),
            false);
        return;
    }
    c.lastHeardMs = steadyMs();
    std::vector<std::string> lines;
    const bool tooLong = slLineFeed(&c.reader, buf, size_t(n), &lines) != 0;
    // Lines already complete are answered even when tooLong is set, so a BYE among them counts as
    // leaving and not as a drop.
    for (const std::string& line : lines) {
        if (c.session->handle(line, now()) == SlSession::After::Close) {
            end(c, LOG_INFO,
                "said BYE after " + std::to_string(c.session->packetsSent()) + " packets", false);
            return;
        }
    }
    if (tooLong)
        end(c, LOG_WARNING,
            "dropped: a line longer than " + std::to_string(params.maxLineLength) + " characters",
            true);
}

// Alternates pump() and send() until the socket takes no more or the session has nothing to give.
// Bytes left over make run() ask for POLLOUT; with none left, the next wake-up from the ring
// continues the flow.
void SlServer::write(Client& c) {
    while (!c.closed) {
        const uint64_t before = c.session->packetsSent();
        c.session->pump(params.refillBytes);
        count([&](SlServerStats& s) { s.packetsSent += c.session->packetsSent() - before; });
        if (c.session->pendingBytes() == 0) {
            // An ended session may still have END or packets waiting, so it is closed only once
            // nothing is pending.
            if (c.session->ended())
                end(c, LOG_INFO,
                    "ended after " + std::to_string(c.session->packetsSent()) + " packets", false);
            return;
        }
        // Without MSG_NOSIGNAL, a client that has gone would raise SIGPIPE, which by default ends
        // the whole process.
        const ssize_t n = send(c.fd, c.session->pending(), c.session->pendingBytes(),
                               MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (n <= 0) {
            end(c, LOG_INFO, std::string("lost: ") + std::strerror(errno), false);
            return;
        }
        c.session->sent(size_t(n));
    }
}

// After a read or a wake-up: the bounds, then as much output as the socket takes.
void SlServer::serve(Client& c) {
    if (c.closed)
        return;
    if (!c.session->failure().empty())
        return end(c, LOG_WARNING, "dropped: " + c.session->failure(), true);
    // The bound itself is allowed: with 1000, a client 1000 packets behind goes on and one 1001
    // behind is dropped.
    const uint64_t behind = c.session->streaming() ? c.session->backlog() : 0;
    if (behind > params.maxBacklogPackets)
        return end(c, LOG_WARNING,
                   "dropped: " + std::to_string(behind) + " packets behind (bound " +
                       std::to_string(params.maxBacklogPackets) + ")",
                   true);
    write(c);
}

void SlServer::checkTimeouts() {
    const int64_t nowMs = steadyMs();
    for (Client& c : clients) {
        // A streaming client has no need to speak, so only the handshake is timed. Any bytes
        // received restart the time, even without a complete line.
        if (!c.closed && !c.session->streaming() &&
            nowMs - c.lastHeardMs > params.handshakeTimeoutMs)
            end(c, LOG_WARNING,
                "dropped: silent in the handshake for " +
                    std::to_string(params.handshakeTimeoutMs) + " ms",
                true);
    }
}

void SlServer::run() {
    std::vector<pollfd> fds;
    std::vector<Client*> polled;
    while (!stopping.load()) {
        // The two fixed entries come first, so the client in polled[i] has its events in fds[i +
        // 2].
        fds.assign({{listenFd, POLLIN, 0}, {wakeRead, POLLIN, 0}});
        polled.clear();
        for (Client& c : clients) {
            // POLLOUT is asked for only while output waits: an idle socket is writable, and poll()
            // would return at once in every round.
            const short events = short(POLLIN | (c.session->pendingBytes() > 0 ? POLLOUT : 0));
            fds.push_back({c.fd, events, 0});
            polled.push_back(&c);
        }
        // A handshake limit of 200 ms gives a 200 ms sleep and one of 30000 gives 1000, so
        // timeouts are noticed soon after they pass. The lower limit of 1 keeps zero from spinning
        // and a negative value from blocking forever.
        const int timeout = std::min(kIdlePollMs, std::max(1, params.handshakeTimeoutMs));
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
            logioMsg(params.logger, LOG_ERR, "seedlink: poll failed: %s", std::strerror(errno));
            return;
        }
        bool woken = false;
        if ((fds[1].revents & POLLIN) != 0) {
            char drain[256];
            // Many wake-ups count as one, so the pipe is emptied. This comes before the clients
            // are served: a packet arriving meanwhile writes a new byte and wakes the next poll().
            while (::read(wakeRead, drain, sizeof drain) > 0)
                woken = true;
        }
        for (size_t i = 0; i < polled.size(); ++i) {
            Client& c = *polled[i];
            const short r = fds[i + 2].revents;
            // A hang-up or error also goes to read(), where recv() tells the cause and the client
            // is ended.
            if ((r & (POLLIN | POLLHUP | POLLERR)) != 0)
                read(c);
            if (woken || r != 0)
                serve(c);
        }
        // New clients have no entry in fds, so they are taken after the loop over polled and first
        // polled in the next round.
        if ((fds[0].revents & POLLIN) != 0)
            accept();
        checkTimeouts();
        // No pointer in polled is used after this point, so ended clients can go.
        clients.remove_if([](const Client& c) { return c.closed; });
    }
}

SlServer* slServerStart(const SlServerParams& params, SlRing* ring) {
    // pump() stops once refillBytes are waiting but may pass that by part of a packet. The queue's
    // bound must leave room for it, or the first reply to a client with a full output would count
    // as a failure.
    if (ring == nullptr || params.maxLineLength == 0 || params.refillBytes == 0 ||
        params.maxQueueBytes < params.refillBytes + SL_PACKET_LENGTH) {
        errno = EINVAL;
        return nullptr;
    }
    auto server = std::make_unique<SlServer>();
    server->params = params;
    // now() reads the clock from the server's own params, so they must be copied first.
    server->params.info.startedUs = server->now();
    server->ring = ring;
    server->listenFd = listenOn(params.host, params.port, &server->port);
    int pipeFds[2];
    if (server->listenFd < 0 || pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0)
        return nullptr;
    server->wakeRead = pipeFds[0];
    server->wakeWrite = pipeFds[1];
    SlServer* s = server.get();
    // Registered before the thread starts: a wake-up written early waits in the pipe until the
    // first poll().
    server->listener = slRingListen(ring, [s] { s->wake(); });
    server->thread = std::thread([s] { s->run(); });
    logioMsg(params.logger, LOG_INFO, "seedlink: listening on %s:%d",
             params.host.empty() ? "0.0.0.0" : params.host.c_str(), server->port);
    // The caller owns the server from here and gives it back to slServerStop(). On the failures
    // above, the unique_ptr closes what was opened.
    return server.release();
}

// Needs no lock: the port is set before the thread starts and does not change afterwards.
int slServerPort(const SlServer* server) {
    return server->port;
}

SlServerStats slServerStats(const SlServer* server) {
    std::lock_guard<std::mutex> lock(server->statsMutex);
    return server->stats;
}

void slServerStop(SlServer* server) {
    if (server == nullptr)
        return;
    // The ring's callback holds the bare server pointer, so it is removed before the delete.
    // stopping is set before wake(), so the loop finds it true when the byte ends its sleep;
    // join() then leaves no one using the clients.
    slRingUnlisten(server->ring, server->listener);
    server->stopping.store(true);
    server->wake();
    server->thread.join();
    delete server;
}
