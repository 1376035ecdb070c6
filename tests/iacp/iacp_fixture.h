// Shared pieces of the IACP tests: a logger that keeps its messages, and a fixture that runs a
// scripted simulated server on a free loopback port with time-outs shortened to milliseconds.
#ifndef PARVANE_TESTS_IACP_IACP_FIXTURE_H
#define PARVANE_TESTS_IACP_IACP_FIXTURE_H

#include "iacp/iacp.h"
#include "tools/nrtssim/IacpScript.h"
#include "tools/nrtssim/SimServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Time-out of every wait in these tests, and the retry delay.
constexpr uint32_t kTestTimeoutMs = 250;
constexpr uint32_t kTestRetryDelayMs = 20;

// A logger that keeps each message text (without time and tag).
class LogCapture {
public:
    explicit LogCapture(int threshold = LOG_DEBUG);
    LogioHandle* handle() { return &handle_; }
    std::vector<std::string> messages() const;
    // Number of messages that contain text.
    int count(const std::string& text) const;
    void clear();

private:
    static void collect(void* context, const char* message);
    LogioHandle handle_{};
    mutable std::mutex mutex_;
    std::vector<std::string> messages_;
};

class IacpTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Attributes with the shortened time-out and retry delay.
    static IacpAttributes fastAttributes();
    // The handshake reply of these tests: server pid 4242 and the shortened time-out.
    static nrtssim::HandshakeReply fastReply();

    // Starts a scripted server on a free port (scripts[i] serves the i-th connection).
    void serve(std::vector<nrtssim::Script> scripts);
    // Opens a handle on the server with the given attributes (fastAttributes() by default).
    IacpHandle* open(const IacpAttributes& attr = fastAttributes(), int debug = 0);
    // Waits until the server has finished n connections and returns connection i's record.
    nrtssim::ConnectionLog served(int n, int i);

    std::shared_ptr<nrtssim::SessionRecord> record_ = std::make_shared<nrtssim::SessionRecord>();
    std::unique_ptr<nrtssim::SimServer> server_;
    LogCapture log_;

private:
    uint32_t savedMinTimeout_ = 0;
};

// Bytes from a list of 32-bit big-endian words.
nrtssim::Bytes words(std::initializer_list<uint32_t> values);

#endif
