// Socket helpers over the loopback interface.
#include "tests/support/ClosedPort.h"
#include "util/util.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

TEST(NetTest, ClosingNoSocketReturnsMinusOne) {
    EXPECT_TRUE(netStartup());
    EXPECT_EQ(netCloseSocket(-1), -1);
    EXPECT_EQ(netResetSocket(-1), -1);
}

struct ResolveCase {
    const char* host;
    in_addr_t address; // host order
};

TEST(NetTest, ResolvesNamesAndDottedAddresses) {
    // A null host stands for any local address, as a listener wants it.
    const ResolveCase cases[] = {{nullptr, INADDR_ANY},
                                 {"127.0.0.1", INADDR_LOOPBACK},
                                 {"localhost", INADDR_LOOPBACK},
                                 {"10.1.2.3", 0x0A010203}};
    for (const ResolveCase& c : cases) {
        struct sockaddr_in addr;
        // Filled with ones, so that a field the function forgets to set does not pass as zero.
        std::memset(&addr, 0xFF, sizeof addr);
        ASSERT_TRUE(netResolveAddress(&addr, 39136, c.host)) << (c.host ? c.host : "null");
        EXPECT_EQ(addr.sin_family, AF_INET);
        EXPECT_EQ(ntohs(addr.sin_port), 39136);
        EXPECT_EQ(ntohl(addr.sin_addr.s_addr), c.address);
    }
    struct sockaddr_in addr {};
    errno = 0;
    // The .invalid domain is reserved and does not resolve, so this fails with or without a
    // network.
    EXPECT_FALSE(netResolveAddress(&addr, 1, "no-such-host.invalid"));
    EXPECT_EQ(errno, NET_ENOHOST);
    EXPECT_STREQ(utilErrorText(errno), "host name cannot be resolved");
    EXPECT_FALSE(netIsTransientError(errno)) << "a name that does not resolve is not retried";
    // A port has 16 bits: cut down to them, 70000 would quietly become 4464.
    EXPECT_FALSE(netResolveAddress(&addr, 70000, nullptr));
}

// A listening socket on a free loopback port and one connected client.
class LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 lets the system choose a free port, so tests running at the same time do not
        // collide.
        listener = netListen(nullptr, 0, &port);
        ASSERT_GE(listener, 0) << utilErrorText(errno);
        ASSERT_GT(port, 0);
        EXPECT_EQ(netLocalPort(listener), port);
        client = netCreateSocket();
        ASSERT_GE(client, 0);
        EXPECT_EQ(netSetKeepAlive(client), 0);
        // The buffers are set before connecting, because TCP agrees on its window scaling during
        // the handshake.
        EXPECT_EQ(netSetSendBuffer(client, 16384), 0);
        EXPECT_EQ(netSetRecvBuffer(client, 16384), 0);
        struct sockaddr_in addr {};
        ASSERT_TRUE(netResolveAddress(&addr, port, "127.0.0.1"));
        // The system completes the handshake for a listening socket by itself, so one thread can
        // connect first and accept afterwards.
        ASSERT_EQ(netConnect(client, &addr), 0) << utilErrorText(errno);
        server = netAccept(listener, 2000);
        ASSERT_GE(server, 0) << utilErrorText(errno);
    }
    // googletest runs this even when SetUp stopped at a failed assertion. Sockets not yet opened
    // are still -1 then, for which netCloseSocket merely returns -1.
    void TearDown() override {
        netCloseSocket(client);
        netCloseSocket(server);
        netCloseSocket(listener);
    }
    int listener = -1;
    int client = -1;
    int server = -1;
    int port = 0;
};

TEST_F(LoopbackTest, NamesThePeer) {
    char buf[255];
    EXPECT_EQ(netPeerAddress(client, buf, 15), nullptr);
    EXPECT_EQ(errno, EINVAL);
    ASSERT_EQ(netPeerAddress(client, buf, 16), buf);
    EXPECT_STREQ(buf, "127.0.0.1");
    EXPECT_EQ(netPeerHostName(client, buf, 254), nullptr);
    ASSERT_EQ(netPeerHostName(server, buf, 255), buf);
    EXPECT_GT(std::strlen(buf), 0u);
    EXPECT_EQ(netPeerAddress(listener, buf, 16), nullptr) << "a listener has no peer";
}

TEST_F(LoopbackTest, TransfersBytesBothWays) {
    ASSERT_EQ(netWaitWritable(client, 1000), 1);
    ASSERT_EQ(netSend(client, "hello", 5), 5);
    ASSERT_EQ(netWaitReadable(server, 1000), 1);
    // Zeroed because the bytes arrive without a terminator; the zeros after "hello" end the
    // string.
    char buf[16] = {};
    ASSERT_EQ(netRecv(server, buf, sizeof buf), 5);
    EXPECT_STREQ(buf, "hello");
}

TEST_F(LoopbackTest, WaitTimesOut) {
    errno = 0;
    const int64_t start = utilMonotonicMsec();
    EXPECT_EQ(netWaitReadable(client, 30), 0);
    EXPECT_EQ(errno, ETIMEDOUT);
    // A little less than the 30 ms asked for, to allow for rounding to whole milliseconds.
    EXPECT_GE(utilMonotonicMsec() - start, 25);
    // A timeout looks different here: netAccept returns -1 where the waits return 0, both with
    // ETIMEDOUT.
    EXPECT_EQ(netAccept(listener, 20), -1);
    EXPECT_EQ(errno, ETIMEDOUT);
}

