// Scripted IACP sessions of the simulated server.
#include "tools/nrtssim/IacpScript.h"

#include <atomic>

namespace nrtssim {

// Builder calls append closures to a step list, and run() later replays that list on a connection,
// stopping at the first step that returns false. Arguments are captured by value, so a script does
// not depend on the frames and replies it was built from. scriptedHandler() keeps one constant
// script list and one atomic counter behind shared pointers, so copies of the handler draw from
// the same sequence of connection numbers.
Script& Script::handshake(const HandshakeReply& reply) {
    return then([reply](IacpPeer& peer) {
        WireFrame frame;
        if (!peer.readFrame(&frame) || frame.type != kIacpHandshake)
            return false;
        OutFrame answer;
        answer.type = kIacpHandshake;
        answer.payload = reply.encode();
        return peer.writeFrame(answer);
    });
}

Script& Script::readFrames(int n) {
    return then([n](IacpPeer& peer) {
        WireFrame frame;
        for (int i = 0; i < n; ++i) {
            if (!peer.readFrame(&frame))
                return false;
        }
        return true;
    });
}

Script& Script::readUntil(uint32_t type) {
    return then([type](IacpPeer& peer) {
        WireFrame frame;
        do {
            if (!peer.readFrame(&frame))
                return false;
        } while (frame.type != type);
        return true;
    });
}

Script& Script::send(const OutFrame& frame) {
    return then([frame](IacpPeer& peer) { return peer.writeFrame(frame); });
}

Script& Script::sendRaw(const Bytes& bytes) {
    return then([bytes](IacpPeer& peer) { return peer.writeBytes(bytes); });
}

Script& Script::stall(int ms) {
    return then([ms](IacpPeer& peer) { return peer.stall(ms); });
}

Script& Script::close() {
    // Set while the script is being built, not when the step runs, so run() skips the final drain
    // wherever close() stands in the chain.
    closes_ = true;
    return then([](IacpPeer& peer) {
        peer.closeWrite();
        return true;
    });
}

Script& Script::then(Step step) {
    steps_.push_back(std::move(step));
    return *this;
}

Script& Script::drainFor(int ms) {
    drainMs_ = ms;
    return *this;
}

void Script::run(IacpPeer& peer) const {
    for (const Step& step : steps_) {
        if (!step(peer))
            return;
    }
    // A failed step has already returned above, so the drain follows only a script that ran to its
    // end.
    if (!closes_)
        peer.waitClose(drainMs_);
}

SimServer::Handler scriptedHandler(std::vector<Script> scripts,
                                   std::shared_ptr<SessionRecord> record) {
    auto shared = std::make_shared<const std::vector<Script>>(std::move(scripts));
    auto served = std::make_shared<std::atomic<size_t>>(0);
    return [shared, served, record](int fd) {
        IacpPeer peer(fd, record.get());
        const std::vector<Script>& list = *shared;
        // The atomic increment gives concurrent connections distinct indices. With two scripts,
        // connections 0, 1, 2 and 3 run scripts 0, 1, 1 and 1.
        size_t index = served->fetch_add(1);
        if (!list.empty())
            list[index < list.size() ? index : list.size() - 1].run(peer);
    };
}

} // namespace nrtssim
