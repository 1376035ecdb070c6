// The simulated server's listener: one connection at a time on a background thread (or each on
// its own thread), with a watchdog that ends everything when the lifetime is over.
#include "tools/nrtssim/SimServer.h"

#include "util/util.h"

#include <chrono>

namespace nrtssim {

namespace {
// How long one accept waits before the server looks at its stop flag again.
constexpr int kAcceptSliceMs = 20;
} // namespace

SimServer::SimServer(Handler handler, int port, int lifetimeMs, bool concurrent)
    : handler_(std::move(handler)), port_(port), lifetimeMs_(lifetimeMs), concurrent_(concurrent) {}

SimServer::~SimServer() {
    stop();
}

bool SimServer::start() {
    if (server_.joinable() || stopping_)
        return false;
    int bound = 0;
    listenFd_ = netListen(nullptr, port_, &bound);
    if (listenFd_ < 0)
        return false;
    boundPort_ = bound;
    running_ = true;
    server_ = std::thread(&SimServer::serve, this);
    watchdog_ = std::thread(&SimServer::watchLifetime, this);
    return true;
}

int SimServer::port() const {
    return boundPort_;
}

int SimServer::connections() const {
    return connections_.load();
}

bool SimServer::running() const {
    return running_.load();
}

void SimServer::serve() {
    while (!stopping_) {
        int fd = netAccept(listenFd_, kAcceptSliceMs);
        if (fd < 0)
            continue;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            if (stopping_) {
                netCloseSocket(fd);
                break;
            }
            activeFds_.insert(fd);
        }
        ++connections_;
        // Small replies go out at once rather than wait for the client's delayed acknowledgment.
        netSetNoDelay(fd);
        if (concurrent_) {
            reapHandlers(false);
            HandlerThread& handler = handlers_.emplace_back();
            handler.thread = std::thread(&SimServer::serveOne, this, fd, &handler.done);
        } else {
            serveOne(fd, nullptr);
        }
    }
    reapHandlers(true);
    // Closed here rather than in stop(), so that a server past its lifetime refuses connections.
    listenFd_ = netCloseSocket(listenFd_);
    running_ = false;
}

void SimServer::serveOne(int fd, std::atomic<bool>* done) {
    handler_(fd);
    {
        std::lock_guard<std::mutex> guard(mutex_);
        activeFds_.erase(fd);
    }
    netCloseSocket(fd);
    if (done != nullptr)
        *done = true;
}

void SimServer::reapHandlers(bool all) {
    for (auto it = handlers_.begin(); it != handlers_.end();) {
        if (all || it->done) {
            it->thread.join();
            it = handlers_.erase(it);
        } else {
            ++it;
        }
    }
}

void SimServer::watchLifetime() {
    std::unique_lock<std::mutex> lock(mutex_);
    stopped_.wait_for(lock, std::chrono::milliseconds(lifetimeMs_),
                      [this] { return stopping_.load(); });
    stopping_ = true;
    shutdownActive();
}

void SimServer::shutdownActive() {
    for (int fd : activeFds_)
        netShutdown(fd, NET_SHUT_BOTH);
}

void SimServer::stop() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        stopping_ = true;
        shutdownActive();
    }
    stopped_.notify_all();
    if (server_.joinable())
        server_.join();
    if (watchdog_.joinable())
        watchdog_.join();
    running_ = false;
}

} // namespace nrtssim
