// Opening a connection: arguments, name resolution, retries and their delay.
#include "iacp_fixture.h"

#include "tests/support/ClosedPort.h"
#include "tests/support/SleepRecorder.h"
#include "tests/support/SocketOptions.h"

#include <netinet/in.h>
#include <netinet/tcp.h>

#include <cerrno>

using nrtssim::Script;

using IacpConnect = IacpTest;

using testsupport::closedPort;
using testsupport::socketOption;

TEST_F(IacpConnect, InvalidArgumentsFailAtOnce) {
    struct {
        const char* host;
        int port;
    } cases[] = {{nullptr, 39136}, {"127.0.0.1", 0}, {"127.0.0.1", -1}};
    for (const auto& c : cases) {
        IacpAttributes attr = fastAttributes();
        EXPECT_EQ(iacpOpen(c.host, c.port, &attr, log_.handle(), 0), nullptr);
        EXPECT_EQ(errno, EINVAL);
    }
    EXPECT_EQ(log_.count("iacpOpen: invalid argument(s)"), 3);
}

TEST_F(IacpConnect, UnresolvableHostFailsAtOnce) {
    IacpAttributes attr = fastAttributes();
    attr.retryDelay = 60000; // a retry would hang the test
    IacpHandle* iacp = iacpOpen("parvane-no-such-host.invalid", 39136, &attr, log_.handle(), 0);
    const int err = errno;
    EXPECT_EQ(iacp, nullptr);
    EXPECT_EQ(err, NET_ENOHOST);
    EXPECT_EQ(log_.count("iacpConnect: server parvane-no-such-host.invalid: "), 1);
    EXPECT_EQ(log_.count("iacpOpen: unable to connect to parvane-no-such-host.invalid:39136"), 1);
    EXPECT_EQ(log_.count("delay"), 0);
}

TEST_F(IacpConnect, RefusedConnectionIsRetriedUntilAServerAppears) {
    const testsupport::ClosedPort closed(testsupport::ClosedPort::Sharing::AServer);
    const int port = closed.port();
    testsupport::SleepRecorder sleeper; // the server appears during the second retry delay
    sleeper.onDelay([&](unsigned long, int call) {
        if (call != 2)
            return;
        server_ = std::make_unique<nrtssim::SimServer>(
            nrtssim::scriptedHandler({Script().handshake(fastReply())}, record_), port, 20000);
        EXPECT_TRUE(server_->start());
    });
    IacpAttributes attr = fastAttributes();
    attr.sleeper = sleeper.hook();
    IacpHandle* iacp = iacpOpen("127.0.0.1", port, &attr, log_.handle(), 0);
    ASSERT_NE(iacp, nullptr);
    EXPECT_EQ(iacp->peerPid, nrtssim::kSimServerPid);
    EXPECT_EQ(sleeper.delays(), (std::vector<unsigned long>{kTestRetryDelayMs, kTestRetryDelayMs}));
    EXPECT_EQ(log_.count("iacpConnect: connect: Connection refused"), 2);
    EXPECT_EQ(log_.count("iacpConnect: delay 20 msec"), 2);
    iacpClose(iacp);
}

TEST_F(IacpConnect, WithoutRetryTheFirstRefusalEndsTheOpen) {
    IacpAttributes attr = fastAttributes();
    attr.retry = 0;
    IacpHandle* iacp = iacpOpen("127.0.0.1", closedPort(), &attr, log_.handle(), 0);
    int err = errno;
    EXPECT_EQ(iacp, nullptr);
    EXPECT_EQ(err, ECONNREFUSED);
    EXPECT_EQ(log_.count("iacpConnect: connect: Connection refused"), 1);
    EXPECT_EQ(log_.count("delay"), 0);
}

TEST_F(IacpConnect, HandshakeCutShortIsRetriedFromFrameZero) {
    // The first connection ends after the client's handshake, unanswered; the second one works.
    serve({Script().readFrames(1).close(), Script().handshake(fastReply())});
    IacpHandle* iacp = open();
    ASSERT_NE(iacp, nullptr);
    EXPECT_EQ(log_.count("iacpClientHandshake: iacpRecvFrame failed"), 1);
    EXPECT_EQ(log_.count("iacpConnect: delay 20 msec"), 1);
    ASSERT_TRUE(iacpSendU32(iacp, 1004, 7));
    iacpClose(iacp);
    nrtssim::ConnectionLog second = served(2, 1);
    ASSERT_EQ(second.frames.size(), 2u);
    EXPECT_EQ(second.frames[0].seqno, 0u);
    EXPECT_EQ(second.frames[0].type, static_cast<uint32_t>(IACP_TYPE_HANDSHAKE));
    EXPECT_EQ(second.frames[1].seqno, 1u);
}

TEST_F(IacpConnect, APeerSpeakingAnotherProtocolIsNotRetried) {
    // An XFER server answers the handshake with a 12-byte refusal and closes: fewer bytes than
    // a preamble, and no tag. Both would be retried if taken for a broken link.
    serve({Script().readFrames(1).sendRaw(words({0, 4, 1})).close(),
           Script().handshake(fastReply())});
    IacpHandle* iacp = open();
    const int err = errno;
    EXPECT_EQ(iacp, nullptr);
    EXPECT_EQ(err, EPROTOTYPE);
    EXPECT_EQ(log_.count("iacpRecvFrame: ERROR: IACP tag missing"), 1);
    EXPECT_EQ(log_.count("delay"), 0);
}

TEST_F(IacpConnect, DebugRaisesTheLoggerThresholdAndCloseIsLogged) {
    serve({Script().handshake(fastReply())});
    LogCapture quiet(LOG_INFO);
    IacpAttributes attr = fastAttributes();
    IacpHandle* iacp = iacpOpen("127.0.0.1", server_->port(), &attr, quiet.handle(), 1);
    ASSERT_NE(iacp, nullptr);
    EXPECT_EQ(logioGetThreshold(quiet.handle()), LOG_DEBUG);
    EXPECT_GT(iacp->connectTime, 1.6e9);
    EXPECT_STREQ(iacp->peerAddr, "127.0.0.1");
    std::string ident = iacpPeerIdent(iacp);
    iacpClose(iacp);
    EXPECT_EQ(quiet.count(ident + ": iacpClose: connection closed"), 1);
}

// The handshake and each frame of a request go out as soon as they are written: held back until
// the server acknowledges the last piece, every exchange would wait for its delayed
// acknowledgment.
TEST_F(IacpConnect, FramesAreSentWithoutWaitingForTheLastAcknowledgment) {
    serve({Script().readFrames(1).close(), Script().handshake(fastReply())});
    IacpHandle* iacp = open();
    ASSERT_NE(iacp, nullptr);
    EXPECT_EQ(log_.count("iacpConnect: delay 20 msec"), 1) << "a second socket was set up";
    EXPECT_NE(socketOption(iacp->sock, IPPROTO_TCP, TCP_NODELAY), 0);
    iacpClose(iacp);
}
