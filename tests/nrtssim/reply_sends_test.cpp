// How the simulator writes its replies: each in one send, on a socket without Nagle's delay. A
// reply written in small pieces on a socket with it waits after its first piece for the
// client's delayed acknowledgment, some 40 ms on Linux, before the rest may leave.
#include "tests/nrtssim/RawIsiClient.h"
#include "tests/support/SimulatedServer.h"
#include "tests/support/SocketOptions.h"
#include "util/util.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>

#include <future>
#include <ostream>

namespace replysends {
namespace {

constexpr int kWaitMs = 10000;

size_t channelsOfCatalogue() {
    size_t n = 0;
    for (const nrtssim::SimStation& station : nrtssim::simCatalogue())
        n += station.channels.size();
    return n;
}

// The send calls the server made on its only connection, once the client has left.
int sendsOfOnlyConnection(testsupport::SimulatedServer& server) {
    EXPECT_TRUE(server.isi()->session().waitFinished(1, kWaitMs));
    EXPECT_EQ(server.isi()->session().connections(), 1);
    return server.isi()->session().connection(0).sends;
}

struct ListCase {
    const char* name;
    uint32_t request;
};

void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

class ListReply : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListReply, LeavesInOneSend) {
    testsupport::SimulatedServer server;
    server.startIsi();
    {
        nrtssimtest::RawIsiClient client(server.port());
        ASSERT_TRUE(client.ok());
        ASSERT_TRUE(client.send(GetParam().request));
        std::vector<nrtssimtest::RawFrame> frames;
        ASSERT_TRUE(client.readThrough(nrtssim::kIacpEnd, &frames));
        EXPECT_EQ(frames.size(), channelsOfCatalogue() + 1);
    }
    EXPECT_EQ(sendsOfOnlyConnection(server), 2) << "the handshake reply, then the whole list";
}

INSTANTIATE_TEST_SUITE_P(Lists, ListReply,
                         ::testing::Values(ListCase{"StateOfHealth", nrtssim::kIsiSohRequest},
                                           ListCase{"Configuration", nrtssim::kIsiCnfRequest}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataReply, AcknowledgesInOneSendAndSendsEachPacketInOne) {
    testsupport::SimulatedServer server;
    server.startIsi();
    size_t packets = 0;
    {
        nrtssimtest::RawIsiClient client(server.port());
        ASSERT_TRUE(client.ok());
        const double t0 = testsupport::simTime(60.0);
        ASSERT_TRUE(
            client.requestData(nrtssim::kIsiCompIda, {{{"PAR1", "BHZ", ""}, t0, t0 + 9.99},
                                                      {{"PAR2", "BHZ", "00"}, t0, t0 + 19.99}}));
        std::vector<nrtssimtest::RawFrame> acknowledgment;
        ASSERT_TRUE(client.readThrough(nrtssim::kIacpEnd, &acknowledgment));
        EXPECT_EQ(acknowledgment.size(), 6u); // format, compression, policy, two windows, END
        std::vector<nrtssimtest::RawFrame> data;
        ASSERT_TRUE(client.readThrough(nrtssim::kIacpAlert, &data));
        packets = data.size() - 1;
        EXPECT_EQ(packets, 4u);
    }
    EXPECT_EQ(sendsOfOnlyConnection(server), int(1 + 1 + packets + 1))
        << "the handshake reply, the acknowledgment, each packet, the closing alert";
}

// Both sides of nrts-sim serve through the same listener.
TEST(SimServerSocket, HandsEveryConnectionOverWithoutNaglesDelay) {
    std::promise<int> noDelay;
    nrtssim::SimServer server([&noDelay](int fd) {
        noDelay.set_value(testsupport::socketOption(fd, IPPROTO_TCP, TCP_NODELAY));
    });
    ASSERT_TRUE(server.start());
    const int fd = netCreateSocket();
    struct sockaddr_in addr {};
    ASSERT_TRUE(netResolveAddress(&addr, server.port(), "127.0.0.1"));
    ASSERT_EQ(netConnect(fd, &addr), 0);
    std::future<int> set = noDelay.get_future();
    ASSERT_EQ(set.wait_for(std::chrono::milliseconds(kWaitMs)), std::future_status::ready);
    EXPECT_NE(set.get(), 0);
    netCloseSocket(fd);
}

} // namespace
} // namespace replysends
