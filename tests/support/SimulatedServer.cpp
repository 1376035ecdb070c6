/*
 * Runs one side of the simulated server at a time, with its waits set from bounds_. Both start
 * methods stop the running server, build the new side and pass its handler to listen, which picks
 * the port and creates the server. The handler is kept so that restart can serve the same side
 * again with its records. Ports picked here stay held until the object is destroyed.
 */
#include "tests/support/SimulatedServer.h"

#include "tests/support/FastDelays.h"
#include "tools/nrtssim/SimCatalogue.h"

#include <gtest/gtest.h>

namespace testsupport {

double simTime(double secondsAfterStart) {
    return static_cast<double>(nrtssim::kSimEpochUs) / 1.0e6 + secondsAfterStart;
}

SimBounds SimBounds::fast() {
    SimBounds bounds;
    // lifetimeMs is not shortened and keeps its default of 30000.
    bounds.timeoutMs = kFastTimeoutMs;
    bounds.lingerMs = 2000;
    bounds.stallMs = 3000;
    return bounds;
}

void SimulatedServer::startIsi(nrtssim::SimIsiOptions options, int port) {
    // Overwrites whatever the caller put in these two options; other bounds must come through the
    // constructor.
    options.timeoutMs = bounds_.timeoutMs;
    options.lingerMs = bounds_.lingerMs;
    stop();
    auto isi = std::make_unique<nrtssim::SimIsi>(std::move(options));
    listen(isi->handler(), port);
    // Assigned after listen, so the previous side outlives the server that used its handler.
    isi_ = std::move(isi);
}

void SimulatedServer::startXfer(nrtssim::SimXferOptions options, int port) {
    options.stallMs = bounds_.stallMs;
    stop();
    auto xfer = std::make_unique<nrtssim::SimXfer>(std::move(options));
    listen(xfer->handler(), port);
    xfer_ = std::move(xfer);
}

void SimulatedServer::stop() {
    if (server_)
        server_->stop();
}

void SimulatedServer::restart() {
    // Passing the current port explicitly keeps listen from taking a new one.
    const int port = this->port();
    stop();
    listen(handler_, port);
}

void SimulatedServer::listen(nrtssim::SimServer::Handler handler, int port) {
    handler_ = handler;
    if (port == 0) {
        // The holding socket comes first and stays bound beside the server, which can share the
        // port thanks to Sharing::AServer.
        heldPorts_.push_back(std::make_unique<ClosedPort>(ClosedPort::Sharing::AServer));
        port = heldPorts_.back()->port();
    }
    server_ = std::make_unique<nrtssim::SimServer>(std::move(handler), port, bounds_.lifetimeMs);
    EXPECT_TRUE(server_->start()) << "the simulated server cannot listen on port " << port;
}

} // namespace testsupport
