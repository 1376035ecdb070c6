// Connecting, the retry schedule, refusals, time-outs, breaks and cancellation, against the
// simulated server over loopback.
#include "XferTestSupport.h"

#include "tests/support/SocketOptions.h"

#include <gmock/gmock.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <thread>

namespace {

using namespace xfertest;
using nrtssim::SimXferFault;
using ::testing::ElementsAre;

// Drives the XFER client through real connections to a simulated server on loopback and checks the
// return value, xferErrno, the log and the number of requests the server saw. The XferConnect
// fixture holds the request, configuration, parameters and log capture; a test changes a parameter
// or queues faults, then calls connect, which returns a socket the test must close, or -1.
// XferStop cancels a waiting call from a second thread. XferEnd goes on to Xfer_RecvWav and reads
// packets until the result is no longer 0.
constexpr double kT0 = 1609459200.0; // where the synthetic data begin

// The server uses up one fault per request, in order. An empty fault, or the end of the list,
// means a normal answer, so a single fault followed by a retry ends in success.
nrtssim::SimXferOptions withFaults(std::vector<SimXferFault> faults) {
    nrtssim::SimXferOptions o;
    o.faults = std::move(faults);
    // Much longer than the 200 ms receive time-out the stall tests set, so the client gives up
    // first.
    o.stallMs = 5000;
    return o;
}

class XferConnect : public ::testing::Test {
protected:
    // Without a request of its own a test sends the fixture's configuration request. The
    // parameters go by pointer, so changes made before the call take effect. Inside the fixture
    // this name hides the socket function connect.
    int connect(int port, int retry, XferRequest* req = nullptr) {
        if (req == nullptr) {
            req = request.get();
        }
        return Xfer_Connect2("127.0.0.1", port, req, cnf.get(), retry, &params);
    }
    XferParams params = fastXferParams();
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
    EXPECT_THAT(log.messages(),
                ElementsAre("sending request", "waiting for acknowledgment", "request accepted"));
}

// A refusal is an answer, so retry 1 does not repeat it: the server sees one request. The refusal
// code 6 comes back as XFER_EBUSY.
TEST_F(XferConnect, ServerBusyFailsWithoutRetry) {
    SimXferServer server(withFaults({{SimXferFault::kRefuse, 6}}));
    EXPECT_EQ(connect(server.port(), 1), -1);
    EXPECT_EQ(xferErrno, XFER_EBUSY);
    EXPECT_STREQ(Xfer_ErrStr(), "server busy");
    EXPECT_TRUE(log.has("Xfer_Connect2: xfer_RecvCnf failed: server busy"));
    EXPECT_TRUE(log.has("BREAK received"));
    EXPECT_EQ(server.sim.requests().size(), 1u);
}

// Two refusals with different codes are both retried, and the empty third fault lets the third
// request through.
TEST_F(XferConnect, NegativeRetryAlsoRetriesRefusals) {
    SimXferServer server(withFaults({{SimXferFault::kRefuse, 6}, {SimXferFault::kRefuse, 8}, {}}));
    const int sd = connect(server.port(), -1);
    ASSERT_GT(sd, 0);
    netCloseSocket(sd);
    EXPECT_EQ(server.sim.requests().size(), 3u);
}

// The first request stalls past the time-out; the second finds no fault left and succeeds, which
// makes two requests.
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
    // Takes the place of the real sleep and is called before each attempt, the first one included,
    // with a wait of 0. Setting stop in the ninth call is what ends the retries, hence
    // XFER_ECANCELED.
    defaults.sleeper = [&](int ms) {
        waits.push_back(ms);
        if (waits.size() == 9) {
            stop = 1;
        }
    };
    EXPECT_EQ(Xfer_Connect2("127.0.0.1", closedPort(), request.get(), cnf.get(), 1, &defaults), -1);
    EXPECT_EQ(xferErrno, XFER_ECANCELED);
    // Two full rounds of four waits and the start of a third, which shows that the schedule begins
    // again at 0 after 90 s.
    EXPECT_THAT(waits, ElementsAre(0, 30000, 60000, 90000, 0, 30000, 60000, 90000, 0));
}

