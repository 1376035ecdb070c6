#include "iacp_fixture.h"

LogCapture::LogCapture(int threshold) {
    logioInit(&handle_, nullptr, &LogCapture::collect, "test");
    handle_.callbackContext = this;
    logioSetThreshold(&handle_, threshold);
}

void LogCapture::collect(void* context, const char* message) {
    auto* self = static_cast<LogCapture*>(context);
    std::lock_guard<std::mutex> guard(self->mutex_);
    self->messages_.emplace_back(message);
}

std::vector<std::string> LogCapture::messages() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return messages_;
}

int LogCapture::count(const std::string& text) const {
    int n = 0;
    for (const std::string& message : messages())
        n += message.find(text) != std::string::npos ? 1 : 0;
    return n;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> guard(mutex_);
    messages_.clear();
}

void IacpTest::SetUp() {
    savedMinTimeout_ = iacpSetMinTimeout(kTestTimeoutMs);
}

void IacpTest::TearDown() {
    if (server_)
        server_->stop();
    iacpSetMinTimeout(savedMinTimeout_);
}

IacpAttributes IacpTest::fastAttributes() {
    IacpAttributes attr;
    attr.timeout = kTestTimeoutMs;
    attr.retryDelay = kTestRetryDelayMs;
    return attr;
}

nrtssim::HandshakeReply IacpTest::fastReply() {
    return nrtssim::HandshakeReply::standard(nrtssim::kSimServerPid, kTestTimeoutMs);
}

void IacpTest::serve(std::vector<nrtssim::Script> scripts) {
    server_ = std::make_unique<nrtssim::SimServer>(
        nrtssim::scriptedHandler(std::move(scripts), record_), 0, 20000);
    ASSERT_TRUE(server_->start());
}

IacpHandle* IacpTest::open(const IacpAttributes& attr, int debug) {
    return iacpOpen("127.0.0.1", server_->port(), &attr, log_.handle(), debug);
}

nrtssim::ConnectionLog IacpTest::served(int n, int i) {
    EXPECT_TRUE(record_->waitFinished(n, 5000));
    return record_->connection(i);
}

nrtssim::Bytes words(std::initializer_list<uint32_t> values) {
    nrtssim::Bytes out;
    for (uint32_t value : values)
        nrtssim::appendU32(&out, value);
    return out;
}
