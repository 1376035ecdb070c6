// INFO documents as clients read them: XML with the elements and attributes the clients look
// for, cut into 512-byte ASCII records behind "SLINFO *" and, for the last, "SLINFO  ".
#include "seedlink/seedlink.h"
#include "tests/support/SeedLinkTestClient.h"

#include <gtest/gtest.h>

namespace {

// The organization holds an ampersand and angle brackets, so that the XML must escape them, and
// the start lies half a second past the full one, so that the fraction shows in the text.
SlInfoServer server() {
    SlInfoServer s;
    s.software = "Parvane 1.0";
    s.organization = "Test & <Site>";
    s.startedUs = 1767225600LL * 1000000LL + 500000;
    return s;
}

// Makes count stations named S0, S1 and so on, each with one BHZ stream of an hour and one gap in
// it. Stations with an even index have a blank location, the others 00.
std::vector<SlInfoStation> stations(size_t count) {
    std::vector<SlInfoStation> out;
    for (size_t i = 0; i < count; ++i) {
        SlInfoStation s;
        s.network = "XX";
        s.station = "S" + std::to_string(i);
        // The two numbers show the form in the XML: six hexadecimal digits in upper case, filled
        // with zeros, so 0x10 reads 000010.
        s.beginSeq = 0x10;
        s.endSeq = 0xABCDEF;
        SlInfoStream stream;
        stream.location = i % 2 == 0 ? "" : "00";
        stream.channel = "BHZ";
        stream.beginUs = 1767225600LL * 1000000LL;
        stream.endUs = stream.beginUs + 3600LL * 1000000LL;
        // From 10 to 20 seconds after the start of the stream.
        stream.gaps.push_back({stream.beginUs + 10000000, stream.beginUs + 20000000});
        s.streams.push_back(stream);
        out.push_back(s);
    }
    return out;
}

// Compares plain text, so the order of the attributes and the spaces between them count too.
bool contains(const std::string& xml, const std::string& part) {
    return xml.find(part) != std::string::npos;
}

TEST(SlInfoXml, CarriesWhatEachLevelAsks) {
    const std::string id = slInfoXml(SlInfoLevel::Id, server(), stations(1), {});
    EXPECT_TRUE(contains(id, "<seedlink software=\"Parvane 1.0\" organization=\"Test &amp; "
                             "&lt;Site&gt;\" started=\"2026/01/01 00:00:00.5000\">"));
    // A station was passed in, but this level must leave it out.
    EXPECT_FALSE(contains(id, "<station"));

    const std::string caps = slInfoXml(SlInfoLevel::Capabilities, server(), {}, {});
    for (const char* name :
         {"dialup", "multistation", "window-extraction", "info:id", "info:capabilities",
          "info:stations", "info:streams", "info:gaps", "info:connections", "info:all"})
        EXPECT_TRUE(contains(caps, std::string("<capability name=\"") + name + "\"/>")) << name;

    const std::string st = slInfoXml(SlInfoLevel::Stations, server(), stations(1), {});
    EXPECT_TRUE(contains(st, "<station name=\"S0\" network=\"XX\" description=\"\" "
                             "begin_seq=\"000010\" end_seq=\"ABCDEF\"/>"));

    // Two stations are needed here: S0 gives the blank location and S1 the 00.
    const std::string streams = slInfoXml(SlInfoLevel::Streams, server(), stations(2), {});
    EXPECT_TRUE(contains(streams, "<stream location=\"00\" seedname=\"BHZ\" type=\"D\" "
                                  "begin_time=\"2026/01/01 00:00:00.0000\" "
                                  "end_time=\"2026/01/01 01:00:00.0000\"/>"));
    EXPECT_TRUE(contains(streams, "<stream location=\"\" seedname=\"BHZ\""));
    // The streams passed in do have gaps; they must appear from the gaps level on, not here.
    EXPECT_FALSE(contains(streams, "<gap"));

    const std::string gaps = slInfoXml(SlInfoLevel::Gaps, server(), stations(1), {});
    EXPECT_TRUE(contains(gaps, "<gap begin_time=\"2026/01/01 00:00:10.0000\" "
                               "end_time=\"2026/01/01 00:00:20.0000\"/>"));

    SlInfoConnection c;
    c.host = "127.0.0.1";
    c.port = 4000;
    c.state = "streaming";
    // This level joins the parts of the others, and is the one here that is given a connection to
    // list.
    const std::string all = slInfoXml(SlInfoLevel::All, server(), stations(1), {c});
    EXPECT_TRUE(contains(all, "<capability name=\"multistation\"/>"));
    EXPECT_TRUE(contains(all, "<gap "));
    EXPECT_TRUE(contains(all, "<connection host=\"127.0.0.1\" port=\"4000\""));
}

TEST(SlInfoPackets, ARecordPerPartTheLastMarked) {
    const std::string xml = slInfoXml(SlInfoLevel::All, server(), stations(40), {});
    // Makes sure the document needs several records, so that both kinds of header occur below.
    ASSERT_GT(xml.size(), 4000u);
    std::string packets;
    ASSERT_TRUE(slInfoPackets(xml, 1767225600LL * 1000000LL, &packets));
    // A packet is 8 bytes of header and a 512-byte record, 520 in all.
    ASSERT_EQ(packets.size() % 520, 0u);
    const size_t count = packets.size() / 520;
    // A lower limit on the number of packets, rounded down by the division: 4560 characters need
    // at least 10.
    EXPECT_GE(count, xml.size() / 456);
    std::string joined;
    for (size_t i = 0; i < count; ++i) {
        const std::string header = packets.substr(i * 520, 8);
        // Just the last packet has a space where the others have the star, which is how a client
        // knows the document is complete.
        EXPECT_EQ(header, i + 1 == count ? "SLINFO  " : "SLINFO *") << i;
        testsupport::SlDecoded d;
        ASSERT_TRUE(testsupport::slDecode(packets.substr(i * 520 + 8, 512), &d)) << i;
        EXPECT_EQ(d.station, "INFO");
        // The records carry the time passed to slInfoPackets, not the clock's.
        EXPECT_EQ(d.startUs, 1767225600LL * 1000000LL);
        joined += d.text;
    }
    // The texts put together give the document exactly, so nothing is lost at a cut and no padding
    // is left in.
    EXPECT_EQ(joined, xml);
}

} // namespace
