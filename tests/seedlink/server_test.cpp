// The SeedLink server against the tests' own client, in the handshakes of libslink (HELLO,
// CAPABILITIES EXTREPLY, BATCH, STATION/SELECT/DATA per station, END), ObsPy (HELLO, INFO
// CAPABILITIES, STATION/SELECT/DATA with replies) and slinktool (INFO STREAMS): every record the
// simulator's samples, sequence numbers without a break, and a client that comes back with
// DATA last+1 begin going on exactly, after a disconnect and after the server was restarted.
#include "seedlink/SlRingEntry.h"
#include "tests/seedlink/SlServerFixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::SeedLinkTestClient;
using testsupport::SlDecoded;
using testsupport::SlReceived;

// "YYYY,MM,DD,hh,mm,ss" of a record's start, as a client keeps it.
std::string beginOf(const SlReceived& packet) {
    SlDecoded d;
    EXPECT_TRUE(testsupport::slDecode(packet.record, &d));
    const std::string text = slTimeText(d.startUs); // YYYY/MM/DD hh:mm:ss.ffff
    // The fraction is dropped: 2024/02/29 23:59:59.1234 becomes 2024,02,29,23,59,59. The result
    // can therefore lie up to a second before the record's real start, and the server has to cope
    // with that when a client resumes.
    return text.substr(0, 4) + "," + text.substr(5, 2) + "," + text.substr(8, 2) + "," +
           text.substr(11, 2) + "," + text.substr(14, 2) + "," + text.substr(17, 2);
}

// The sequence numbers of packets of one stream count up by one.
void expectSequence(const std::vector<SlReceived>& packets, uint32_t first) {
    // The modulus lets a run cross the wrap: from FFFFFF the next packets are expected as 000000
    // and 000001.
    for (size_t i = 0; i < packets.size(); ++i)
        EXPECT_EQ(packets[i].seq, (first + i) % SL_SEQ_MODULUS) << "packet " << i;
}

class SlServerTest : public SlServerFixture {};

TEST_F(SlServerTest, AnswersHelloWithTheVersionAndCapabilities) {
    start();
    SeedLinkTestClient client;
    ASSERT_TRUE(client.connect(port()));
    ASSERT_TRUE(client.send("HELLO"));
    std::string first, second;
    // HELLO is answered with two lines. Both must be read here, or the second would be taken as
    // the reply to the next command.
    ASSERT_TRUE(client.readLine(&first));
    ASSERT_TRUE(client.readLine(&second));
    EXPECT_EQ(first, "SeedLink v3.1 (Parvane 1.0) :: SLPROTO:3.1 CAP EXTREPLY NSWILDCARD BATCH "
                     "WS:13");
    EXPECT_EQ(second, "Parvane tests");
    // Before EXTREPLY is agreed an error is the bare word; afterwards the reason follows a
    // carriage return within the same line.
    EXPECT_EQ(client.command("FOO"), "ERROR");
    EXPECT_EQ(client.command("CAPABILITIES EXTREPLY"), "OK");
    EXPECT_EQ(client.command("FOO"), "ERROR\runknown command");
    EXPECT_EQ(client.command("STATION NONE XX"), "ERROR\rno station matches NONE XX");
    ASSERT_TRUE(client.send("BYE"));
    EXPECT_TRUE(client.closedByServer());
}

