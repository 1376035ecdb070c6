// Connecting, the retry schedule, refusals, time-outs, breaks and cancellation, against the
// simulated server over loopback.
#include "XferTestSupport.h"

#include <gmock/gmock.h>

#include <thread>

namespace {

using namespace xfertest;
using nrtssim::SimXferFault;
using ::testing::ElementsAre;

constexpr double kT0 = 1609459200.0; // where the synthetic data begin

nrtssim::SimXferOptions withFaults(std::vector<SimXferFault> faults) {
    nrtssim::SimXferOptions o;
    o.faults = std::move(faults);
    o.stallMs = 5000;
    return o;
}

// A loopback port nobody listens on: connections to it are refused.
int closedPort() {
    int port = 0;
    netCloseSocket(netListen(nullptr, 0, &port));
    return port;
}

class XferConnect : public ::testing::Test {
protected:
    int connect(int port, int retry, XferRequest* req = nullptr) {
        if (req == nullptr) {
            req = request.get();
        }
        return Xfer_Connect2("127.0.0.1", port, req, cnf.get(), retry, &params);
    }
    XferParams params = fastParams();
    std::unique_ptr<XferRequest> request = configRequest();
    std::unique_ptr<XferConfig> cnf = make<XferConfig>();
    LogCapture log;
};

TEST_F(XferConnect, ConfigurationRequestFillsTheConfiguration) {
    SimXferServer server;
    const int sd = connect(server.port(), 1);
    ASSERT_GT(sd, 0);
    netCloseSocket(sd);
    EXPECT_EQ(cnf->nsta, static_cast<int>(nrtssim::simCatalogue().size()));
    EXPECT_THAT(log.lines(),
                ElementsAre("sending request", "waiting for acknowledgment", "request accepted"));
}

TEST_F(XferConnect, ServerBusyFailsWithoutRetry) {
    SimXferServer server(withFaults({{SimXferFault::kRefuse, 6}}));
    EXPECT_EQ(connect(server.port(), 1), -1);
    EXPECT_EQ(xferErrno, XFER_EBUSY);
    EXPECT_STREQ(Xfer_ErrStr(), "server busy");
    EXPECT_TRUE(log.has("Xfer_Connect2: xfer_RecvCnf failed: server busy"));
    EXPECT_TRUE(log.has("BREAK received"));
    EXPECT_EQ(server.sim.requests().size(), 1u);
}

TEST_F(XferConnect, NegativeRetryAlsoRetriesRefusals) {
    SimXferServer server(withFaults({{SimXferFault::kRefuse, 6}, {SimXferFault::kRefuse, 8}, {}}));
    const int sd = connect(server.port(), -1);
    ASSERT_GT(sd, 0);
    netCloseSocket(sd);
    EXPECT_EQ(server.sim.requests().size(), 3u);
}

TEST_F(XferConnect, ReceiveTimeOutIsRetried) {
    SimXferServer server(withFaults({{SimXferFault::kStall, 0}}));
    params.recvTimeoutMs = 200;
    const int sd = connect(server.port(), 1);
    ASSERT_GT(sd, 0);
    netCloseSocket(sd);
    EXPECT_TRUE(log.has("Xfer_Connect2: xfer_RecvCnf failed: connection timed out"));
    EXPECT_EQ(server.sim.requests().size(), 2u);
}

TEST_F(XferConnect, ReceiveTimeOutWithoutRetryFails) {
    SimXferServer server(withFaults({{SimXferFault::kStall, 0}}));
    params.recvTimeoutMs = 200;
    EXPECT_EQ(connect(server.port(), 0), -1);
    EXPECT_EQ(xferErrno, XFER_ETIMEDOUT);
}

TEST_F(XferConnect, RefusedConnectionsAreRetriedOnTheSchedule) {
    XferParams defaults; // the real schedule, observed instead of slept
    std::atomic<int> stop{0};
    std::vector<int> waits;
    defaults.stop = &stop;
    defaults.sleeper = [&](int ms) {
        waits.push_back(ms);
        if (waits.size() == 9) {
            stop = 1;
        }
    };
    EXPECT_EQ(Xfer_Connect2("127.0.0.1", closedPort(), request.get(), cnf.get(), 1, &defaults), -1);
    EXPECT_EQ(xferErrno, XFER_ECANCELED);
    EXPECT_THAT(waits, ElementsAre(0, 30000, 60000, 90000, 0, 30000, 60000, 90000, 0));
}

TEST_F(XferConnect, RefusedConnectionWithoutRetryFailsAtOnce) {
    int attempts = 0;
    params.sleeper = [&](int) { ++attempts; };
    EXPECT_EQ(connect(closedPort(), 0), -1);
    EXPECT_EQ(xferErrno, XFER_ENOPEER);
    EXPECT_EQ(attempts, 1);
}

TEST_F(XferConnect, RequestSettingsAreFixedBeforeSending) {
    SimXferServer server;
    request->sndbuf = 32768;
    request->rcvbuf = -5;
    const int sd = connect(server.port(), 0);
    ASSERT_GT(sd, 0);
    netCloseSocket(sd);
    const nrtssim::SimXferRequest got = server.sim.requests().at(0);
    EXPECT_EQ(got.timeout, 30);
    EXPECT_EQ(got.sndbuf, 32768);
    EXPECT_EQ(got.rcvbuf, 16384);
}

TEST_F(XferConnect, MessageLongerThanTheBufferIsRefused) {
    SimXferServer server(withFaults({{SimXferFault::kOversize, XFER_BUFLEN + 1}}));
    EXPECT_EQ(connect(server.port(), 1), -1);
    EXPECT_EQ(xferErrno, XFER_ETOOBIG);
    EXPECT_TRUE(log.has("xfer_RecvMsg: incoming message too big (msglen=722965, maxlen=722964)"));
    EXPECT_EQ(server.sim.requests().size(), 1u);
}

TEST_F(XferConnect, ServerClosingWithoutAnswerIsNoConnection) {
    SimXferServer server(withFaults({{SimXferFault::kClose, 0}}));
    EXPECT_EQ(connect(server.port(), 1), -1);
    EXPECT_EQ(xferErrno, XFER_ECONNECT);
}

TEST_F(XferConnect, UnresolvableHostFails) {
    EXPECT_EQ(Xfer_Connect2("", 1, request.get(), cnf.get(), 1, &params), -1);
    EXPECT_EQ(xferErrno, XFER_EHOST);
    EXPECT_EQ(Xfer_Connect2(nullptr, 1, request.get(), cnf.get(), 1, &params), -1);
    EXPECT_EQ(xferErrno, XFER_EHOST);
}

TEST_F(XferConnect, RequestForUnknownChannelsIsRefusedByTheServer) {
    SimXferServer server;
    auto req = waveformRequest({{"NONE", {"BHZ"}}, {"PAR1", {"XYZ"}}}, kT0, kT0 + 10);
    EXPECT_EQ(connect(server.port(), 1, req.get()), -1);
    EXPECT_EQ(xferErrno, XFER_ENODATA);
}

TEST_F(XferConnect, TooSmallBufferIsRefusedBeforeReading) {
    uint8_t buf[3];
    int len = 0;
    EXPECT_EQ(xfer_RecvMsg(-1, buf, 3, &len), -1);
    EXPECT_EQ(xferErrno, XFER_ELIMIT);
    EXPECT_TRUE(log.has("xfer_RecvMsg: message buffer too small (3 < 4)"));
}

// Stop takes effect within the poll interval, both while waiting between attempts and while
// waiting for a server that does not answer.
class XferStop : public XferConnect {
protected:
    int64_t timedConnect(int port) {
        XferParams slow; // 30 s delays and a 120 s receive time-out
        slow.stop = &stop;
        std::thread stopper([this] {
            sleepMsec(100);
            stop = 1;
        });
        const int64_t start = utilMonotonicMsec();
        EXPECT_EQ(Xfer_Connect2("127.0.0.1", port, request.get(), cnf.get(), 1, &slow), -1);
        const int64_t elapsed = utilMonotonicMsec() - start;
        stopper.join();
        EXPECT_EQ(xferErrno, XFER_ECANCELED);
        EXPECT_STREQ(Xfer_ErrStr(), "request cancelled");
        return elapsed;
    }
    std::atomic<int> stop{0};
};

TEST_F(XferStop, EndsTheRetries) {
    EXPECT_LT(timedConnect(closedPort()), 1000);
}

TEST_F(XferStop, EndsTheWaitForAnAnswer) {
    SimXferServer server(withFaults({{SimXferFault::kStall, 0}}));
    EXPECT_LT(timedConnect(server.port()), 1000);
}

// Breaks during a waveform transfer.
class XferBreaks : public XferConnect {
protected:
    // Receives until Xfer_RecvWav stops returning packets; returns its last result.
    int receiveAll(nrtssim::SimXferOptions options, int* packets) {
        SimXferServer server(std::move(options));
        auto req = waveformRequest({{"PAR1", {"LHZ"}}}, kT0, kT0 + 99); // 100 samples
        const int sd = connect(server.port(), 1, req.get());
        EXPECT_GT(sd, 0);
        auto pkt = make<XferPacket>();
        int r = 0;
        *packets = 0;
        while ((r = Xfer_RecvWav(sd, cnf.get(), pkt.get(), &params)) == 0) {
            ++*packets;
        }
        netCloseSocket(sd);
        return r;
    }
    static nrtssim::SimXferOptions tenPerPacket() {
        nrtssim::SimXferOptions o;
        o.samplesPerPacket = 10;
        return o;
    }
};

TEST_F(XferBreaks, HeartbeatsAreSkippedAndEndOfDataEndsWithCodeZero) {
    nrtssim::SimXferOptions o = tenPerPacket();
    o.heartbeatEvery = 3;
    int packets = 0;
    xferErrno = 5;
    EXPECT_EQ(receiveAll(o, &packets), 1);
    EXPECT_EQ(packets, 10);
    EXPECT_EQ(xferErrno, 0);
    const std::vector<std::string> lines = log.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "HEARTBEAT received"), 3);
}

