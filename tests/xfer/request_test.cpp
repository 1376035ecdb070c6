// Requests on the wire, error texts and the per-thread error code.
#include "XferTestSupport.h"

#include <gmock/gmock.h>

#include <iomanip>
#include <thread>

namespace {

using namespace xfertest;
using ::testing::ElementsAreArray;

TEST(XferRequest, ConfigurationRequestIsTheDocumented26Bytes) {
    auto req = configRequest(1234);
    uint8_t buf[64];
    // The encoder's 22 bytes do not include the length; on the wire 4 bytes of length go ahead of
    // them, which makes the 26.
    ASSERT_EQ(xfer_EncodeReq(buf, sizeof buf, req.get()), 22);
    // Through Xfer_Connect2, which sets the time-out to 30 and raises the buffers to 16384.
    SimXferServer server;
    XferParams params = fastXferParams();
    auto cnf = make<XferConfig>();
    const int sd = Xfer_Connect2("127.0.0.1", server.port(), req.get(), cnf.get(), 1, &params);
    ASSERT_GT(sd, 0);
    netCloseSocket(sd);
    // In order: length 22 (0x16), protocol 1, type 1, time-out 30 (0x1E), two buffer sizes of
    // 16384 (0x4000), client pid 1234 (0x04D2) and client flag 1.
    const uint8_t expected[] = {0x00, 0x00, 0x00, 0x16, 0x00, 0x01, 0x00, 0x00, 0x00,
                                0x01, 0x00, 0x1E, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00,
                                0x40, 0x00, 0x00, 0x00, 0x04, 0xD2, 0x00, 0x01};
    ASSERT_EQ(server.sim.requests().size(), 1u);
    EXPECT_THAT(server.sim.requests()[0].bytes, ElementsAreArray(expected));
}

TEST(XferRequest, WaveformRequestCarriesEveryStationChannelAndTime) {
    auto req = configRequest(77);
    req->type = XFER_WAVREQ;
    req->wav.format = 1;
    req->wav.compress = 0;
    req->wav.option = 1;
    req->wav.nsta = 2;
    std::strcpy(req->wav.sta[0].name, "PAR1");
    req->wav.sta[0].nchn = 2;
    req->wav.sta[0].chn[0] = {"BHZ", 1609459200.25, 1609459260.5};
    req->wav.sta[0].chn[1] = {"HHZ00", 1609459300.0, 1609459300.000125};
    std::strcpy(req->wav.sta[1].name, "PAR4");
    // A station without channels is still sent, as a name and a zero count, and must come back
    // with an empty list.
    req->wav.sta[1].nchn = 0;
    std::vector<uint8_t> buf(XFER_MAXREQ);
    const int len = xfer_EncodeReq(buf.data(), buf.size(), req.get());
    // 22 bytes of common header, 8 for format, compress, option and nsta, 10 for each station (8
    // of name, 2 of count) and 24 for each channel (8 of name, 16 of times): 98 in all.
    ASSERT_EQ(len, 22 + 8 + 10 + 2 * 24 + 10);
    buf.resize(static_cast<size_t>(len));

    const nrtssim::SimXferRequest got = nrtssim::simXferParseRequest(buf);
    ASSERT_TRUE(got.parsed);
    EXPECT_EQ(got.clientPid, 77);
    EXPECT_EQ(got.format, 1);
    EXPECT_EQ(got.compress, 0);
    EXPECT_EQ(got.option, 1);
    ASSERT_EQ(got.stations.size(), 2u);
    EXPECT_EQ(got.stations[0].name, "PAR1");
    ASSERT_EQ(got.stations[0].channels.size(), 2u);
    EXPECT_EQ(got.stations[0].channels[0].name, "BHZ");
    EXPECT_EQ(got.stations[0].channels[0].begUs, 1609459200250000LL);
    EXPECT_EQ(got.stations[0].channels[0].endUs, 1609459260500000LL);
    EXPECT_EQ(got.stations[0].channels[1].name, "HHZ00");
    // Microseconds are rounded from the double to the time meant.
    EXPECT_EQ(got.stations[0].channels[1].endUs, 1609459300000125LL);
    EXPECT_EQ(got.stations[1].name, "PAR4");
    EXPECT_TRUE(got.stations[1].channels.empty());
}

// Times a double cannot hold exactly reach the server as the microsecond meant, so that a
// window ending at a sample's time keeps that sample; a fraction that rounds up to a whole
// second carries into the seconds.
TEST(XferRequest, TimesAreSentToTheNearestMicrosecond) {
    // Near 1.6e9 neighbouring doubles lie about 0.24 us apart, so the nearest one is at most some
    // 0.12 us off and rounding finds the microsecond again. Cutting off instead would turn 382.175
    // into 382.174999. The negative case lies before 1970 and must keep its sign and fraction.
    const struct {
        double time;
        int64_t us;
    } cases[] = {
        {1609467382.175, 1609467382175000LL}, // held as ...382.17499995
        {1609459200.1, 1609459200100000LL},       {1609459200.0000004, 1609459200000000LL},
        {1609459200.9999996, 1609459201000000LL}, {-0.25, -250000LL},
    };
    for (const auto& c : cases) {
        // Seventeen significant digits tell any two doubles apart, so a failure shows which case
        // it was.
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << c.time);
        auto req = configRequest(1);
        req->type = XFER_WAVREQ;
        req->wav.format = 1;
        req->wav.nsta = 1;
        std::strcpy(req->wav.sta[0].name, "PAR1");
        req->wav.sta[0].nchn = 1;
        // Both ends of the window get the same time, so the begin and end fields are each checked
        // against the one expected value.
        req->wav.sta[0].chn[0] = {"BHZ", c.time, c.time};
        std::vector<uint8_t> buf(XFER_MAXREQ);
        const int len = xfer_EncodeReq(buf.data(), buf.size(), req.get());
        ASSERT_GT(len, 0);
        buf.resize(static_cast<size_t>(len));
        const nrtssim::SimXferRequest got = nrtssim::simXferParseRequest(buf);
        ASSERT_TRUE(got.parsed);
        EXPECT_EQ(got.stations[0].channels[0].begUs, c.us);
        EXPECT_EQ(got.stations[0].channels[0].endUs, c.us);
    }
}