TEST_F(XferConnect, RefusedConnectionWithoutRetryFailsAtOnce) {
    int attempts = 0;
    // The wait before the first attempt is requested even without retries, so counting the calls
    // counts the attempts.
    params.sleeper = [&](int) { ++attempts; };
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(connect(closedPort(), 0), -1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the client writes only to its log";
    EXPECT_EQ(xferErrno, XFER_ENOPEER);
    EXPECT_EQ(attempts, 1);
    EXPECT_TRUE(log.has("connect: Connection refused"));
}

TEST_F(XferConnect, RequestSettingsAreFixedBeforeSending) {
    SimXferServer server;
    request->sndbuf = 32768;
    request->rcvbuf = -5;
    const int sd = connect(server.port(), 0);
    ASSERT_GT(sd, 0);
    netCloseSocket(sd);
    const nrtssim::SimXferRequest got = server.sim.requests().at(0);
    // configRequest asked for 60, and the client sends 30. A positive buffer size is passed on as
    // it is, while -5 is replaced by 16384.
    EXPECT_EQ(got.timeout, 30);
    EXPECT_EQ(got.sndbuf, 32768);
    EXPECT_EQ(got.rcvbuf, 16384);
}

// The request goes out at once, and the socket receives into the caller's buffer when one is
// given, else into the system's own, which grows with the transfer: the 16384 the request names
// for the server, set on the socket, would hold every waveform to a few tens of KiB per round trip.
TEST_F(XferConnect, SocketSendsAtOnceAndReceivesIntoTheCallersOrTheSystemsBuffer) {
    using testsupport::freshReceiveBuffer;
    using testsupport::socketOption;
    SimXferServer server;
    // The expected sizes are taken from a fresh socket because the system may report another
    // number than was set; Linux reports twice the value. With rcvbuf 0 there is no upper bound,
    // since the system may enlarge its own buffer.
    const struct {
        int32_t rcvbuf;
        int atLeast, atMost;
    } cases[] = {{0, freshReceiveBuffer(0), INT32_MAX},
                 {65536, freshReceiveBuffer(65536), freshReceiveBuffer(65536)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rcvbuf);
        request->rcvbuf = c.rcvbuf;
        const int sd = connect(server.port(), 0);
        ASSERT_GT(sd, 0);
        // TCP_NODELAY keeps the system from holding back a small request while earlier data is
        // unacknowledged.
        EXPECT_NE(socketOption(sd, IPPROTO_TCP, TCP_NODELAY), 0);
        EXPECT_GE(socketOption(sd, SOL_SOCKET, SO_RCVBUF), c.atLeast);
        EXPECT_LE(socketOption(sd, SOL_SOCKET, SO_RCVBUF), c.atMost);
        netCloseSocket(sd);
    }
    EXPECT_EQ(server.sim.requests().at(0).rcvbuf, 16384) << "the server is still told 16384";
}

// One byte over the limit, 722965 against 722964, is enough. The error is not retried: the server
// sees one request.
TEST_F(XferConnect, MessageLongerThanTheBufferIsRefused) {
    SimXferServer server(withFaults({{SimXferFault::kOversize, XFER_BUFLEN + 1}}));
    EXPECT_EQ(connect(server.port(), 1), -1);
    EXPECT_EQ(xferErrno, XFER_ETOOBIG);
    EXPECT_TRUE(log.has("xfer_RecvMsg: incoming message too big (msglen=722965, maxlen=722964)"));
    EXPECT_EQ(server.sim.requests().size(), 1u);
}

// A length field is a signed long: a negative one frames nothing, and is named as such.
TEST_F(XferConnect, NegativeMessageLengthIsAnInvalidLength) {
    SimXferServer server(withFaults({{SimXferFault::kOversize, -16}}));
    EXPECT_EQ(connect(server.port(), 1), -1);
    EXPECT_EQ(xferErrno, XFER_EMSGLEN);
    EXPECT_STREQ(Xfer_ErrStr(), "invalid message length");
    EXPECT_TRUE(log.has("xfer_RecvMsg: invalid message length -16"));
    EXPECT_EQ(server.sim.requests().size(), 1u) << "no retry: the server answered";
}

// A second attempt would meet no fault and succeed, so the failure also shows that a closed
// connection is not retried with retry 1.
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
    // Nothing in the request can be served: one station is unknown, the other is known but has no
    // such channel.
    auto req = waveformRequest({{"NONE", {"BHZ"}}, {"PAR1", {"XYZ"}}}, kT0, kT0 + 10);
    EXPECT_EQ(connect(server.port(), 1, req.get()), -1);
    EXPECT_EQ(xferErrno, XFER_ENODATA);
}

TEST_F(XferConnect, TooSmallBufferIsRefusedBeforeReading) {
    uint8_t buf[3];
    int len = 0;
    // The socket is invalid, so XFER_ELIMIT can be reported only if the buffer size is checked
    // before anything is read.
    EXPECT_EQ(xfer_RecvMsg(-1, buf, 3, &len), -1);
    EXPECT_EQ(xferErrno, XFER_ELIMIT);
    EXPECT_TRUE(log.has("xfer_RecvMsg: message buffer too small (3 < 4)"));
}

