// The thread-safe record of what clients sent to the simulated server.
#include "tools/nrtssim/SessionRecord.h"

#include <chrono>

namespace nrtssim {

// Keeps one log per connection behind a single mutex, so that the server can write while a test
// reads. begin() hands out the index that the other writers pass back, and since entries are never
// removed, an index stays valid as long as the record. finish() wakes waitFinished(), which then
// recounts the finished connections.
int SessionRecord::begin() {
    std::lock_guard<std::mutex> guard(mutex_);
    conns_.emplace_back();
    changed_.notify_all();
    return static_cast<int>(conns_.size()) - 1;
}

void SessionRecord::appendRaw(int conn, const uint8_t* bytes, size_t count) {
    std::lock_guard<std::mutex> guard(mutex_);
    // at() throws for an index that begin() never returned.
    Bytes& raw = conns_.at(static_cast<size_t>(conn)).raw;
    raw.insert(raw.end(), bytes, bytes + count);
}

void SessionRecord::appendFrame(int conn, const WireFrame& frame) {
    std::lock_guard<std::mutex> guard(mutex_);
    conns_.at(static_cast<size_t>(conn)).frames.push_back(frame);
}

void SessionRecord::countSend(int conn) {
    std::lock_guard<std::mutex> guard(mutex_);
    ++conns_.at(static_cast<size_t>(conn)).sends;
}

void SessionRecord::finish(int conn) {
    std::lock_guard<std::mutex> guard(mutex_);
    conns_.at(static_cast<size_t>(conn)).finished = true;
    changed_.notify_all();
}

bool SessionRecord::waitFinished(int count, int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The condition is tested before the first wait, so connections that finished earlier count
    // too.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        int done = 0;
        for (const ConnectionLog& log : conns_)
            done += log.finished ? 1 : 0;
        return done >= count;
    });
}

ConnectionLog SessionRecord::connection(int conn) const {
    std::lock_guard<std::mutex> guard(mutex_);
    if (conn < 0 || static_cast<size_t>(conn) >= conns_.size())
        return ConnectionLog();
    // Copied under the lock, so later appends do not change what the caller holds.
    return conns_[static_cast<size_t>(conn)];
}

int SessionRecord::connections() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return static_cast<int>(conns_.size());
}

} // namespace nrtssim
