/*
 * Gives the tests a scripted loopback server and keeps both sides' time-outs in step through
 * timeoutMs_. serve() has to run before open(), which takes the port from server_, and
 * shortenTimeOut() before both, as replies and attributes pick up the value when they are made.
 */
#include "iacp_fixture.h"

void IacpTest::SetUp() {
    savedMinTimeout_ = iacpSetMinTimeout(kTestTimeoutMs);
}

void IacpTest::TearDown() {
    if (server_)
        server_->stop();
    // The minimum is not tied to a handle, so a changed one would carry over into later tests.
    iacpSetMinTimeout(savedMinTimeout_);
}

void IacpTest::shortenTimeOut() {
    timeoutMs_ = kShortTimeoutMs;
    iacpSetMinTimeout(kShortTimeoutMs);
}

IacpAttributes IacpTest::fastAttributes() const {
    IacpAttributes attr = testsupport::fastIacpAttributes();
    attr.timeout = timeoutMs_;
    return attr;
}

nrtssim::HandshakeReply IacpTest::fastReply() const {
    return nrtssim::HandshakeReply::standard(nrtssim::kSimServerPid, timeoutMs_);
}

void IacpTest::serve(std::vector<nrtssim::Script> scripts) {
    server_ = std::make_unique<nrtssim::SimServer>(
        nrtssim::scriptedHandler(std::move(scripts), record_), 0, 20000);
    ASSERT_TRUE(server_->start());
}

IacpHandle* IacpTest::open() {
    return open(fastAttributes());
}

IacpHandle* IacpTest::open(const IacpAttributes& attr, int debug) {
    return iacpOpen("127.0.0.1", server_->port(), &attr, log_.handle(), debug);
}

nrtssim::ConnectionLog IacpTest::served(int n, int i) {
    // A wait that runs out marks the test as failed but does not end it.
    EXPECT_TRUE(record_->waitFinished(n, 5000));
    return record_->connection(i);
}

nrtssim::Bytes words(std::initializer_list<uint32_t> values) {
    nrtssim::Bytes out;
    for (uint32_t value : values)
        nrtssim::appendU32(&out, value);
    return out;
}
