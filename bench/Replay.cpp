/*
 * Relays live exchanges into Conversation objects and later replays them over other sockets. While
 * relaying, the real handler runs on its own thread behind a socket pair, and one poll loop copies
 * bytes both ways, noting how much the client had sent before each server reply. Finished
 * conversations collect under a mutex, where a waiting caller picks them up by index. Playback
 * uses those byte counts alone to decide when to send, without parsing what the client says.
 */
#include "bench/Replay.h"

#include "util/util.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <thread>
#include <time.h>

namespace bench {

namespace {

constexpr size_t kBufferBytes = 64 * 1024;
// The longest either side waits for the other before the exchange is given up.
constexpr int kWaitMs = 10000;

bool sendAll(int fd, const char* bytes, size_t n) {
    while (n > 0) {
        const ssize_t sent = ::send(fd, bytes, std::min(n, kBufferBytes), MSG_NOSIGNAL);
        // A partial send just advances the loop. MSG_NOSIGNAL turns a closed peer into an error
        // return instead of a SIGPIPE that would end the process.
        if (sent <= 0)
            return false;
        bytes += sent;
        n -= static_cast<size_t>(sent);
    }
    return true;
}

// One receive after waiting at most kWaitMs; the bytes received, 0 at the end or on silence.
size_t receive(int fd, char* buf) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kWaitMs) <= 0)
        return 0;
    const ssize_t n = ::recv(fd, buf, kBufferBytes, 0);
    return n > 0 ? static_cast<size_t>(n) : 0;
}

// Keeps what the server sent, starting a new chunk when the client has sent more since.
void keepServerBytes(Conversation* c, const char* bytes, size_t n) {
    // If the client sent 100 bytes and the server answers with 30 and then 20, both join one chunk
    // with after = 100. Once the client sends 10 more, the next answer opens a chunk with after =
    // 110.
    if (c->server.empty() || c->server.back().after != c->client.size())
        c->server.push_back(Chunk{c->client.size(), {}});
    c->server.back().bytes.append(bytes, n);
}

} // namespace

size_t Conversation::serverBytes() const {
    size_t n = 0;
    for (const Chunk& chunk : server)
        n += chunk.bytes.size();
    return n;
}

nrtssim::SimServer::Handler Recorder::handler() {
    return [this](int fd) { relay(fd); };
}

void Recorder::relay(int fd) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
        return;
    std::thread server([this, inner = pair[1]] {
        inner_(inner);
        ::close(inner);
    });
    Conversation c;
    std::vector<char> buf(kBufferBytes);
    bool clientOpen = true, serverOpen = true;
    while (clientOpen || serverOpen) {
        // poll skips a negative descriptor and leaves its revents 0, so a side that has ended no
        // longer wakes the loop while the other drains.
        pollfd p[2] = {{clientOpen ? fd : -1, POLLIN, 0}, {serverOpen ? pair[0] : -1, POLLIN, 0}};
        if (::poll(p, 2, kWaitMs) <= 0)
            break;
        if (p[0].revents != 0) {
            const ssize_t n = ::recv(fd, buf.data(), buf.size(), 0);
            clientOpen = n > 0 && sendAll(pair[0], buf.data(), static_cast<size_t>(n));
            if (n > 0)
                c.client.append(buf.data(), static_cast<size_t>(n));
            // Passes the client's end of input on to the inner handler, whose replies can still
            // come back through the other direction.
            if (!clientOpen)
                ::shutdown(pair[0], SHUT_WR);
        }
        if (p[1].revents != 0) {
            const ssize_t n = ::recv(pair[0], buf.data(), buf.size(), 0);
            serverOpen = n > 0 && sendAll(fd, buf.data(), static_cast<size_t>(n));
            if (n > 0)
                keepServerBytes(&c, buf.data(), static_cast<size_t>(n));
            if (!serverOpen)
                ::shutdown(fd, SHUT_WR);
        }
    }
    ::shutdown(pair[0], SHUT_RDWR);
    // The shutdown before this wakes a handler still blocked on its end of the pair; without it
    // the join could hang after a timeout.
    server.join();
    ::close(pair[0]);
    std::lock_guard<std::mutex> lock(mutex_);
    done_.push_back(std::move(c));
    ended_.notify_all();
}

Conversation Recorder::conversation(size_t n) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Conversations are numbered in the order they ended, not the order they connected.
    if (!ended_.wait_for(lock, std::chrono::seconds(30), [&] { return done_.size() > n; }))
        return {};
    return done_[n];
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

namespace {

void play(const Conversation& conversation, int fd) {
    std::vector<char> buf(kBufferBytes);
    size_t heard = 0;
    for (const Chunk& chunk : conversation.server) {
        // One receive may run past chunk.after; the surplus stays in heard and counts towards
        // later chunks.
        while (heard < chunk.after) {
            const size_t n = receive(fd, buf.data());
            if (n == 0)
                return;
            heard += n;
        }
        if (!sendAll(fd, chunk.bytes.data(), chunk.bytes.size()))
            return;
    }
    while (receive(fd, buf.data()) > 0) {
    }
}

} // namespace

nrtssim::SimServer::Handler playback(std::shared_ptr<const Conversation> conversation,
                                     std::shared_ptr<PlaybackCount> count) {
    return [conversation, count](int fd) {
        const double start = threadCpuSeconds();
        play(*conversation, fd);
        count->cpuSeconds.store(count->cpuSeconds.load() + threadCpuSeconds() - start);
        // Raised after cpuSeconds is stored, so whoever sees the new count also finds this
        // connection's time included.
        ++count->served;
    };
}

size_t readRaw(int port, const Conversation& conversation) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    size_t got = 0;
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        sendAll(fd, conversation.client.data(), conversation.client.size())) {
        std::vector<char> buf(kBufferBytes);
        const size_t total = conversation.serverBytes();
        // Stops at the known total rather than at end of stream, because the playback side itself
        // waits for the client to close.
        while (got < total) {
            const ssize_t n = ::recv(fd, buf.data(), buf.size(), 0);
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
    }
    if (fd >= 0)
        ::close(fd);
    return got;
}

} // namespace bench
