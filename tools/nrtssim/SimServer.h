// A loopback TCP server for tests and for nrts-sim: listens on 127.0.0.1 and serves the
// connections one after another on a background thread, or (concurrent) each on a thread of
// its own, so that a connection held open does not keep the others waiting. The handler serves one
// connection, on a socket with TCP_NODELAY set; the server closes the descriptor after it returns.
// The server stops by itself after its lifetime.
#ifndef PARVANE_TOOLS_NRTSSIM_SIMSERVER_H
#define PARVANE_TOOLS_NRTSSIM_SIMSERVER_H

#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <set>
#include <thread>

namespace nrtssim {

class SimServer {
public:
    using Handler = std::function<void(int fd)>;

    // port 0 picks a free port; lifetimeMs bounds the whole life of the server once started.
    SimServer(Handler handler, int port = 0, int lifetimeMs = 60000, bool concurrent = false);
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;
    ~SimServer();

    // Binds, listens and starts serving. False (errno set) when the port cannot be had.
    bool start();
    // The port listened on (known after start()), 0 before.
    int port() const;
    // Ends serving: shuts the connection being served down (so the handler's waits end at
    // once), closes the listener and joins the threads. Safe to call more than once.
    void stop();
    // Connections accepted so far.
    int connections() const;
    // True while the server accepts connections (started, not stopped, lifetime not over).
    bool running() const;

private:
    void serve();
    void serveOne(int fd, std::atomic<bool>* done);
    // Joins the handler threads that have finished (all of them with all).
    void reapHandlers(bool all);
    void watchLifetime();
    void shutdownActive();

    Handler handler_;
    int port_;          // the port asked for
    int boundPort_ = 0; // the port listened on
    int lifetimeMs_;
    bool concurrent_;
    int listenFd_ = -1;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> running_{false};
    std::atomic<int> connections_{0};
    std::mutex mutex_; // guards activeFds_ and the lifetime wait
    std::condition_variable stopped_;
    std::set<int> activeFds_;
    struct HandlerThread {
        std::atomic<bool> done{false};
        std::thread thread;
    };
    std::list<HandlerThread> handlers_; // concurrent: one per connection; serve() reaps them
    std::thread server_;
    std::thread watchdog_;
};

} // namespace nrtssim

#endif