// The bytes typed out field by field, so that the encoder is checked against the message
// layout itself and not only against the simulated server's reading of it.
TEST(XferRequest, WaveformRequestBytesFollowTheMessageLayout) {
    auto req = waveformRequest({{"KIV", {"BHZ00"}}}, 1304426063.25, 1304426064.5);
    // These header fields are set here because the request goes straight to the encoder, without
    // Xfer_Connect2 to fill in the time-out and buffer sizes.
    req->clientPid = 1234;
    req->timeout = 30;
    req->sndbuf = 16384;
    req->rcvbuf = 16384;
    // The request fills the buffer to the last byte: 22 + 8 + 10 + 24 = 64. It thus also shows
    // that an exact fit is accepted.
    uint8_t buf[64];
    const int len = xfer_EncodeReq(buf, sizeof buf, req.get());
    const uint8_t expected[] = {
        0x00, 0x01,                                     // protocol
        0x00, 0x00, 0x00, 0x02,                         // type: waveform request
        0x00, 0x1E,                                     // timeout
        0x00, 0x00, 0x40, 0x00,                         // sndbuf
        0x00, 0x00, 0x40, 0x00,                         // rcvbuf
        0x00, 0x00, 0x04, 0xD2,                         // clientPid
        0x00, 0x01,                                     // clientFlag
        0x00, 0x01,                                     // format: gen1
        0x00, 0x00,                                     // compress
        0x00, 0x01,                                     // option
        0x00, 0x01,                                     // nsta
        'K',  'I',  'V',  0x00, 0x00, 0x00, 0x00, 0x00, // station name
        0x00, 0x01,                                     // nchn
        'B',  'H',  'Z',  '0',  '0',  0x00, 0x00, 0x00, // channel name
        0x4D, 0xBF, 0xF6, 0x4F, 0x00, 0x03, 0xD0, 0x90, // beg: 1304426063 s 250000 us
        0x4D, 0xBF, 0xF6, 0x50, 0x00, 0x07, 0xA1, 0x20, // end: 1304426064 s 500000 us
    };
    // The length must hold before the bytes are compared, since the comparison copies len bytes
    // out of buf and a result of -1 would make no valid range.
    ASSERT_EQ(len, static_cast<int>(sizeof expected));
    EXPECT_THAT(std::vector<uint8_t>(buf, buf + len), ElementsAreArray(expected));
}