TEST_F(SlServerTest, ServesLibslinksBatchHandshake) {
    start();
    // Twelve packets, numbered 0 to 11, are in the ring before the client connects.
    const auto held = append("BHZ", 12);
    SeedLinkTestClient client;
    ASSERT_TRUE(client.connect(port()));
    std::string line;
    ASSERT_TRUE(client.send("HELLO") && client.readLine(&line) && client.readLine(&line));
    EXPECT_EQ(client.command("CAPABILITIES EXTREPLY"), "OK");
    EXPECT_EQ(client.command("BATCH"), "OK");
    // The client had packet 4: it asks for 5 with the start of 4.
    SlDecoded fourth;
    ASSERT_TRUE(testsupport::slDecode(held[4].bytes, &fourth));
    SlReceived had;
    // beginOf reads only the record, so the other fields of this packet can stay unset.
    had.record = held[4].bytes;
    // After BATCH these commands are sent without waiting for an OK. Using command() here would
    // wait for replies that the handshake does not expect.
    ASSERT_TRUE(client.send("STATION PAR1 XX") && client.send("SELECT BHZ") &&
                client.send("DATA 000005 " + beginOf(had)) && client.send("STATION PAR2 XX") &&
                client.send("SELECT 10BHZ.D") && client.send("DATA") && client.send("END"));
    // INFO ID answers once END has been read: what is appended now is new to both stations.
    std::string xml;
    ASSERT_TRUE(client.info("ID", &xml));
    append("BHZ10", 3);
    append("BHZ", 2);
    std::vector<SlReceived> par1, par2;
    // Seven held packets (5 to 11) and two new ones come from PAR1, three new ones from PAR2. Each
    // station counts its own sequence numbers, so the packets are split by stream before the
    // numbers are checked; how the two stations interleave does not matter.
    for (const SlReceived& p : readData(client, 7 + 2 + 3))
        (streamOf(p) == "PAR1.BHZ." ? par1 : par2).push_back(p);
    ASSERT_EQ(par1.size(), 9u);
    ASSERT_EQ(par2.size(), 3u);
    expectSequence(par1, 5);
    expectSequence(par2, 0);
    // Matching numbers alone would not show that the right data came, so the first record is
    // compared byte for byte with the one held as packet 5.
    EXPECT_EQ(par1.front().record, held[5].bytes);
}

TEST_F(SlServerTest, ServesObsPysHandshakeWithReplies) {
    start();
    // These four packets are held before the client asks. DATA without a number starts with what
    // comes later, so none of them may arrive.
    append("BHZ", 2);
    append("HHZ00", 2);
    SeedLinkTestClient client;
    ASSERT_TRUE(client.connect(port()));
    std::string line, xml;
    ASSERT_TRUE(client.send("HELLO") && client.readLine(&line) && client.readLine(&line));
    ASSERT_TRUE(client.info("CAPABILITIES", &xml));
    EXPECT_NE(xml.find("<capability name=\"multistation\"/>"), std::string::npos);
    EXPECT_EQ(client.command("STATION PAR1 XX"), "OK");
    EXPECT_EQ(client.command("SELECT ??HHZ"), "OK");
    EXPECT_EQ(client.command("DATA"), "OK");
    EXPECT_EQ(client.command("STATION PAR? XX"), "OK"); // PAR1 and PAR2
    EXPECT_EQ(client.command("SELECT 10BHZ"), "OK");
    EXPECT_EQ(client.command("DATA"), "OK");
    ASSERT_TRUE(client.send("END"));
    // The answer shows that the server has read END, so the packets appended below count as new.
    ASSERT_TRUE(client.info("ID", &xml));
    append("BHZ", 2); // PAR1 takes ??HHZ and 10BHZ: not these
    append("HHZ00", 2);
    append("BHZ10", 2);
    std::map<std::string, size_t> got;
    for (const SlReceived& p : readData(client, 4))
        ++got[streamOf(p)];
    // Comparing the whole map also fails on a stream that should not be there, such as PAR1.BHZ
    // with its empty location.
    EXPECT_EQ(got, (std::map<std::string, size_t>{{"PAR1.HHZ.00", 2}, {"PAR2.BHZ.10", 2}}));
}

TEST_F(SlServerTest, ListsTheStreamsForSlinktool) {
    start();
    const auto bhz = append("BHZ", 3);
    append("BHZ10", 1);
    SeedLinkTestClient client;
    ASSERT_TRUE(client.connect(port()));
    std::string xml;
    ASSERT_TRUE(client.info("STREAMS", &xml));
    SlDecoded first, last;
    ASSERT_TRUE(testsupport::slDecode(bhz.front().bytes, &first));
    const nrtssim::SimChannel* ch = nrtssim::simFindChannel("PAR1", "BHZ", "");
    // end_seq is the number of the last packet held, not one past it: three packets give 000000 to
    // 000002.
    const std::string par1 = "<station name=\"PAR1\" network=\"XX\" description=\"\" "
                             "begin_seq=\"000000\" end_seq=\"000002\">";
    EXPECT_NE(xml.find(par1), std::string::npos) << xml;
    // nextIndex is one past the last sample appended, so the stream's end time is that of sample
    // nextIndex - 1, not the start of its last record.
    EXPECT_NE(xml.find("<stream location=\"\" seedname=\"BHZ\" type=\"D\" begin_time=\"" +
                       slTimeText(first.startUs) + "\" end_time=\"" +
                       slTimeText(ch->timeUs(streams_.at("BHZ").nextIndex - 1)) + "\"/>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<stream location=\"10\" seedname=\"BHZ\""), std::string::npos);
}

