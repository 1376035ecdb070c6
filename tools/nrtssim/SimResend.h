// Packets a simulated server sends a second time: the overlap a server produces when it repeats
// the last packets after a reconnect or while streaming. Clients must store each sample once.
#ifndef PARVANE_TOOLS_NRTSSIM_SIMRESEND_H
#define PARVANE_TOOLS_NRTSSIM_SIMRESEND_H

#include <cstddef>
#include <deque>

namespace nrtssim {

struct SimResend {
    int count = 0;            // how many of the last packets are sent again each time (0: none)
    int every = 0;            // while streaming: after every n-th packet of a connection (0: never)
    bool onReconnect = false; // before the data of a connection, the last packets of the one before
};

// The last packets sent, kept across the connections of one server object.
template <typename Packet> class RecentPackets {
public:
    explicit RecentPackets(const SimResend& resend) : resend_(resend) {}

    void remember(const Packet& packet) {
        if (resend_.count <= 0)
            return;
        recent_.push_back(packet);
        while (recent_.size() > static_cast<size_t>(resend_.count))
            recent_.pop_front();
    }
    // True when the packets are to be sent again after the sent-th packet of a connection.
    bool dueAfter(int sent) const { return resend_.every > 0 && sent % resend_.every == 0; }
    // True when a connection's data begins with the packets of the one before.
    bool dueOnReconnect() const { return resend_.onReconnect; }
    const std::deque<Packet>& packets() const { return recent_; }

private:
    SimResend resend_;
    std::deque<Packet> recent_;
};

} // namespace nrtssim

#endif
