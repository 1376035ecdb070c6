// Recording one conversation with the simulated server and playing its server side back from
// memory, so that a benchmark measures the client and not the simulator's encoding.
//
// A recording sits between a client and a server handler: it relays the bytes both ways and keeps
// what the server sent, cut where the server waited for the client. A playback server answers a
// client that sends the same number of bytes with the same server bytes, each chunk only once the
// client has sent what the server had seen before it, one send per buffer.
#ifndef PARVANE_BENCH_REPLAY_H
#define PARVANE_BENCH_REPLAY_H

#include "tools/nrtssim/SimServer.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace bench {

// What the server sent after the client had sent `after` bytes.
struct Chunk {
    size_t after = 0;
    std::string bytes;
};

struct Conversation {
    std::string client; // every byte the client sent
    std::vector<Chunk> server;
    size_t serverBytes() const;
};

// A handler that serves each connection with `inner` through a relay and keeps the
// conversations. The Recorder must outlive the server that calls it.
class Recorder {
public:
    explicit Recorder(nrtssim::SimServer::Handler inner) : inner_(std::move(inner)) {}
    nrtssim::SimServer::Handler handler();
    // Conversation n (from 0) once both sides have ended it; empty when it has not within 30 s.
    Conversation conversation(size_t n);

private:
    void relay(int fd);
    nrtssim::SimServer::Handler inner_;
    std::mutex mutex_;
    std::condition_variable ended_;
    std::vector<Conversation> done_;
};

// What the playback servers have done: connections served to the end, and the processor time
// their threads spent on them.
struct PlaybackCount {
    std::atomic<int> served{0};
    std::atomic<double> cpuSeconds{0};
};

// A handler that plays `conversation` back to every connection and counts it in *count.
nrtssim::SimServer::Handler playback(std::shared_ptr<const Conversation> conversation,
                                     std::shared_ptr<PlaybackCount> count);

// Processor time of the calling thread, in seconds.
double threadCpuSeconds();

// The plain loopback reader: connects to 127.0.0.1:port, sends the client's bytes of the
// conversation, receives the server's bytes into one 64 KiB buffer and drops them. The bytes
// received.
size_t readRaw(int port, const Conversation& conversation);

} // namespace bench

#endif
