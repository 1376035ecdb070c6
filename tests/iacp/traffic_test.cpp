// The traffic log of a short exchange, against a fixture written from the log layout.
#include "iacp_fixture.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

using nrtssim::OutFrame;
using nrtssim::Script;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces each line's leading time by a placeholder (after checking its form) and the peer's
// host name by HOST, so that the log can be compared with a fixed text.
std::string normalise(const std::string& log, const std::string& host) {
    static const std::string form = "9999:999-99:99:99: ";
    std::istringstream in(log);
    std::string out, line;
    while (std::getline(in, line)) {
        bool stamped = line.size() >= form.size();
        for (size_t i = 0; stamped && i < form.size(); ++i)
            stamped = form[i] == '9' ? std::isdigit(static_cast<unsigned char>(line[i])) != 0
                                     : line[i] == form[i];
        if (stamped)
            line.replace(0, form.size(), "YYYY:DDD-HH:MM:SS: ");
        size_t at = line.find("@" + host + " ");
        if (at != std::string::npos)
            line.replace(at + 1, host.size(), "HOST");
        out += line + "\n";
    }
    return out;
}

} // namespace

using IacpTraffic = IacpTest;

TEST_F(IacpTraffic, ShortExchangeMatchesTheFixture) {
    OutFrame reply;
    reply.type = 1005;
    reply.payload = {0x00, 'A', 'B', 'C', 'D',  'E',  'F',  'G', 'H', 'I',
                     'J',  'K', 'L', 'M', 0x7f, 0x80, 0xff, ' ', '~', '\n'};
    reply.sigId = 1;
    reply.signature = {0xaa, 0xbb, 0xcc};
    serve({Script().handshake(fastReply()).readFrames(1).send(reply).readFrames(1)});

    const std::string path = ::testing::TempDir() + "iacp_traffic_test.log";
    std::filesystem::remove(path);
    IacpAttributes attr = fastAttributes();
    attr.trafficLog = path.c_str();
    IacpHandle* iacp = open(attr);
    ASSERT_NE(iacp, nullptr);
    ASSERT_NE(iacp->traffic, nullptr);
    // The handshake carries our process id; the fixture starts with the frames after it.
    std::filesystem::resize_file(path, 0);

    ASSERT_TRUE(iacpSendU32(iacp, 1004, 7));
    uint8_t buf[64];
    IacpFrame frame;
    ASSERT_TRUE(iacpRecvFrame(iacp, &frame, buf, sizeof(buf)));
    ASSERT_TRUE(iacpSendEmptyMessage(iacp, 1001));
    const std::string host = iacp->host;
    iacpClose(iacp);

    EXPECT_EQ(log_.count("logging traffic to " + path), 1);
    EXPECT_EQ(normalise(readFile(path), host),
              readFile(std::string(PARVANE_TEST_DATA) + "/iacp/traffic.log"));
    std::filesystem::remove(path);
}