TEST_F(XferBreaks, ErrorCodeEndsTheTransfer) {
    nrtssim::SimXferOptions o = tenPerPacket();
    o.endCode = XFER_EBUSY;
    int packets = 0;
    EXPECT_EQ(receiveAll(o, &packets), -1);
    EXPECT_EQ(packets, 10);
    EXPECT_EQ(xferErrno, XFER_EBUSY);
}

TEST_F(XferBreaks, DroppedConnectionIsNoConnection) {
    nrtssim::SimXferOptions o = tenPerPacket();
    o.faults = {{SimXferFault::kDropAfter, 4}};
    int packets = 0;
    EXPECT_EQ(receiveAll(o, &packets), -1);
    EXPECT_EQ(packets, 4);
    EXPECT_EQ(xferErrno, XFER_ECONNECT);
}

TEST_F(XferBreaks, BadPacketFailsTheReceive) {
    nrtssim::SimXferOptions o = tenPerPacket();
    o.mutate = [](int index, nrtssim::XferBytes& body) {
        if (index == 2) {
            body[17] = 2; // low byte of comp: 2
        }
    };
    int packets = 0;
    EXPECT_EQ(receiveAll(o, &packets), -1);
    EXPECT_EQ(packets, 2);
    EXPECT_EQ(xferErrno, XFER_EINVAL);
}

} // namespace
