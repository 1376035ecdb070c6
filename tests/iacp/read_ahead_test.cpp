// Frames read through the handle's read-ahead buffer: however the bytes are cut into receives,
// every frame comes out whole; a burst of small frames costs one receive; what follows a frame
// waits for the next call, and neither a time-out nor the stop flag is dodged by bytes at hand.
#include "iacp/iacp.h"
#include "tests/support/FastDelays.h"
#include "tests/support/LogCapture.h"
#include "tools/nrtssim/IacpWire.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

using nrtssim::Bytes;
using nrtssim::OutFrame;

namespace {

constexpr uint32_t kShortTimeoutMs = 200;

// A frame of type 1005 whose payload is `length` bytes counting up from `first`.
OutFrame countingFrame(uint32_t length, uint8_t first) {
    OutFrame frame;
    frame.type = 1005;
    for (uint32_t i = 0; i < length; ++i)
        frame.payload.push_back(static_cast<uint8_t>(first + i));
    return frame;
}

Bytes wire(const std::vector<OutFrame>& frames) {
    Bytes out;
    uint32_t seqno = 0;
    for (const OutFrame& frame : frames) {
        const Bytes bytes = nrtssim::encodeFrame(frame, seqno++);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

// An IACP handle on one end of a local socket pair; the test writes the peer's bytes. Every
// receive of the handle goes through the test's hook, which counts the receives that brought
// bytes and hands over at most `cut` bytes each time.
class IacpReadAhead : public ::testing::Test {
protected:
    void SetUp() override {
        int fds[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        peer_ = fds[1];
        IacpAttributes attr;
        attr.timeout = kShortTimeoutMs;
        attr.cancel = &stop_;
        attr.recv = [this](int sock, void* buf, size_t len) {
            const long n = netRecvNow(sock, buf, std::min(len, cut_));
            receives_ += n > 0 ? 1 : 0;
            return n;
        };
        ASSERT_TRUE(iacpInitHandle(iacp_, "peer", 1, &attr, log_.handle(), 1));
        iacp_->sock = fds[0];
    }
    void TearDown() override {
        iacpClose(iacp_);
        ::close(peer_);
    }
    void send(const Bytes& bytes) {
        ASSERT_EQ(::send(peer_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    // Receives one frame; its payload is in payload().
    bool receive(IacpFrame* frame) {
        return iacpRecvFrame(iacp_, frame, buf_.data(), static_cast<uint32_t>(buf_.size()));
    }
    Bytes payload(const IacpFrame& frame) const {
        return Bytes(frame.payload, frame.payload + frame.length);
    }

    testsupport::IacpMinTimeout minTimeout_{kShortTimeoutMs};
    testsupport::LogCapture log_;
    IacpHandle* iacp_ = new IacpHandle;
    int peer_ = -1;
    std::atomic<int> stop_{0};
    size_t cut_ = NET_READAHEAD;
    int receives_ = 0;
    std::vector<uint8_t> buf_ = std::vector<uint8_t>(4096);
};

} // namespace

// Cut into receives of every size from one byte up, the frames still come out whole and in
// order, the signature block included.
TEST_F(IacpReadAhead, FramesSplitAcrossReceivesComeOutWhole) {
    std::vector<OutFrame> frames = {countingFrame(0, 0), countingFrame(1, 10),
                                    countingFrame(23, 20), countingFrame(700, 50)};
    frames[2].sigId = 3;
    frames[2].signature = {1, 2, 3, 4, 5};
    const Bytes bytes = wire(frames);
    for (size_t cut : {size_t(1), size_t(3), size_t(16), size_t(17), size_t(25), size_t(4096)}) {
        SCOPED_TRACE(cut);
        cut_ = cut;
        send(bytes);
        for (const OutFrame& sent : frames) {
            IacpFrame frame;
            ASSERT_TRUE(receive(&frame));
            EXPECT_EQ(payload(frame), sent.payload);
            EXPECT_EQ(frame.sigLength, sent.signature.size());
            EXPECT_EQ(Bytes(frame.signature, frame.signature + frame.sigLength), sent.signature);
        }
        EXPECT_EQ(iacp_->readAhead.buffered(), 0u);
    }
}

TEST_F(IacpReadAhead, BurstOfSmallFramesTakesOneReceive) {
    std::vector<OutFrame> frames;
    for (int i = 0; i < 100; ++i)
        frames.push_back(countingFrame(4, static_cast<uint8_t>(i)));
    send(wire(frames));
    for (const OutFrame& sent : frames) {
        IacpFrame frame;
        ASSERT_TRUE(receive(&frame));
        EXPECT_EQ(payload(frame), sent.payload);
    }
    EXPECT_EQ(receives_, 1);
}

// The rest of a frame that never comes: the whole frame before it is read from the buffer, the
// cut one fails after the time-out like any stalled read, never with bytes of its own missing.
TEST_F(IacpReadAhead, PartialFrameAfterBufferedOneTimesOut) {
    const Bytes whole = wire({countingFrame(8, 0), countingFrame(40, 100)});
    send(Bytes(whole.begin(), whole.end() - 30));
    IacpFrame frame;
    ASSERT_TRUE(receive(&frame));
    EXPECT_EQ(payload(frame), countingFrame(8, 0).payload);
    EXPECT_FALSE(receive(&frame));
    EXPECT_EQ(errno, ETIMEDOUT);
    EXPECT_EQ(receives_, 1);
    EXPECT_TRUE(log_.has("iacpRecvFrame: ERROR: read_to (data payload): " +
                         std::string(utilErrorText(ETIMEDOUT))));
}

// A raised stop flag ends the next read although its frame is already in the buffer.
TEST_F(IacpReadAhead, StopFlagEndsTheReadWhileFramesAreBuffered) {
    send(wire({countingFrame(8, 0), countingFrame(8, 50)}));
    IacpFrame frame;
    ASSERT_TRUE(receive(&frame));
    ASSERT_GT(iacp_->readAhead.buffered(), 0u);
    stop_ = 1;
    EXPECT_FALSE(receive(&frame));
    EXPECT_EQ(errno, ECANCELED);
}

// A length that promises more than the peer sends before it leaves: the frame fails as a
// connection reset, whatever part of it was buffered.
TEST_F(IacpReadAhead, LyingLengthFailsWhenThePeerLeaves) {
    Bytes bytes = wire({countingFrame(8, 0)});
    bytes[15] = 200; // the payload length says 200; 8 bytes and the signature block follow
    send(bytes);
    ::shutdown(peer_, SHUT_WR);
    IacpFrame frame;
    EXPECT_FALSE(receive(&frame));
    EXPECT_EQ(errno, ECONNRESET);
    EXPECT_EQ(iacp_->readAhead.buffered(), 0u);
}