// Stop ends the wait between attempts and the wait for a server that does not answer, long
// before either would end by itself (a wait of 30 s before the second attempt, a receive
// time-out of 120 s).
class XferStop : public XferConnect {
protected:
    // Runs a connection with the default delays while a second thread raises stop after 100 ms,
    // and returns how many milliseconds the call took.
    int64_t stoppedConnect(int port) {
        XferParams slow; // the real delays and time-outs
        slow.stop = &stop;
        std::thread stopper([this] {
            sleepMsec(100);
            stop = 1;
        });
        const int64_t start = utilMonotonicMsec();
        // EXPECT and not ASSERT: leaving before the join would destroy a running thread object,
        // which terminates the program.
        EXPECT_EQ(Xfer_Connect2("127.0.0.1", port, request.get(), cnf.get(), 1, &slow), -1);
        const int64_t elapsed = utilMonotonicMsec() - start;
        stopper.join();
        EXPECT_EQ(xferErrno, XFER_ECANCELED);
        EXPECT_STREQ(Xfer_ErrStr(), "request cancelled");
        return elapsed;
    }
    // Atomic because the stopper thread writes it while the client reads it.
    std::atomic<int> stop{0};
};

// Only a hang is timed: the stop is seen every 100 ms, the shortest wait it cuts is 30 s.
constexpr int64_t kHang = 15000;

TEST_F(XferStop, EndsTheRetries) {
    EXPECT_LT(stoppedConnect(closedPort()), kHang);
}

// The stop comes after 100 ms, well within the 5000 ms stall, so it finds the client waiting for
// the answer.
TEST_F(XferStop, EndsTheWaitForAnAnswer) {
    SimXferServer server(withFaults({{SimXferFault::kStall, 0}}));
    EXPECT_LT(stoppedConnect(server.port()), kHang);
}

// How a waveform transfer of 100 samples in packets of 10 ends.
struct EndCase {
    // Used directly as the test name, so letters, digits and underscores only.
    const char* what;
    // Packets between two heartbeats; 0 sends none.
    int heartbeatEvery;
    int endCode;
    SimXferFault fault;
    int badPacket; // index of a packet sent with body[badByte] = badValue, or -1
    int badByte;
    uint8_t badValue;
    // What the last Xfer_RecvWav returned: 1 at the end of the data, -1 on failure.
    int result;
    int packets;
    // The value of xferErrno after the last call, 0 for a normal end.
    int code;
    int heartbeats;
};

class XferEnd : public XferConnect, public ::testing::WithParamInterface<EndCase> {};

TEST_P(XferEnd, TransferEndsAsTheServerSays) {
    const EndCase& c = GetParam();
    nrtssim::SimXferOptions o;
    o.samplesPerPacket = 10;
    o.heartbeatEvery = c.heartbeatEvery;
    o.endCode = c.endCode;
    o.faults = {c.fault};
    // Changes the body the server is about to send, so the client meets a well-framed message with
    // one wrong byte.
    o.mutate = [&c](int index, nrtssim::XferBytes& body) {
        if (index == c.badPacket) {
            body[size_t(c.badByte)] = c.badValue;
        }
    };
    SimXferServer server(o);
    // Both ends count: 0 to 99 s holds 100 samples, or 10 packets of 10.
    auto req = waveformRequest({{"PAR1", {"LHZ"}}}, kT0, kT0 + 99);
    const int sd = connect(server.port(), 1, req.get());
    ASSERT_GT(sd, 0);
    auto pkt = make<XferPacket>();
    int r = 0;
    int packets = 0;
    // Starts from a code no case expects, so the 0 of a normal end must have been written by the
    // client.
    xferErrno = XFER_EFAULT;
    // Heartbeats and skipped records are dealt with inside the call and never counted as packets.
    while ((r = Xfer_RecvWav(sd, cnf.get(), pkt.get(), &params)) == 0) {
        ++packets;
    }
    netCloseSocket(sd);
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(packets, c.packets);
    EXPECT_EQ(xferErrno, c.code);
    const std::vector<std::string> lines = log.messages();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "HEARTBEAT received"), c.heartbeats);
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "Xfer_RecvWav: waveform record skipped: illegal data received"),
              c.badPacket >= 0 ? 1 : 0);
}

// A heartbeat after every third of 10 packets makes 3. The cases with a bad packet spoil one byte
// each and lose just that record: 9 packets arrive and the transfer still ends with 1 and code 0.
// A connection dropped after 4 packets delivers those 4 and then fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, XferEnd,
    ::testing::Values(
        EndCase{"endOfDataAfterHeartbeats", 3, 1, {}, -1, 0, 0, 1, 10, 0, 3},
        EndCase{"serverBusy", 0, XFER_EBUSY, {}, -1, 0, 0, -1, 10, XFER_EBUSY, 0},
        EndCase{"dropped", 0, 1, {SimXferFault::kDropAfter, 4}, -1, 0, 0, -1, 4, XFER_ECONNECT, 0},
        // A record refused while the message framing holds is skipped; the rest still comes.
        EndCase{"unknownCompressionSkipped", 0, 1, {}, 2, 17, 2, 1, 9, 0, 0},
        EndCase{"stationOutsideConfigSkipped", 0, 1, {}, 5, 3, 99, 1, 9, 0, 0},
        EndCase{"channelOutsideConfigSkipped", 0, 1, {}, 0, 5, 99, 1, 9, 0, 0}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
