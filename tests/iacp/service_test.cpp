// The simulated server's own ISI service (as nrts-sim runs it), seen from the client.
#include "iacp_fixture.h"

#include "tests/support/ClosedPort.h"
#include "tools/nrtssim/SimIsi.h"

using IacpService = IacpTest;

TEST_F(IacpService, AnswersTheHandshakeAndRefusesRequestsItDoesNotServe) {
    iacpSetMinTimeout(IACP_MINTIMEOUT); // the service answers at once
    nrtssim::SimServer server(nrtssim::simIsiHandler(), 0, 20000);
    ASSERT_TRUE(server.start());
    IacpAttributes attr;
    for (int round = 0; round < 2; ++round) { // one connection after another
        IacpHandle* iacp = iacpOpen("127.0.0.1", server.port(), &attr, log_.handle(), 0);
        ASSERT_NE(iacp, nullptr);
        EXPECT_EQ(iacp->peerPid, static_cast<uint32_t>(utilProcessId()));
        ASSERT_TRUE(iacpSendU32(iacp, 1004, 7)); // a data request for a format it does not serve
        ASSERT_TRUE(iacpSendEmptyMessage(iacp, IACP_TYPE_END));
        uint8_t buf[64];
        IacpFrame frame;
        ASSERT_TRUE(iacpRecvFrame(iacp, &frame, buf, sizeof(buf)));
        EXPECT_EQ(frame.type, static_cast<uint32_t>(IACP_TYPE_NOTSUPPORTED));
        iacpClose(iacp);
    }
    EXPECT_EQ(server.connections(), 2);
}

TEST_F(IacpService, StopsByItselfAfterItsLifetime) {
    const testsupport::ClosedPort held(testsupport::ClosedPort::Sharing::AServer);
    nrtssim::SimServer server(nrtssim::simIsiHandler(), held.port(), 100);
    ASSERT_TRUE(server.start());
    const int port = server.port();
    for (int i = 0; i < 1000 && server.running(); ++i) // ten seconds detect a hang only
        sleepMsec(10);
    EXPECT_FALSE(server.running());
    IacpAttributes attr = fastAttributes();
    attr.retry = 0;
    EXPECT_EQ(iacpOpen("127.0.0.1", port, &attr, log_.handle(), 0), nullptr);
    EXPECT_EQ(errno, ECONNREFUSED);
}

TEST_F(IacpService, StopEndsAStalledSession) {
    constexpr int kStallMs = 60000;
    serve({nrtssim::Script().handshake(fastReply()).stall(kStallMs)});
    IacpHandle* iacp = open();
    ASSERT_NE(iacp, nullptr);
    int64_t start = utilMonotonicMsec();
    server_->stop();
    // Only a hang is timed: a stop that waited for the stall would take the whole minute.
    EXPECT_LT(utilMonotonicMsec() - start, kStallMs / 2);
    EXPECT_TRUE(record_->connection(0).finished);
    uint8_t buf[64];
    IacpFrame frame;
    EXPECT_FALSE(iacpRecvFrame(iacp, &frame, buf, sizeof(buf)));
    EXPECT_EQ(errno, ECONNRESET);
    iacpClose(iacp);
}
