// A SeedLink server on a free loopback port over a ring in a scratch folder, with its log
// captured; records of the simulator's streams appended as a test wants them.
#ifndef PARVANE_TESTS_SEEDLINK_SLSERVERFIXTURE_H
#define PARVANE_TESTS_SEEDLINK_SLSERVERFIXTURE_H

#include "seedlink/seedlink.h"
#include "tests/seedlink/SlTestRing.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SeedLinkTestClient.h"

#include <gtest/gtest.h>

#include <map>

class SlServerFixture : public ::testing::Test {
protected:
    SlServerFixture();
    ~SlServerFixture() override;

    // Opens the ring and starts the server with params (host, port, info and logger set here).
    void start(SlServerParams params = {});
    // Stops the server and closes the ring (a restart follows with start()).
    void stop();
    int port() const { return port_; }

    // Records appended to stream (PAR1.BHZ, PAR2.BHZ.10, PAR1.HHZ.00 by name "BHZ", "BHZ10",
    // "HHZ00").
    std::vector<testsupport::SimRecord> append(const std::string& stream, size_t count);
    // Reads n data packets (INFO packets skipped); each checked against the simulator.
    std::vector<testsupport::SlReceived> readData(testsupport::SeedLinkTestClient& client,
                                                  size_t n);
    // The station and channel of a packet's record.
    static std::string streamOf(const testsupport::SlReceived& packet);

    ScratchFolder folder_;
    testsupport::LogCapture log_;
    SlRing* ring_ = nullptr;
    SlServer* server_ = nullptr;
    int port_ = 0;
    std::map<std::string, TestStream> streams_;
};

#endif