// One spoiled request: the values to put in, and the xferErrno that the encoder must leave. what
// becomes part of the test's name, so it may hold only letters, digits and underscores.
struct BadRequest {
    const char* what;
    int16_t protocol;
    int32_t type;
    int nsta;
    int nchn;
    int code;
};

class XferBadRequest : public ::testing::TestWithParam<BadRequest> {};

TEST_P(XferBadRequest, IsRefusedWithItsCode) {
    const BadRequest& c = GetParam();
    auto req = configRequest();
    req->protocol = c.protocol;
    req->type = c.type;
    req->wav.nsta = c.nsta;
    req->wav.sta[0].nchn = c.nchn;
    std::vector<uint8_t> buf(XFER_MAXREQ);
    // Cleared first, so that a code left by an earlier call cannot pass for this one's.
    xferErrno = 0;
    EXPECT_EQ(xfer_EncodeReq(buf.data(), buf.size(), req.get()), -1);
    EXPECT_EQ(xferErrno, c.code);
}

// Each case has one fault. The first two keep both counts at 0, so only protocol or type is wrong;
// 129 channels come with a valid station count of 1. A negative count gets the same code as one
// that is too large.
INSTANTIATE_TEST_SUITE_P(Cases, XferBadRequest,
                         ::testing::Values(BadRequest{"protocol2", 2, 1, 0, 0, 1},
                                           BadRequest{"type3", 1, 3, 0, 0, 2},
                                           BadRequest{"stations65", 1, 2, 65, 0, 10},
                                           BadRequest{"stationsNegative", 1, 2, -1, 0, 10},
                                           BadRequest{"channels129", 1, 2, 1, 129, 10}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(XferRequest, BufferTooSmallIsALimit) {
    auto req = configRequest();
    // One byte less than the 22 a configuration request takes.
    uint8_t buf[21];
    EXPECT_EQ(xfer_EncodeReq(buf, sizeof buf, req.get()), -1);
    EXPECT_EQ(xferErrno, XFER_ELIMIT);
}

TEST(XferErrStr, GivesTheTextOfEveryCode) {
    // Codes without a text are shown in hexadecimal as unsigned 32-bit numbers: 18 becomes 0x12
    // and -1 becomes 0xffffffff. Since 20 has a text and 18 has none, a simple upper bound on the
    // code would not do.
    const std::pair<int, const char*> table[] = {
        {1, "unsupported protocol"},
        {2, "unrecognized request code"},
        {3, "unsupported format"},
        {4, "none of the requested stations/channels are available"},
        {5, "server fault"},
        {6, "server busy"},
        {7, "unauthorized connection refused by server"},
        {8, "request rejected by server"},
        {9, "unable to install signal handler"},
        {10, "implementation defined limit exceeded"},
        {11, "illegal data received"},
        {12, "message too large to receive"},
        {13, "connection timed out"},
        {14, "no connection with peer"},
        {15, "no peer"},
        {16, "I/O error"},
        {17, "can't resolve hostname/address"},
        {0, "unknown error 0x0"},
        {18, "unknown error 0x12"},
        {20, "invalid message length"},
        {-1, "unknown error 0xffffffff"},
    };
    for (const auto& [code, text] : table) {
        // Xfer_ErrStr takes no argument and words whatever code the calling thread holds, so each
        // code is stored before the call.
        xferErrno = code;
        EXPECT_STREQ(Xfer_ErrStr(), text) << code;
    }
}

TEST(XferErrno, IsKeptPerThread) {
    xferErrno = XFER_EBUSY;
    // Starts at a value the check does not accept, so the 0 expected below can only have been read
    // inside the thread.
    int seen = -1;
    std::string text;
    std::thread other([&] {
        seen = xferErrno;
        xferErrno = 18;
        // The text is copied into a string while the thread still runs, so the check after the
        // join does not rest on a pointer obtained there.
        text = Xfer_ErrStr();
    });
    // seen and text are written by the other thread without a lock; only after the join may they
    // be read here.
    other.join();
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(text, "unknown error 0x12");
    // The 18 stored by the other thread must not have replaced this thread's code, nor the text
    // made from it.
    EXPECT_EQ(xferErrno, XFER_EBUSY);
    EXPECT_STREQ(Xfer_ErrStr(), "server busy");
}

} // namespace
