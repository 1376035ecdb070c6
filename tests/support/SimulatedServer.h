// The simulated NRTS server (its ISI or its XFER side) started on a free loopback port, as the
// tests of clients, jobs, windows and programs use it.
#ifndef PARVANE_TESTS_SUPPORT_SIMULATEDSERVER_H
#define PARVANE_TESTS_SUPPORT_SIMULATEDSERVER_H

#include "tests/support/ClosedPort.h"
#include "tools/nrtssim/SimIsi.h"
#include "tools/nrtssim/SimServer.h"
#include "tools/nrtssim/SimXfer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace testsupport {

// A time of the simulator's data: seconds after its start (2021-01-01 00:00:00 UTC), as seconds
// since 1970.
double simTime(double secondsAfterStart);

// How long the simulator waits on a client; applied to the options of every start. The
// defaults are the simulator's own.
struct SimBounds {
    uint32_t timeoutMs = 30000; // the IACP time-out the ISI side announces
    int lingerMs = 10000;       // ISI: longest wait for the client to leave after the data
    int stallMs = 10000;        // XFER: longest stall of a stalling server
    int lifetimeMs = 30000;     // the whole life of the server
    // Bounds for clients with the shortened delays of FastDelays.h.
    static SimBounds fast();
};

class SimulatedServer {
public:
    explicit SimulatedServer(SimBounds bounds = {}) : bounds_(bounds) {}
    ~SimulatedServer() { stop(); }
    SimulatedServer(const SimulatedServer&) = delete;
    SimulatedServer& operator=(const SimulatedServer&) = delete;

    // Starts the ISI or the XFER side with the options (bounded as above) on a free port, or on
    // `port` (to come back on the port of a server stopped before); a test failure when it
    // cannot listen. Replaces the server started before. A free port is held (ClosedPort,
    // Sharing::AServer) for this object's life: once the server has stopped, it refuses
    // connections, and no other test takes it.
    void startIsi(nrtssim::SimIsiOptions options = {}, int port = 0);
    void startXfer(nrtssim::SimXferOptions options = {}, int port = 0);
    // Stops serving (the records stay readable). Safe to call more than once.
    void stop();
    // Serves again after stop(), on the same port with the same side and its records.
    void restart();

    int port() const { return server_ ? server_->port() : 0; }
    // The side started last, or null.
    nrtssim::SimIsi* isi() const { return isi_.get(); }
    nrtssim::SimXfer* xfer() const { return xfer_.get(); }
    nrtssim::SimServer* server() const { return server_.get(); }

private:
    void listen(nrtssim::SimServer::Handler handler, int port);

    nrtssim::SimServer::Handler handler_; // of the side started last

    SimBounds bounds_;
    std::unique_ptr<nrtssim::SimIsi> isi_;
    std::unique_ptr<nrtssim::SimXfer> xfer_;
    std::unique_ptr<nrtssim::SimServer> server_;
    std::vector<std::unique_ptr<ClosedPort>> heldPorts_; // every free port taken, held
};

} // namespace testsupport

#endif