// The three results are kept apart: 1 for ready, 0 for timed out, -1 with ECANCELED for stopped. A
// freshly connected socket can be written at once, but has nothing to read because the server
// sends nothing.
TEST_F(LoopbackTest, WaitWithStopFlagEndsWhenTheFlagIsRaised) {
    std::atomic<int> stop{0};
    EXPECT_EQ(netWaitUnless(client, true, 1000, &stop, 10), 1);
    EXPECT_EQ(netWaitUnless(client, false, 30, &stop, 10), 0);
    EXPECT_EQ(errno, ETIMEDOUT);
    std::thread raiser([&stop] {
        sleepMsec(30);
        stop = 1;
    });
    const int64_t start = utilMonotonicMsec();
    EXPECT_EQ(netWaitUnless(client, false, 10000, &stop, 10), -1);
    EXPECT_EQ(errno, ECANCELED);
    // Far below the 10 seconds of the wait, yet loose enough for a busy machine.
    EXPECT_LT(utilMonotonicMsec() - start, 5000);
    raiser.join();
}

TEST_F(LoopbackTest, NonBlockingRecvWouldBlock) {
    ASSERT_EQ(netSetNonBlocking(client), 0);
    char buf[4];
    errno = 0;
    EXPECT_EQ(netRecv(client, buf, sizeof buf), -1);
    // POSIX allows the two codes to differ, so either is accepted.
    EXPECT_TRUE(errno == EWOULDBLOCK || errno == EAGAIN);
}

TEST_F(LoopbackTest, OrderlyCloseReadsAsEndOfFile) {
    // Closes only the sending direction; the client sees the end of the stream as readable with 0
    // bytes.
    ASSERT_EQ(netShutdown(server, NET_SHUT_WRITE), 0);
    ASSERT_EQ(netWaitReadable(client, 1000), 1);
    char buf[4];
    EXPECT_EQ(netRecv(client, buf, sizeof buf), 0);
    EXPECT_EQ(netShutdown(client, 7), -1);
}

TEST_F(LoopbackTest, ResetPeerGivesErrorsNotSignals) {
    // The result replaces the old descriptor, so TearDown does not close that number a second
    // time.
    server = netResetSocket(server);
    // A pending error also makes a socket readable; the receive below then reports it.
    ASSERT_EQ(netWaitReadable(client, 1000), 1);
    char buf[4];
    errno = 0;
    EXPECT_EQ(netRecv(client, buf, sizeof buf), -1);
    EXPECT_EQ(errno, ECONNRESET);
    // Writing to a dead connection must fail, not raise SIGPIPE.
    long rc = 0;
    // Stops at the first failure, so errno below belongs to that send.
    for (int i = 0; i < 3 && rc >= 0; ++i) {
        rc = netSend(client, "x", 1);
    }
    EXPECT_EQ(rc, -1);
    EXPECT_TRUE(errno == EPIPE || errno == ECONNRESET) << utilErrorText(errno);
}

TEST(NetTest, ConnectToClosedPortIsRefused) {
    struct sockaddr_in addr {};
    ASSERT_TRUE(netResolveAddress(&addr, testsupport::closedPort(), nullptr));
    // The null host above gave the any-address; the connection is aimed at loopback explicitly.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int sock = netCreateSocket();
    errno = 0;
    EXPECT_EQ(netConnect(sock, &addr), -1);
    EXPECT_EQ(errno, ECONNREFUSED);
    EXPECT_EQ(std::string(utilErrorText(ECONNREFUSED)), "Connection refused");
    netCloseSocket(sock);
}

TEST(ProcessTest, IdsAndSleep) {
    EXPECT_EQ(utilProcessId(), static_cast<long>(getpid()));
    unsigned long other = 0;
    // Joined within the statement, so `other` is written before it is compared.
    std::thread([&other] { other = utilThreadId(); }).join();
    EXPECT_NE(other, utilThreadId());
    const int64_t start = utilMonotonicMsec();
    sleepMsec(20);
    EXPECT_GE(utilMonotonicMsec() - start, 20);
    EXPECT_NEAR(utilCurrentTime(), static_cast<double>(time(nullptr)), 2.0);
}

TEST(ProcessTest, CancellableSleepEndsOnceTheFlagIsRaised) {
    std::atomic<int> stop{0};
    std::thread raiser([&stop] {
        sleepMsec(30);
        stop = 1;
    });
    const int64_t start = utilMonotonicMsec();
    errno = 0;
    EXPECT_FALSE(sleepMsecUnless(60000, &stop));
    EXPECT_EQ(errno, ECANCELED);
    // Half of the sleep asked for: slow machines pass, a sleep that ignores the flag does not.
    EXPECT_LT(utilMonotonicMsec() - start, 30000) << "slept through the stop";
    raiser.join();
}

// The hook only records, so a delay of 60000 ms costs no time. The flag is looked at before the
// hook and again after it: raised during the delay of 5, it turns that call false though the delay
// was recorded, and the 7 is not asked for at all.
TEST(ProcessTest, SleepHookStandsInForTheSleepAndTheFlagStillCounts) {
    std::atomic<int> stop{0};
    std::vector<unsigned long> asked;
    const SleepHook record = [&](unsigned long ms) { asked.push_back(ms); };
    EXPECT_TRUE(sleepMsecUnless(60000, &stop, record));
    EXPECT_FALSE(sleepMsecUnless(5, &stop, [&](unsigned long ms) {
        record(ms);
        stop = 1; // raised during the delay
    }));
    EXPECT_EQ(errno, ECANCELED);
    EXPECT_FALSE(sleepMsecUnless(7, &stop, record)); // raised before: no delay at all
    EXPECT_EQ(asked, (std::vector<unsigned long>{60000, 5}));
}

} // namespace
