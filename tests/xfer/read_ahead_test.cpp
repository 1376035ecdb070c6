// Messages received through the thread's read-ahead buffer: however the bytes are cut into
// receives, every message comes out whole; a burst of small messages costs one receive; neither
// a time-out nor the stop flag is dodged by bytes at hand, and bytes of one socket never reach
// a read from another.
#include "XferTestSupport.h"

#include <sys/socket.h>
#include <unistd.h>

using namespace xfertest;

namespace {

// A message: the length, then a body of `length` bytes counting up from `first`.
std::vector<uint8_t> message(int length, uint8_t first) {
    Body b;
    b.s32(length);
    for (int i = 0; i < length; ++i)
        b.bytes.push_back(static_cast<uint8_t>(first + i));
    return b.bytes;
}

std::vector<uint8_t> joined(const std::vector<std::vector<uint8_t>>& parts) {
    std::vector<uint8_t> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A local socket pair per test, and parameters whose receives go through a hook that counts
// those that brought bytes and hands over at most `cut` bytes each time.
class XferReadAhead : public ::testing::Test {
protected:
    void SetUp() override {
        params_.recvTimeoutMs = 200;
        params_.stop = &stop_;
        params_.stopPollMs = 20;
        params_.recv = [this](int sock, void* buf, size_t len) {
            const long n = netRecvNow(sock, buf, std::min(len, cut_));
            receives_ += n > 0 ? 1 : 0;
            return n;
        };
        pair(fds_);
    }
    void TearDown() override {
        for (int fd : fds_)
            ::close(fd);
    }
    static void pair(int* fds) {
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    }
    static void send(int fd, const std::vector<uint8_t>& bytes) {
        ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    // Receives one message from sd into body(); its result.
    int receive(int sd) {
        body_.assign(1000, 0);
        int len = -1;
        const int r =
            xfer_RecvMsg(sd, body_.data(), static_cast<int>(body_.size()), &len, &params_);
        body_.resize(r == 0 ? static_cast<size_t>(len) : 0);
        return r;
    }
    // The body of the message (its bytes after the length).
    static std::vector<uint8_t> bodyOf(const std::vector<uint8_t>& msg) {
        return std::vector<uint8_t>(msg.begin() + 4, msg.end());
    }

    int fds_[2] = {-1, -1};
    XferParams params_ = fastXferParams();
    std::atomic<int> stop_{0};
    size_t cut_ = NET_READAHEAD;
    int receives_ = 0;
    std::vector<uint8_t> body_;
    LogCapture log_;
};

} // namespace

TEST_F(XferReadAhead, MessagesSplitAcrossReceivesComeOutWhole) {
    const std::vector<std::vector<uint8_t>> messages = {message(7, 0), message(0, 0), message(4, 1),
                                                        message(600, 9)};
    for (size_t cut : {size_t(1), size_t(3), size_t(4), size_t(5), size_t(11), size_t(1000)}) {
        SCOPED_TRACE(cut);
        cut_ = cut;
        send(fds_[1], joined(messages));
        for (const auto& msg : messages) {
            ASSERT_EQ(receive(fds_[0]), 0);
            EXPECT_EQ(body_, bodyOf(msg));
        }
    }
}

TEST_F(XferReadAhead, BurstOfSmallMessagesTakesOneReceive) {
    std::vector<std::vector<uint8_t>> messages;
    for (int i = 0; i < 100; ++i)
        messages.push_back(message(6, static_cast<uint8_t>(i)));
    send(fds_[1], joined(messages));
    for (const auto& msg : messages) {
        ASSERT_EQ(receive(fds_[0]), 0);
        EXPECT_EQ(body_, bodyOf(msg));
    }
    EXPECT_EQ(receives_, 1);
}

// The rest of a message that never comes: the whole one before it is read from the buffer, the
// cut one fails after the time-out.
TEST_F(XferReadAhead, PartialMessageAfterBufferedOneTimesOut) {
    const std::vector<uint8_t> bytes = joined({message(8, 0), message(40, 0)});
    send(fds_[1], std::vector<uint8_t>(bytes.begin(), bytes.end() - 30));
    ASSERT_EQ(receive(fds_[0]), 0);
    EXPECT_EQ(body_, bodyOf(message(8, 0)));
    EXPECT_EQ(receive(fds_[0]), -1);
    EXPECT_EQ(xferErrno, XFER_ETIMEDOUT);
    EXPECT_EQ(receives_, 1);
}

// A raised stop flag ends the next receive although its message is already in the buffer.
TEST_F(XferReadAhead, StopFlagEndsTheReceiveWhileMessagesAreBuffered) {
    send(fds_[1], joined({message(8, 0), message(8, 50)}));
    ASSERT_EQ(receive(fds_[0]), 0);
    stop_ = 1;
    EXPECT_EQ(receive(fds_[0]), -1);
    EXPECT_EQ(xferErrno, XFER_ECANCELED);
    EXPECT_EQ(receives_, 1);
}

// A length that promises more than the peer sends before it leaves.
TEST_F(XferReadAhead, LyingLengthFailsWhenThePeerLeaves) {
    std::vector<uint8_t> bytes = message(10, 0);
    bytes[3] = 200;
    send(fds_[1], bytes);
    ::shutdown(fds_[1], SHUT_WR);
    EXPECT_EQ(receive(fds_[0]), -1);
    EXPECT_EQ(xferErrno, XFER_ECONNECT);
}

// What one socket sent ahead stays with it: a read from another socket gets that socket's own
// message, whatever is held.
TEST_F(XferReadAhead, BytesOfOneSocketNeverReachAnother) {
    int other[2];
    pair(other);
    send(fds_[1], joined({message(8, 0), message(8, 100)}));
    send(other[1], message(8, 200));
    ASSERT_EQ(receive(fds_[0]), 0);
    ASSERT_EQ(receive(other[0]), 0);
    EXPECT_EQ(body_, bodyOf(message(8, 200)));
    ::close(other[0]);
    ::close(other[1]);
}
