// The streams of a live request (SimIsiPlan.h) in the order their packets go out: of the
// packets due at a time (their last sample recorded), the one whose first sample is earliest
// (the stream given first on a tie), else the time the next one falls due.
//
// The streams wait in two heaps: those whose packet is not due yet by the time it will be, and
// those whose packet is due by the time of its first sample. A packet changes only as the loop
// drops samples from under it, which moves both times later, so a stream is looked at again
// only when it comes to the top of its heap: a packet costs a logarithm of the streams, not a
// look at each of them.
#ifndef PARVANE_TOOLS_NRTSSIM_SIMLIVEQUEUE_H
#define PARVANE_TOOLS_NRTSSIM_SIMLIVEQUEUE_H

#include "tools/nrtssim/SimIsiPlan.h"

#include <queue>
#include <vector>

namespace nrtssim {

class SimLiveQueue {
public:
    // The streams of the request (taken over), cut into packets of samplesPerPacket samples
    // without the holes, over the loop of the clock; holes and live must outlive the queue.
    SimLiveQueue(std::vector<SimIsiStream> streams, int samplesPerPacket,
                 const std::vector<SimIsiHole>& holes, const SimLive& live);

    // What to do at the simulated time nowUs.
    struct Step {
        int stream = -1;            // the stream whose packet goes now, or -1 for none
        SimIsiLivePacket packet;    // its packet
        int64_t wakeUs = INT64_MAX; // with none: when the next packet falls due
        bool open = false;          // false once every stream's window is delivered
    };
    // The packet to send at nowUs. Once it is sent, take() it before the next call.
    Step next(int64_t nowUs);
    // Marks the packet next() gave for the stream as sent.
    void take(const Step& sent);

    const SimIsiStream& stream(int k) const { return streams_[size_t(k)]; }

private:
    struct Entry {
        int64_t key; // a time in microseconds
        int stream;
        bool operator>(const Entry& other) const {
            return key != other.key ? key > other.key : stream > other.stream;
        }
    };
    using MinHeap = std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>>;

    // Peeks the stream's packet again (false: its window is delivered).
    bool peek(int k);
    // Puts the stream, peeked again, into the heap its packet belongs to at nowUs.
    void place(int k, int64_t nowUs);
    int64_t firstUs(int k) const;

    std::vector<SimIsiStream> streams_;
    std::vector<SimIsiLivePacket> packets_; // each stream's packet as last peeked
    int samplesPerPacket_;
    const std::vector<SimIsiHole>& holes_;
    const SimLive& live_;
    MinHeap waiting_; // by the time the packet falls due
    MinHeap due_;     // by the time of the packet's first sample
};

} // namespace nrtssim

#endif
