// The live streams of a request in the order their packets go out.
#include "tools/nrtssim/SimLiveQueue.h"

#include <climits>

namespace nrtssim {

// Orders the packets of several live streams with two heaps that hold at most one entry for each
// stream. All streams start in waiting_; next() moves them to due_ as the clock reaches them and
// hands out the earliest. Heap keys can go stale as the loop drops samples, so a stream is peeked
// again before its key is trusted.
SimLiveQueue::SimLiveQueue(std::vector<SimIsiStream> streams, int samplesPerPacket,
                           const std::vector<SimIsiHole>& holes, const SimLive& live)
    : streams_(std::move(streams)), packets_(streams_.size()), samplesPerPacket_(samplesPerPacket),
      holes_(holes), live_(live) {
    for (size_t k = 0; k < streams_.size(); ++k)
        place(static_cast<int>(k), INT64_MIN);
}

bool SimLiveQueue::peek(int k) {
    return simIsiPeekLivePacket(&streams_[size_t(k)], samplesPerPacket_, holes_, live_,
                                &packets_[size_t(k)]);
}

int64_t SimLiveQueue::firstUs(int k) const {
    return streams_[size_t(k)].channel->timeUs(packets_[size_t(k)].first);
}

void SimLiveQueue::place(int k, int64_t nowUs) {
    if (!peek(k))
        return;
    const int64_t dueUs = packets_[size_t(k)].dueUs;
    // Callers that pass INT64_MIN put the stream into waiting_ whatever its due time; next() sorts
    // it out with the real time.
    if (dueUs <= nowUs)
        due_.push({firstUs(k), k});
    else
        waiting_.push({dueUs, k});
}

SimLiveQueue::Step SimLiveQueue::next(int64_t nowUs) {
    Step step;
    for (;;) {
        while (!waiting_.empty() && waiting_.top().key <= nowUs) {
            const int k = waiting_.top().stream;
            waiting_.pop();
            place(k, nowUs);
        }
        if (due_.empty())
            break;
        const Entry top = due_.top();
        due_.pop();
        // Its key may be older than the loop: the one it has now is never earlier.
        if (peek(top.stream) && packets_[size_t(top.stream)].dueUs <= nowUs &&
            firstUs(top.stream) == top.key) {
            step.stream = top.stream;
            step.packet = packets_[size_t(top.stream)];
            step.open = true;
            return step;
        }
        place(top.stream, nowUs);
    }
    // Brings the top key up to date so wakeUs is not too early. Keys left here are later than
    // nowUs and due times only grow, so place() returns the stream to waiting_ or drops a finished
    // one.
    while (!waiting_.empty()) {
        const Entry top = waiting_.top();
        if (peek(top.stream) && packets_[size_t(top.stream)].dueUs == top.key)
            break;
        waiting_.pop();
        place(top.stream, nowUs);
    }
    step.open = !waiting_.empty();
    step.wakeUs = step.open ? waiting_.top().key : INT64_MAX;
    return step;
}

// next() has removed the stream from its heap, and only this call puts it back.
void SimLiveQueue::take(const Step& sent) {
    streams_[size_t(sent.stream)].next = sent.packet.first + sent.packet.count;
    place(sent.stream, INT64_MIN);
}

} // namespace nrtssim
