// Scripted IACP sessions: a test lists what the simulated server does on a connection (answer
// the handshake with chosen parameters, read the client's frames, send any frame sequence, keep
// quiet, close) and reads back from a SessionRecord what the client sent.
//
//   auto record = std::make_shared<nrtssim::SessionRecord>();
//   nrtssim::Script script;
//   script.handshake().readFrames(1).send(nrtssim::heartbeatFrame()).close();
//   nrtssim::SimServer server(nrtssim::scriptedHandler({script}, record));
#ifndef PARVANE_TOOLS_NRTSSIM_IACPSCRIPT_H
#define PARVANE_TOOLS_NRTSSIM_IACPSCRIPT_H

#include "tools/nrtssim/IacpPeer.h"
#include "tools/nrtssim/SimServer.h"

#include <functional>
#include <memory>
#include <vector>

namespace nrtssim {

// Process id and time-out the simulated server announces in its default handshake reply.
constexpr uint32_t kSimServerPid = 4242;
constexpr uint32_t kSimServerTimeoutMs = 30000;

class Script {
public:
    // A step acts on the connection; false ends the script early.
    using Step = std::function<bool(IacpPeer&)>;

    // Reads the client's handshake frame and answers with the reply (type 1 frame).
    Script& handshake(const HandshakeReply& reply = HandshakeReply::standard(kSimServerPid,
                                                                             kSimServerTimeoutMs));
    // Reads n frames from the client (they are recorded).
    Script& readFrames(int n);
    // Reads frames until one of the given type has arrived.
    Script& readUntil(uint32_t type);
    // Sends a frame / raw bytes.
    Script& send(const OutFrame& frame);
    Script& sendRaw(const Bytes& bytes);
    // Keeps quiet for ms milliseconds.
    Script& stall(int ms);
    // Closes the server's direction; the connection ends when the script does.
    Script& close();
    // Any other action (later protocol layers add their own steps this way).
    Script& then(Step step);

    // After the last step the server goes on reading (and recording) until the client closes,
    // at most this long, unless the script closed the connection. Default 10 s.
    Script& drainFor(int ms);

    // Runs the steps on one connection.
    void run(IacpPeer& peer) const;

private:
    std::vector<Step> steps_;
    int drainMs_ = 10000;
    bool closes_ = false;
};

// A SimServer handler that runs scripts[i] on the i-th connection (the last script on any
// later one) and records into `record`.
SimServer::Handler scriptedHandler(std::vector<Script> scripts,
                                   std::shared_ptr<SessionRecord> record);

} // namespace nrtssim

#endif
