// Clients that break the rules: each is answered or dropped within the server's bounds, with
// the reason logged, and a client that keeps them is served all the while. And 200 clients at
// once, each getting every packet.
#include "tests/seedlink/SlServerFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using testsupport::SeedLinkTestClient;
using testsupport::SlReceived;

// One way of misbehaving: the server's bounds for it, what the client does, and how it must end.
struct HostileCase {
    // Becomes part of the test's name, so it may hold only letters and digits.
    const char* name;
    // Changes the parameters before the server starts; an empty body keeps the defaults.
    std::function<void(SlServerParams*)> bounds;
    // What the client does; the fixture appends records when it asks, and says whether the
    // server has dropped a client since.
    std::function<void(SeedLinkTestClient&, const std::function<bool(size_t)>& append)> act;
    // Whether the server must close the connection. The log is searched for the reason only in
    // that case.
    bool dropped;
    const char* logged; // part of the log line that says why ("" when none)
};

// Takes a client through the handshake for station PAR1 into streaming. END goes out with send,
// not command, because no reply line to it is awaited.
void stream(SeedLinkTestClient& c) {
    EXPECT_EQ(c.command("STATION PAR1 XX"), "OK");
    EXPECT_EQ(c.command("DATA"), "OK");
    ASSERT_TRUE(c.send("END"));
}

const HostileCase kCases[] = {
    {"EndlessLine", [](SlServerParams*) {},
     [](SeedLinkTestClient& c, const std::function<bool(size_t)>&) {
         // 64 KiB without a line end: the server has to give up at its bound instead of waiting
         // for the rest.
         c.sendRaw(std::string(64 * 1024, 'A'));
     },
     true, "a line longer than 255 characters"},
    {"UnknownCommands", [](SlServerParams*) {},
     [](SeedLinkTestClient& c, const std::function<bool(size_t)>&) {
         std::string lines;
         for (int i = 0; i < 2000; ++i)
             lines += "NOSUCH " + std::to_string(i) + "\r\n";
         // The 2000 lines go out before a reply is read, so the server has to hold or send their
         // answers meanwhile, one ERROR for each line and without dropping the client.
         ASSERT_TRUE(c.sendRaw(lines));
         for (int i = 0; i < 2000; ++i) {
             std::string reply;
             ASSERT_TRUE(c.readLine(&reply));
             ASSERT_EQ(reply, "ERROR");
         }
         std::string first, second;
         // HELLO is answered with two lines; both are read, and the first shows that the replies
         // are still in step with the commands.
         ASSERT_TRUE(c.send("HELLO") && c.readLine(&first) && c.readLine(&second));
         EXPECT_EQ(first.compare(0, 13, "SeedLink v3.1"), 0);
     },
     false, ""},
    {"SelectorOf10000Characters", [](SlServerParams*) {},
     [](SeedLinkTestClient& c, const std::function<bool(size_t)>&) {
         EXPECT_EQ(c.command("STATION PAR1 XX"), "OK");
         // The result is left unchecked, because the server may close the connection while the
         // line is still being sent.
         c.send("SELECT " + std::string(10000, 'Z'));
     },
     true, "a line longer than"},
    {"SelectorOf10000CharactersWithinALargeBound",
     [](SlServerParams* p) { p->maxLineLength = 20000; },
     [](SeedLinkTestClient& c, const std::function<bool(size_t)>&) {
         EXPECT_EQ(c.command("CAPABILITIES EXTREPLY"), "OK");
         EXPECT_EQ(c.command("STATION PAR1 XX"), "OK");
         // With its verb the line has 10007 characters, within the bound of 20000, so here it
         // reaches the parser and fails there, not in the line reader.
         const std::string reply = c.command("SELECT " + std::string(10000, 'Z'));
         // With EXTREPLY on, the reason follows ERROR and a CR in the same reply, and must be
         // short.
         EXPECT_EQ(reply.compare(0, 6, "ERROR\r"), 0);
         EXPECT_LT(reply.size(), 100u);
         // A refused selector leaves the handshake open for a proper one.
         EXPECT_EQ(c.command("SELECT BHZ"), "OK");
     },
     false, ""},
    {"NeverReads",
     [](SlServerParams* p) {
         // The small queue and send buffer fill soon, so that the client falls more than 40
         // packets behind after a moderate number of records.
         p->maxBacklogPackets = 40;
         p->refillBytes = 8 * 1024;
         p->sendBufferBytes = 4096;
     },
     [](SeedLinkTestClient& c, const std::function<bool(size_t)>& append) {
         stream(c);
         // Never read: the queue, the system's socket buffers (whatever they take), then the
         // backlog bound.
         for (int chunk = 0; chunk < 1000 && !append(50); ++chunk) {
         }
     },
     true, "packets behind (bound 40)"},
    {"SendsCommandsAndNeverReadsTheReplies",
     [](SlServerParams* p) {
         p->refillBytes = 8 * 1024;
         // 16384 bytes, the bound named in the log line expected below.
         p->maxQueueBytes = 16 * 1024;
         p->sendBufferBytes = 4096;
     },
     [](SeedLinkTestClient& c, const std::function<bool(size_t)>&) {
         // Until the server has had enough (at most 64 MiB: what the system's buffers take
         // of the replies varies, the bound behind them does not).
         std::string lines;
         // The line has 8 bytes, so a chunk is 64 KiB, and 1024 chunks make the 64 MiB. The loop
         // ends earlier once sending fails.
         for (int i = 0; i < 8192; ++i)
             lines += "NOSUCH\r\n";
         for (int chunk = 0; chunk < 1024 && c.sendRaw(lines); ++chunk) {
         }
     },
     true, "bytes of replies not read (bound 16384)"},
    {"SilentInTheHandshake", [](SlServerParams* p) { p->handshakeTimeoutMs = 100; },
     [](SeedLinkTestClient&, const std::function<bool(size_t)>&) {}, true,
     "silent in the handshake for 100 ms"},
    {"TooManyStations", [](SlServerParams* p) { p->maxStationsPerClient = 1; },
     [](SeedLinkTestClient& c, const std::function<bool(size_t)>&) {
         // The pattern brings more stations than the one allowed and is refused; that refusal does
         // not use up the place, so PAR1 is still accepted.
         EXPECT_EQ(c.command("STATION PAR? XX"), "ERROR");
         EXPECT_EQ(c.command("STATION PAR1 XX"), "OK");
     },
     false, ""},
};

