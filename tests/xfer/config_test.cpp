// Decoding the configuration answer.
#include "../util/russian_locale.h"
#include "XferTestSupport.h"

#include <gmock/gmock.h>

namespace {

using namespace xfertest;
using nrtssim::SimChannel;
using nrtssim::SimStation;

// Builds configuration answers in memory and checks what xfer_DecodeCnf makes of them: scaled
// values, both formats, count limits and refusals. Bodies come either from the simulator's
// encoder, for whole catalogues and large counts, or from bytes typed into a Body, where a test
// must control one field or the layout itself. Decoding returns 0 or -1 and leaves the cause of a
// refusal in the shared xferErrno. A log capture has to be created before the decoding it is meant
// to observe.
SimChannel simChannel(const std::string& chn, int64_t intervalUs) {
    SimChannel c = nrtssim::simCatalogue()[0].channels[0];
    c.chn = chn;
    c.intervalUs = intervalUs;
    return c;
}

// n stations of channelsEach channels, named S0, S1, ...
std::vector<uint8_t> configBody(int n, int channelsEach, int format = 1) {
    std::vector<SimStation> stations;
    for (int i = 0; i < n; ++i) {
        // A copy of the first catalogue station supplies plausible values for the fields that
        // these tests do not set.
        SimStation s = nrtssim::simCatalogue()[0];
        s.name = "S" + std::to_string(i);
        // The channels are identical, name included, since the count is what matters; the decoder
        // accepts such duplicates.
        s.channels.assign(static_cast<size_t>(channelsEach), simChannel("BHZ", 25000));
        stations.push_back(s);
    }
    // Nothing here caps the counts, so a body of 65 stations or 129 channels can be built to be
    // refused.
    return nrtssim::simXferConfigBody(stations, format);
}

// A format-1 configuration of one station with one channel whose interval, factor and calib
// are given.
Body oneChannel(int32_t sintUs, int32_t factor, int32_t calib) {
    Body b;
    // Header of 8 bytes: format, a reserved word and the number of stations.
    b.s16(1).s32(0).s16(1);
    // Station header of 26 bytes. Latitude, longitude and elevation travel in millionths, so
    // -2000000 is read as -2.0; the last field is the number of channels.
    b.name("STA").s32(1000000).s32(-2000000).s32(3000000).s32(0).s16(1);
    // A format 1 channel takes 62 bytes, this line and the next. The word 0x76543210 is decoded as
    // big-endian sample order.
    b.name("BHZ00").name("STS-2").s16(4).s32(0x76543210).s32(sintUs).s32(factor).s32(calib);
    // The calibration period is sent as 100000 for 1.0, the angle as 90000000 for 90 degrees. A
    // time is two words, seconds and microseconds: 1000 and 250000 give 1000.25.
    b.s32(100000).s32(0).s32(90000000).s32(1000).s32(250000).s32(2000).s32(0);
    return b;
}

int decode(XferConfig* cnf, const std::vector<uint8_t>& body) {
    return xfer_DecodeCnf(cnf, body.data(), static_cast<int>(body.size()));
}

struct SintCase {
    int32_t us;
    float seconds;
};

class XferSint : public ::testing::TestWithParam<SintCase> {};

// Halves round up: 12500 us is 12.5 ms and becomes 0.013 s, while 1499 us becomes 0.001 s and 499
// us becomes 0. The exact interval therefore has to come from sintUs: 12500 us means 80 samples
// per second, but 0.013 s would suggest about 77.
TEST_P(XferSint, IsRoundedToMillisecondsAndKeptExact) {
    auto cnf = make<XferConfig>();
    Body b = oneChannel(GetParam().us, 1, 1);
    ASSERT_EQ(xfer_DecodeCnf(cnf.get(), b.data(), b.size()), 0);
    EXPECT_EQ(cnf->sta[0].chn[0].sint, GetParam().seconds);
    EXPECT_EQ(cnf->sta[0].chn[0].sintUs, GetParam().us);
}

INSTANTIATE_TEST_SUITE_P(Cases, XferSint,
                         ::testing::Values(SintCase{12500, 0.013f}, SintCase{33333, 0.033f},
                                           SintCase{25000, 0.025f}, SintCase{1000000, 1.0f},
                                           SintCase{1500, 0.002f}, SintCase{1499, 0.001f},
                                           SintCase{499, 0.0f}));

TEST(XferConfig, CalibIsDividedByFactorAndOtherFieldsScaled) {
    auto cnf = make<XferConfig>();
    Body b = oneChannel(25000, 2, 3);
    ASSERT_EQ(xfer_DecodeCnf(cnf.get(), b.data(), b.size()), 0);
    const XferStaConfig& s = cnf->sta[0];
    EXPECT_STREQ(s.name, "STA");
    EXPECT_FLOAT_EQ(s.lat, 1.0f);
    EXPECT_FLOAT_EQ(s.lon, -2.0f);
    EXPECT_FLOAT_EQ(s.elev, 3.0f);
    const XferChnConfig& c = s.chn[0];
    EXPECT_STREQ(c.name, "BHZ00");
    EXPECT_STREQ(c.instype, "STS-2");
    EXPECT_EQ(c.wrdsiz, 4);
    EXPECT_EQ(c.order, ORDER_BIG_ENDIAN);
    // 3 divided by 2 must keep its fraction; an integer division would give 1.
    EXPECT_FLOAT_EQ(c.calib, 1.5f);
    EXPECT_FLOAT_EQ(c.calper, 1.0f);
    EXPECT_FLOAT_EQ(c.hang, 90.0f);
    EXPECT_DOUBLE_EQ(c.beg, 1000.25);
    EXPECT_DOUBLE_EQ(c.end, 2000.0);
}

// Format 2 typed out byte by byte: 80-byte channels whose six extra fields follow the end time,
// so that the next channel and the next station start where the layout says.
TEST(XferConfig, FormatTwoChannelsCarrySixMoreFields) {
    Body b;
    // The four bytes of the reserved word differ, so a wrong byte order would show.
    b.s16(2).s32(0x01020304).s16(2);
    b.name("STA").s32(0).s32(0).s32(0).s32(0).s16(2);
    for (const char* name : {"BHZ00", "BHN00"}) {
        // 0x10325476 is the word for little-endian sample order.
        b.name(name).name("STS-1").s16(2).s32(0x10325476).s32(50000).s32(1).s32(1);
        b.s32(0).s32(0).s32(0).s32(1000).s32(0).s32(2000).s32(0);
        // Three 16-bit and three 32-bit fields add 18 bytes to the 62 of format 1, which makes 80.
        b.s16(7).s16(64).s16(960).s32(123456).s32(2).s32(-5);
    }
    // A station without channels is valid. Its name comes out right only if both channels before
    // it were stepped over by exactly 80 bytes.
    b.name("STB").s32(0).s32(0).s32(0).s32(0).s16(0);
    // Checks the typed bytes themselves, 220 in all, before the decoder is judged by them.
    ASSERT_EQ(b.size(), 8 + 26 + 2 * 80 + 26);
    auto cnf = make<XferConfig>();
    ASSERT_EQ(xfer_DecodeCnf(cnf.get(), b.data(), b.size()), 0);
    EXPECT_EQ(cnf->format, 2);
    EXPECT_EQ(cnf->reserved, 0x01020304);
    ASSERT_EQ(cnf->nsta, 2);
    ASSERT_EQ(cnf->sta[0].nchn, 2);
    for (int k = 0; k < 2; ++k) {
        const XferChnConfig& c = cnf->sta[0].chn[k];
        EXPECT_STREQ(c.name, k == 0 ? "BHZ00" : "BHN00");
        EXPECT_EQ(c.order, ORDER_LITTLE_ENDIAN);
        EXPECT_DOUBLE_EQ(c.end, 2000.0);
        EXPECT_EQ(c.type, 7);
        EXPECT_EQ(c.hlen, 64);
        EXPECT_EQ(c.dlen, 960);
        EXPECT_EQ(c.nrec, 123456);
        EXPECT_EQ(c.nhide, 2);
        EXPECT_EQ(c.latency, -5);
    }
    EXPECT_STREQ(cnf->sta[1].name, "STB");
    EXPECT_EQ(cnf->sta[1].nchn, 0);
}

// Dividing 3 by a zero factor would give infinity; the decoder accepts the channel and stores 0
// instead.
TEST(XferConfig, ZeroFactorGivesZeroCalib) {
    auto cnf = make<XferConfig>();
    Body b = oneChannel(25000, 0, 3);
    ASSERT_EQ(xfer_DecodeCnf(cnf.get(), b.data(), b.size()), 0);
    EXPECT_EQ(cnf->sta[0].chn[0].calib, 0.0f);
}

TEST(XferConfig, SimulatorCatalogueDecodesInBothFormats) {
    for (int format : {1, 2}) {
        auto cnf = catalogueConfig(format);
        const std::vector<SimStation>& cat = nrtssim::simCatalogue();
        EXPECT_EQ(cnf->format, format);
        ASSERT_EQ(cnf->nsta, static_cast<int>(cat.size()));
        for (size_t i = 0; i < cat.size(); ++i) {
            EXPECT_EQ(cnf->sta[i].name, cat[i].name);
            EXPECT_NEAR(cnf->sta[i].lat, cat[i].lat, 1e-4);
            ASSERT_EQ(cnf->sta[i].nchn, static_cast<int>(cat[i].channels.size()));
            for (size_t k = 0; k < cat[i].channels.size(); ++k) {
                const XferChnConfig& c = cnf->sta[i].chn[k];
                const SimChannel& e = cat[i].channels[k];
                EXPECT_EQ(c.name, e.name());
                EXPECT_EQ(c.wrdsiz, e.wordSize);
                EXPECT_EQ(c.sintUs, e.intervalUs);
                EXPECT_FLOAT_EQ(c.calib, static_cast<float>(e.calib));
                EXPECT_DOUBLE_EQ(c.beg, e.time(0));
                // The end is the time of the last sample, index count - 1, and not the moment
                // after it.
                EXPECT_DOUBLE_EQ(c.end, e.time(e.count - 1));
                // Format 1 carries no record count, so the field stays at the zero it was
                // initialised with.
                EXPECT_EQ(c.nrec, format == 2 ? 1000 : 0);
            }
        }
    }
}

// Under a locale with a decimal comma, as the desktop program may run.
class XferConfigLog : public RussianLocaleTest {};

// Number formatting that follows the locale would print 55,756 and 0,013 here, while the expected
// lines have a point. The sint line shows the value rounded to milliseconds, and beg is written as
// year, day of year and time.
TEST_F(XferConfigLog, FormatTwoIsLoggedFieldByField) {
    LogCapture log;
    auto cnf = catalogueConfig(2);
    EXPECT_TRUE(log.has("xfer_DecodeStaCnf: name = PAR1"));
    EXPECT_TRUE(log.has("xfer_DecodeStaCnf: lat = 55.756"));
    EXPECT_TRUE(log.has("xfer_DecodeChnCnf: name = HNZ00"));
    EXPECT_TRUE(log.has("xfer_DecodeChnCnf: order = 0x76543210"));
    EXPECT_TRUE(log.has("xfer_DecodeChnCnf: sint = 0.013"));
    EXPECT_TRUE(log.has("xfer_DecodeChnCnf: factor = 1000"));
    EXPECT_TRUE(log.has("xfer_DecodeChnCnf: beg = 2021:001-00:00:00.000"));
    EXPECT_TRUE(log.has("xfer_DecodeChnCnf: dlen = 960"));
    EXPECT_TRUE(log.has("xfer_DecodeChnCnf: latency = 5"));
}

TEST(XferConfig, FormatOneIsNotLogged) {
    LogCapture log;
    auto cnf = catalogueConfig(1);
    EXPECT_TRUE(log.messages().empty());
}

struct CountCase {
    int stations;
    int channelsEach;
    const char* refusal; // the log line of a refusal, or null when accepted
};

class XferConfigCounts : public ::testing::TestWithParam<CountCase> {};

// Both limits are inclusive: 64 stations and 128 channels pass, one more of either is refused with
// XFER_ELIMIT.
TEST_P(XferConfigCounts, LimitsAreSixtyFourStationsOf128Channels) {
    const CountCase& c = GetParam();
    auto cnf = make<XferConfig>();
    LogCapture log;
    // Cleared so that the code checked below must come from this decoding.
    xferErrno = 0;
    if (c.refusal == nullptr) {
        ASSERT_EQ(decode(cnf.get(), configBody(c.stations, c.channelsEach)), 0);
        EXPECT_EQ(cnf->nsta, c.stations);
        // Looking at the last station shows that the decoder kept its place through all those
        // before it. An accepted case needs at least one station for this index.
        EXPECT_EQ(cnf->sta[c.stations - 1].nchn, c.channelsEach);
        EXPECT_EQ(cnf->sta[c.stations - 1].name, "S" + std::to_string(c.stations - 1));
    } else {
        EXPECT_EQ(decode(cnf.get(), configBody(c.stations, c.channelsEach)), -1);
        EXPECT_EQ(xferErrno, XFER_ELIMIT);
        EXPECT_TRUE(log.has(c.refusal));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XferConfigCounts,
    ::testing::Values(CountCase{64, 1, nullptr}, CountCase{1, 128, nullptr},
                      CountCase{65, 1, "xfer_DecodeCnf: increase XFER_MAXSTA (64) to 65"},
                      CountCase{1, 129, "xfer_DecodeStaCnf: increase XFER_MAXCHN (128) to 129"}));

TEST(XferConfig, UnknownFormatAndNegativeCountsAreRefused) {
    auto cnf = make<XferConfig>();
    Body format3;
    // The header is complete, so the refusal is about the format number and not about missing
    // bytes.
    format3.s16(3).s32(0).s16(0);
    EXPECT_EQ(xfer_DecodeCnf(cnf.get(), format3.data(), format3.size()), -1);
    EXPECT_EQ(xferErrno, XFER_EFORMAT);

    Body negative;
    // The count goes out as FF FF. Read as unsigned it would be 65535 stations and fail with
    // XFER_ELIMIT, not XFER_EINVAL.
    negative.s16(1).s32(0).s16(-1);
    EXPECT_EQ(xfer_DecodeCnf(cnf.get(), negative.data(), negative.size()), -1);
    EXPECT_EQ(xferErrno, XFER_EINVAL);
}

// A body cut anywhere fails with "illegal data received", and what was filled never claims
// more stations or channels than were decoded whole.
TEST(XferConfig, EveryTruncationIsRefused) {
    for (int format : {1, 2}) {
        const std::vector<uint8_t> body =
            nrtssim::simXferConfigBody(nrtssim::simCatalogue(), format);
        // One configuration serves all the cuts of a format, so a decoding also starts from what
        // the previous one left behind.
        auto cnf = make<XferConfig>();
        // Starts with an empty body and stops one byte short of the whole one, which would be
        // accepted.
        for (size_t len = 0; len < body.size(); ++len) {
            // The cut is a copy of its own, so the missing bytes do not lie behind it for the
            // decoder to find.
            const std::vector<uint8_t> cut(body.begin(), body.begin() + static_cast<long>(len));
            xferErrno = 0;
            ASSERT_EQ(decode(cnf.get(), cut), -1) << len;
            ASSERT_EQ(xferErrno, XFER_EINVAL) << len;
            ASSERT_LE(cnf->nsta, static_cast<int>(nrtssim::simCatalogue().size()));
        }
    }
}

} // namespace
