// Frames on the wire: what the client sends, and what it accepts or refuses from a server.
#include "iacp_fixture.h"

#include <cerrno>

using nrtssim::Bytes;
using nrtssim::OutFrame;
using nrtssim::Script;

namespace {

// The client's handshake frame: frame 0, type 1, the 52-byte parameter list, no signature.
Bytes handshakeFrame(uint32_t timeout) {
    // The payload is 13 words: the count 4, then four parameters of three words each (type, length
    // 4, value), so 13 * 4 = 52 bytes. The two zeros that end the frame are the signature's id and
    // length, present even when nothing is signed.
    Bytes out = {'I', 'A', 'C', 'P'};
    Bytes rest = words({0, 1, 52, 4, 2, 4, static_cast<uint32_t>(utilProcessId()), 3, 4, timeout, 4,
                        4, 0, 5, 4, 0, 0, 0});
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

} // namespace

using IacpFrames = IacpTest;

TEST_F(IacpFrames, HandshakeIsFrameZeroWithTheRaisedTimeoutThenFramesCountOn) {
    iacpSetMinTimeout(IACP_MINTIMEOUT); // the server answers at once: no wait comes near it
    serve({Script().handshake(fastReply())});
    IacpAttributes attr = fastAttributes();
    // Below the minimum just set, so the handshake has to carry 30000 in place of this value.
    attr.timeout = 5000;
    IacpHandle* iacp = open(attr);
    ASSERT_NE(iacp, nullptr);
    ASSERT_TRUE(iacpSendU32(iacp, 1004, 7));
    ASSERT_TRUE(iacpSendEmptyMessage(iacp, 1001));
    EXPECT_EQ(iacp->nextSeqno, 3u);
    iacpClose(iacp);

    const Bytes expected = [] {
        Bytes out = handshakeFrame(30000);
        // 0x03EC is type 1004; length 4, the value 7 and an empty signature block follow, 28 bytes
        // in all. Frame 2 is type 1001 (0x03E9) without a payload, 24 bytes.
        const Bytes frame1 = {0x49, 0x41, 0x43, 0x50, 0, 0, 0, 1, 0, 0, 3, 0xEC, 0, 0,
                              0,    4,    0,    0,    0, 7, 0, 0, 0, 0, 0, 0,    0, 0};
        const Bytes frame2 = {'I', 'A', 'C', 'P', 0, 0, 0, 2, 0, 0, 0x03, 0xE9,
                              0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0,    0};
        out.insert(out.end(), frame1.begin(), frame1.end());
        out.insert(out.end(), frame2.begin(), frame2.end());
        return out;
    }();
    // Read only after iacpClose: the server's record is complete once the connection has ended,
    // and raw then holds 76 + 28 + 24 = 128 bytes.
    nrtssim::ConnectionLog conn = served(1, 0);
    EXPECT_EQ(conn.raw, expected);
    ASSERT_EQ(conn.frames.size(), 3u);
    EXPECT_EQ(conn.frames[1].seqno, 1u);
    EXPECT_EQ(conn.frames[2].seqno, 2u);
}

// One frame from the server and what the client makes of it.
struct RecvCase {
    const char* name;
    OutFrame frame;
    // Size of the caller's buffer, which bounds the payload only; the signature has its own limit
    // of 40 bytes.
    uint32_t buflen;
    int error;       // 0: accepted
    const char* log; // message expected on refusal
};

// The length must be at least 1, as back() on an empty vector is undefined. The last byte differs
// from the others, so a payload that lost its end or was shifted fails the comparison.
OutFrame payloadFrame(uint32_t length) {
    OutFrame frame;
    frame.type = 1005;
    frame.payload.assign(length, 'x');
    frame.payload.back() = 'y';
    return frame;
}

// Signature bytes count up from 1, so a missing or misplaced byte shows in the comparison.
OutFrame signedFrame(uint32_t sigLength) {
    OutFrame frame = nrtssim::u32Frame(1005, 9);
    frame.sigId = 3;
    for (uint32_t i = 0; i < sigLength; ++i)
        frame.signature.push_back(static_cast<uint8_t>(i + 1));
    return frame;
}

// Differs from a valid heartbeat in the last letter of the tag alone, so nothing else can cause
// the refusal.
OutFrame wrongTag() {
    OutFrame frame = nrtssim::heartbeatFrame();
    frame.tag = "IACX";
    return frame;
}

// Each size limit is tested by a pair, the largest value accepted and the next one up: 32768 and
// 32769 for the payload, 40 and 41 for the signature.
const RecvCase kRecvCases[] = {
    {"Payload32768Fits", payloadFrame(32768), 32768, 0, nullptr},
    {"Payload32769Refused", payloadFrame(32769), 32768, EINVAL,
     "iacpRecvFrame: payload too big (len=32769, buflen=32768)!"},
    {"Signature40Read", signedFrame(40), 64, 0, nullptr},
    {"Signature41Refused", signedFrame(41), 64, EINVAL,
     "iacpRecvFrame: signature block too big (len=41, IACP_MAXSIGLEN=40)!"},
    {"WrongTagRefused", wrongTag(), 64, EPROTOTYPE, "iacpRecvFrame: ERROR: IACP tag missing"},
    {"HeartbeatReturned", nrtssim::heartbeatFrame(), 64, 0, nullptr},
    {"AlertReturned", nrtssim::alertFrame(2), 64, 0, nullptr},
};

class IacpRecv : public IacpTest, public ::testing::WithParamInterface<RecvCase> {};

TEST_P(IacpRecv, BoundsEveryLengthBeforeReading) {
    const RecvCase& c = GetParam();
    serve({Script().handshake(fastReply()).send(c.frame)});
    IacpHandle* iacp = open();
    ASSERT_NE(iacp, nullptr);
    std::vector<uint8_t> buf(c.buflen);
    IacpFrame frame;
    bool ok = iacpRecvFrame(iacp, &frame, buf.data(), c.buflen);
    // Saved at once, because the checks and log lookups that follow may change errno.
    int err = errno;
    if (c.error == 0) {
        ASSERT_TRUE(ok) << utilErrorText(err);
        // The server's handshake reply was its frame 0, so the frame under test is number 1.
        EXPECT_EQ(frame.seqno, 1u);
        EXPECT_EQ(frame.type, c.frame.type);
        // The sizes must agree before std::equal runs: it takes its length from the first range
        // and would read past a shorter second one.
        ASSERT_EQ(frame.length, c.frame.payload.size());
        EXPECT_TRUE(std::equal(c.frame.payload.begin(), c.frame.payload.end(), frame.payload));
        EXPECT_EQ(frame.sigId, c.frame.sigId);
        ASSERT_EQ(frame.sigLength, c.frame.signature.size());
        EXPECT_TRUE(
            std::equal(c.frame.signature.begin(), c.frame.signature.end(), frame.signature));
    } else {
        EXPECT_FALSE(ok);
        EXPECT_EQ(err, c.error);
        EXPECT_EQ(iacp->lastErrorLevel, IACP_ERR_FATAL);
        EXPECT_EQ(log_.count(c.log), 1) << c.log;
    }
    iacpClose(iacp);
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Frames, IacpRecv, ::testing::ValuesIn(kRecvCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IacpFrames, RefusedPayloadIsLeftUnread) {
    serve({Script().handshake(fastReply()).send(payloadFrame(40))});
    IacpHandle* iacp = open();
    ASSERT_NE(iacp, nullptr);
    // One byte less than the payload of 40.
    uint8_t small[39];
    IacpFrame frame;
    ASSERT_FALSE(iacpRecvFrame(iacp, &frame, small, sizeof(small)));
    // The next read starts inside the payload: the stream is out of step, nothing was consumed.
    uint8_t big[64];
    EXPECT_FALSE(iacpRecvFrame(iacp, &frame, big, sizeof(big)));
    EXPECT_EQ(errno, EPROTOTYPE);
    iacpClose(iacp);
}

TEST_F(IacpFrames, StalledPeerEndsTheReadWithATimeoutAndNoMessage) {
    // Has to come before serve() and open(): the reply and the attributes take the time-out when
    // they are built.
    shortenTimeOut();
    serve({Script().handshake(fastReply()).stall(10000)});
    IacpHandle* iacp = open(fastAttributes(), 1);
    ASSERT_NE(iacp, nullptr);
    // Drops what opening the handle logged. Debug is on, so the empty log checked at the end means
    // that the time-out left not even a debug message.
    log_.clear();
    uint8_t buf[64];
    IacpFrame frame;
    int64_t start = utilMonotonicMsec();
    EXPECT_FALSE(iacpRecvFrame(iacp, &frame, buf, sizeof(buf)));
    EXPECT_EQ(errno, ETIMEDOUT);
    // Allows 5 msec of slack, so the wait must last at least 245 msec.
    EXPECT_GE(utilMonotonicMsec() - start, static_cast<int64_t>(kShortTimeoutMs) - 5);
    EXPECT_EQ(iacp->lastErrorLevel, IACP_ERR_TRANSIENT);
    EXPECT_TRUE(log_.messages().empty());
    iacpClose(iacp);
}

TEST_F(IacpFrames, CloseBetweenFramesIsAConnectionResetWithoutError) {
    serve({Script().handshake(fastReply()).send(nrtssim::heartbeatFrame()).close()});
    IacpHandle* iacp = open();
    ASSERT_NE(iacp, nullptr);
    uint8_t buf[64];
    IacpFrame frame;
    ASSERT_TRUE(iacpRecvFrame(iacp, &frame, buf, sizeof(buf)));
    EXPECT_EQ(frame.type, static_cast<uint32_t>(IACP_TYPE_HEARTBEAT));
    // The stream ends exactly where the next frame would start, which is logged without the word
    // ERROR; an end inside a frame is logged as one.
    EXPECT_FALSE(iacpRecvFrame(iacp, &frame, buf, sizeof(buf)));
    EXPECT_EQ(errno, ECONNRESET);
    EXPECT_EQ(log_.count("read: Connection reset by peer"), 1);
    EXPECT_EQ(log_.count("ERROR"), 0);
    iacpClose(iacp);
}

TEST_F(IacpFrames, CloseInsideAFrameIsLoggedWithThePiece) {
    OutFrame cut = nrtssim::u32Frame(1005, 1);
    // 16 bytes of preamble and 2 of the 4 payload bytes, so the failing read is the one for the
    // payload.
    cut.cutAfter = 18; // the preamble and half the payload
    serve({Script().handshake(fastReply()).send(cut).close()});
    IacpHandle* iacp = open();
    ASSERT_NE(iacp, nullptr);
    uint8_t buf[64];
    IacpFrame frame;
    EXPECT_FALSE(iacpRecvFrame(iacp, &frame, buf, sizeof(buf)));
    EXPECT_EQ(errno, ECONNRESET);
    EXPECT_EQ(log_.count("iacpRecvFrame: ERROR: read_to (data payload): Connection reset by peer"),
              1);
    iacpClose(iacp);
}

TEST_F(IacpFrames, FailedSendBreaksTheHandleForGood) {
    serve({Script().handshake(fastReply()).close()});
    IacpHandle* iacp = open();
    ASSERT_NE(iacp, nullptr);
    ASSERT_TRUE(served(1, 0).finished);
    // The server is gone: sends fail once the reset has come back.
    int sent = 0;
    // A send can still succeed after the peer has closed, since it only hands bytes to the local
    // socket. The loop gives the reset up to 200 tries, 2 msec apart, to arrive.
    while (sent < 200 && iacpSendU32(iacp, 1004, 7)) {
        ++sent;
        sleepMsec(2);
    }
    ASSERT_LT(sent, 200);
    EXPECT_TRUE(iacp->broken);
    EXPECT_EQ(log_.count("iacpSendFrame: error sending"), 1);
    // A send on a broken handle must fail without using up a sequence number.
    uint32_t next = iacp->nextSeqno;
    EXPECT_FALSE(iacpSendEmptyMessage(iacp, 1001));
    EXPECT_EQ(errno, EPIPE);
    EXPECT_EQ(iacp->nextSeqno, next);
    iacpClose(iacp);
}