// A client gets packets 0 to 5, goes away, and comes back with DATA 6 and the start of 5:
// it gets 6 on, once each, whether the server ran on or was stopped and started again.
class SlServerResume : public SlServerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SlServerResume, GoesOnRightAfterThePacketTheClientHad) {
    const bool restart = GetParam();
    start();
    append("BHZ", 6);
    std::vector<SlReceived> seen;
    {
        // This client lives only in this block, so it is gone before more packets are appended.
        SeedLinkTestClient client;
        ASSERT_TRUE(client.connect(port()));
        EXPECT_EQ(client.command("STATION PAR1 XX"), "OK");
        EXPECT_EQ(client.command("DATA 000000"), "OK");
        ASSERT_TRUE(client.send("END"));
        seen = readData(client, 6);
    }
    // Packets 6 to 9 arrive while no client is connected and have to be served from the ring.
    append("BHZ", 4);
    if (restart) {
        stop();
        start();
        // Packet 10 is made by the restarted server, which shows that numbering goes on from the
        // ring instead of starting again at 0.
        append("BHZ", 1);
    }
    SeedLinkTestClient again;
    ASSERT_TRUE(again.connect(port()));
    char next[7];
    // The last packet seen was 5, so the client asks for 000006 and gives the start time of 5, the
    // packet it already has.
    slSeqFormat(seen.back().seq + 1, next);
    EXPECT_EQ(again.command("STATION PAR1 XX"), "OK");
    EXPECT_EQ(again.command(std::string("DATA ") + next + " " + beginOf(seen.back())), "OK");
    ASSERT_TRUE(again.send("END"));
    const std::vector<SlReceived> rest = readData(again, restart ? 5 : 4);
    expectSequence(rest, 6);
    for (const SlReceived& p : rest)
        seen.push_back(p);
    // Sequence numbers could be unbroken while data is lost, so the samples are checked too. Each
    // record must start at the sample index where the one before it ended, across both
    // connections, beginning at 0.
    int64_t expected = 0;
    for (const SlReceived& p : seen) {
        const int64_t first = checkSimRecord(p.record);
        EXPECT_EQ(first, expected) << "a record twice or skipped";
        SlDecoded d;
        testsupport::slDecode(p.record, &d);
        expected = first + int64_t(d.samples.size());
    }
}

INSTANTIATE_TEST_SUITE_P(AfterDisconnectOrRestart, SlServerResume, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Restart" : "Disconnect");
                         });

TEST_F(SlServerTest, FetchEndsOnceThePacketsHeldAreSent) {
    start();
    append("BHZ", 5);
    SeedLinkTestClient client;
    ASSERT_TRUE(client.connect(port()));
    EXPECT_EQ(client.command("STATION PAR1 XX"), "OK");
    EXPECT_EQ(client.command("FETCH 000002"), "OK");
    ASSERT_TRUE(client.send("END"));
    // Of packets 0 to 4, a FETCH from 2 sends 2, 3 and 4. The end marker and the close must follow
    // without any further command.
    expectSequence(readData(client, 3), 2);
    SlReceived end;
    ASSERT_TRUE(client.read(&end));
    EXPECT_EQ(end.kind, SlReceived::End);
    EXPECT_TRUE(client.closedByServer());
}