class SlHostile : public SlServerFixture, public ::testing::WithParamInterface<HostileCase> {
protected:
    // A client that keeps the rules gets the next three packets of PAR1.BHZ.
    void expectServed() {
        SeedLinkTestClient good;
        ASSERT_TRUE(good.connect(port()));
        EXPECT_EQ(good.command("STATION PAR1 XX"), "OK");
        EXPECT_EQ(good.command("SELECT BHZ"), "OK");
        EXPECT_EQ(good.command("DATA"), "OK");
        ASSERT_TRUE(good.send("END"));
        std::string xml;
        // INFO is answered after the commands sent before it, so once the reply is here the server
        // has handled END. Records appended earlier than that could pass this client by, since
        // DATA without a number starts with the next packet to come.
        ASSERT_TRUE(good.info("ID", &xml));
        const auto records = append("BHZ", 3);
        const auto got = readData(good, 3);
        // Stops here on a short read, as the loop below indexes three packets.
        ASSERT_EQ(got.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(got[i].record, records[i].bytes);
    }
};

// Runs the misbehaving client first and checks its fate, then has a second client served by the
// same server, which must have kept working in either outcome.
TEST_P(SlHostile, IsAnsweredOrDroppedAndOthersAreServed) {
    const HostileCase& c = GetParam();
    SlServerParams params;
    c.bounds(&params);
    start(params);
    SeedLinkTestClient hostile(5000);
    ASSERT_TRUE(hostile.connect(port(), 4096));
    // Appends to the stream and then reads the server's count of drops, so that a case can stop as
    // soon as the server has acted.
    c.act(hostile, [this](size_t n) {
        append("BHZ", n);
        return slServerStats(server_).dropped > 0;
    });
    if (c.dropped) {
        EXPECT_TRUE(hostile.closedByServer());
        // Exactly one line: the reason is logged once, not again for further input of the same
        // client.
        EXPECT_EQ(log_.count(c.logged), 1) << c.logged;
        EXPECT_EQ(slServerStats(server_).dropped, 1u);
    } else {
        EXPECT_EQ(slServerStats(server_).dropped, 0u);
    }
    expectServed();
}

INSTANTIATE_TEST_SUITE_P(Clients, SlHostile, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SlServerFixture, ServesTwoHundredClientsAtOnce) {
    start();
    constexpr size_t kClients = 200;
    std::vector<std::unique_ptr<SeedLinkTestClient>> clients;
    for (size_t i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<SeedLinkTestClient>());
        SeedLinkTestClient& c = *clients.back();
        ASSERT_TRUE(c.connect(port()));
        // Half the clients name the station and half use a pattern, and both kinds must get the
        // same packets of PAR1.
        ASSERT_EQ(c.command(i % 2 == 0 ? "STATION PAR1 XX" : "STATION PAR? XX"), "OK");
        ASSERT_EQ(c.command("DATA"), "OK");
        ASSERT_TRUE(c.send("END"));
    }
    for (auto& c : clients) {
        std::string xml;
        // A round trip with each client before the append, so that none of the 200 is still in its
        // handshake when the first record comes.
        ASSERT_TRUE(c->info("ID", &xml));
    }
    EXPECT_EQ(slServerStats(server_).clients, kClients);
    const auto records = append("BHZ", 20);
    // The clients are read one after another, so the packets of the later ones have to wait for
    // them without loss.
    for (auto& c : clients) {
        const auto got = readData(*c, 20);
        ASSERT_EQ(got.size(), 20u);
        for (size_t k = 0; k < 20; ++k) {
            ASSERT_EQ(got[k].record, records[k].bytes);
            // The ring is new and numbers packets per station, so these run from 0 to 19.
            ASSERT_EQ(got[k].seq, k);
        }
    }
    // 200 times 20 packets, 4000; the INFO replies sent before are not counted.
    EXPECT_EQ(slServerStats(server_).packetsSent, kClients * 20);
}

} // namespace
