// Shared pieces of the IACP tests: a fixture that runs a scripted simulated server on a free
// loopback port, with the retry delay shortened and a log that keeps its messages.
#ifndef PARVANE_TESTS_IACP_IACP_FIXTURE_H
#define PARVANE_TESTS_IACP_IACP_FIXTURE_H

#include "iacp/iacp.h"
#include "tests/support/FastDelays.h"
#include "tests/support/LogCapture.h"
#include "tools/nrtssim/IacpScript.h"
#include "tools/nrtssim/SimServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Time-out of every wait in these tests: long enough that a busy machine never reaches it by
// accident. A test in which a time-out must fire shortens it to kShortTimeoutMs.
constexpr uint32_t kTestTimeoutMs = testsupport::kFastTimeoutMs;
constexpr uint32_t kShortTimeoutMs = 250;
constexpr uint32_t kTestRetryDelayMs = testsupport::kFastDelayMs;

using testsupport::LogCapture;

class IacpTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // From here on every wait times out after kShortTimeoutMs (the minimum time-out lowered,
    // the attributes and replies below to match).
    void shortenTimeOut();
    // Attributes with the time-out of the test and the shortened retry delay.
    IacpAttributes fastAttributes() const;
    // The handshake reply of these tests: server pid 4242 and the time-out of the test.
    nrtssim::HandshakeReply fastReply() const;

    // Starts a scripted server on a free port (scripts[i] serves the i-th connection).
    void serve(std::vector<nrtssim::Script> scripts);
    // Opens a handle on the server with fastAttributes(), or with the given attributes.
    IacpHandle* open();
    IacpHandle* open(const IacpAttributes& attr, int debug = 0);
    // Waits until the server has finished n connections and returns connection i's record.
    nrtssim::ConnectionLog served(int n, int i);

    std::shared_ptr<nrtssim::SessionRecord> record_ = std::make_shared<nrtssim::SessionRecord>();
    std::unique_ptr<nrtssim::SimServer> server_;
    LogCapture log_;
    uint32_t timeoutMs_ = kTestTimeoutMs;

private:
    uint32_t savedMinTimeout_ = 0;
};

// Bytes from a list of 32-bit big-endian words.
nrtssim::Bytes words(std::initializer_list<uint32_t> values);

#endif