TEST_F(SlServerTest, TimeSendsTheRecordsOfTheWindowAndEnds) {
    start();
    const auto held = append("BHZ", 8);
    SlReceived a, b;
    a.record = held[3].bytes;
    b.record = held[6].bytes;
    int64_t beginUs = 0, endUs = 0;
    // Both times are cut to whole seconds, so the window can start before record 3 and end before
    // record 6. The expected records are therefore worked out from their times, not fixed by
    // index.
    ASSERT_TRUE(slTimeParse(beginOf(a), &beginUs));
    ASSERT_TRUE(slTimeParse(beginOf(b), &endUs));
    // The records that overlap [begin, end].
    std::vector<std::string> expected;
    for (const testsupport::SimRecord& r : held) {
        SlDecoded d;
        ASSERT_TRUE(testsupport::slDecode(r.bytes, &d));
        // The time of the last sample, not the end of its interval: 100 samples 10 ms apart end
        // 990 ms after the start. A record that only touches an edge of the window still counts.
        const int64_t last = d.startUs + int64_t(d.samples.size() - 1) * d.intervalUs;
        if (last >= beginUs && d.startUs <= endUs)
            expected.push_back(r.bytes);
    }
    ASSERT_GE(expected.size(), 3u);
    SeedLinkTestClient client;
    ASSERT_TRUE(client.connect(port()));
    EXPECT_EQ(client.command("STATION PAR1 XX"), "OK");
    EXPECT_EQ(client.command("TIME " + beginOf(a) + " " + beginOf(b)), "OK");
    ASSERT_TRUE(client.send("END"));
    std::vector<std::string> got;
    // Reads up to the end marker instead of a fixed count, so a record too many shows up in the
    // comparison as well.
    for (;;) {
        SlReceived r;
        ASSERT_TRUE(client.read(&r));
        if (r.kind == SlReceived::End)
            break;
        got.push_back(r.record);
    }
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(client.closedByServer());
}

TEST_F(SlServerTest, AnswersInfoInTheStreamAsAKeepAlive) {
    start();
    SeedLinkTestClient client;
    ASSERT_TRUE(client.connect(port()));
    EXPECT_EQ(client.command("STATION PAR1 XX"), "OK");
    EXPECT_EQ(client.command("DATA"), "OK");
    ASSERT_TRUE(client.send("END"));
    std::string xml;
    ASSERT_TRUE(client.info("ID", &xml));
    append("BHZ", 3);
    std::vector<SlReceived> data;
    // Data packets may come before the INFO answer in the same stream; those read on the way are
    // collected in data.
    ASSERT_TRUE(client.info("ID", &xml, &data));
    EXPECT_NE(xml.find("<seedlink software=\"Parvane 1.0\""), std::string::npos);
    // Only the packets that did not come ahead of the answer are still due. Appending them after
    // the early ones keeps the order of arrival, so the numbers must run 0, 1, 2.
    const auto rest = readData(client, 3 - data.size());
    data.insert(data.end(), rest.begin(), rest.end());
    expectSequence(data, 0);
}

// Sequence numbers wrap after FFFFFF, and a client resumes across the wrap.
TEST_F(SlServerTest, SequenceNumbersWrapAfterFFFFFF) {
    // A ring whose station PAR1 numbers its next packet FFFFFE, as one that has run long.
    const std::string ring = folder_.path() + "/ring";
    ASSERT_EQ(mkdir(ring.c_str(), 0755), 0);
    SlRingEntry numbering;
    numbering.kind = SlEntryKind::Numbering;
    numbering.network = "XX";
    numbering.station = "PAR1";
    numbering.number = 0xFFFFFE;
    unsigned char entry[SL_RING_ENTRY_LENGTH];
    slEncodeEntry(numbering, entry);
    // The segment has to be in place before start(), since the server takes up its numbering from
    // the ring it finds.
    const int fd = open((ring + "/ring-000000000001.seg").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(write(fd, entry, sizeof entry), ssize_t(sizeof entry));
    close(fd);
    start();
    // The four packets get the numbers FFFFFE, FFFFFF, 000000 and 000001.
    append("BHZ", 4);
    SeedLinkTestClient client;
    ASSERT_TRUE(client.connect(port()));
    EXPECT_EQ(client.command("STATION PAR1 XX"), "OK");
    EXPECT_EQ(client.command("DATA FFFFFF"), "OK");
    ASSERT_TRUE(client.send("END"));
    // From FFFFFF on there are three packets, two of them past the wrap.
    const auto got = readData(client, 3);
    expectSequence(got, 0xFFFFFF);
    SeedLinkTestClient again;
    ASSERT_TRUE(again.connect(port()));
    EXPECT_EQ(again.command("STATION PAR1 XX"), "OK");
    // The client had FFFFFF and asks for 000000 with that packet's start time. Though 000000 is
    // the smaller number, it must be taken as the next packet, which leaves two to send.
    EXPECT_EQ(again.command("DATA 000000 " + beginOf(got[0])), "OK");
    ASSERT_TRUE(again.send("END"));
    EXPECT_EQ(readData(again, 2).front().record, got[1].record);
}

} // namespace
