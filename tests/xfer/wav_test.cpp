// Decoding waveform messages: limits, byte order, decompression and the checks against the
// configuration.
#include "XferTestSupport.h"
#include "tools/nrtssim/IdaCompress.h"

#include <gmock/gmock.h>

namespace {

using namespace xfertest;
using ::testing::ElementsAre;

// Channel indices of the test configuration (station 0).
enum { kBig4, kLittle4, kBig2, kWide8, kOdd3 };

// Fixture whose configuration holds one station with five channels, added in the order of the
// enum, so that kBig4 to kOdd3 serve as channel indices. The channels differ in name, word size
// and byte order, and a test picks the conversion it wants by the channel it names in gen1().
class XferWav : public ::testing::Test {
protected:
    void SetUp() override {
        Body b;
        b.s16(1).s32(0).s16(1);
        b.name("STA").s32(0).s32(0).s32(0).s32(0).s16(5);
        channel(b, "BE4", 4, ORDER_BIG_ENDIAN);
        channel(b, "LE4", 4, ORDER_LITTLE_ENDIAN);
        channel(b, "BE2", 2, ORDER_BIG_ENDIAN);
        channel(b, "BE8", 8, ORDER_BIG_ENDIAN);
        channel(b, "BE3", 3, ORDER_BIG_ENDIAN);
        // An ASSERT failure here ends SetUp fatally, so no test body runs against a half-filled
        // configuration.
        ASSERT_EQ(xfer_DecodeCnf(cnf.get(), b.data(), b.size()), 0);
    }
    static void channel(Body& b, const char* name, int wrdsiz, uint32_t order) {
        b.name(name).name("X").s16(wrdsiz).s32(order).s32(25000).s32(1).s32(1);
        b.s32(0).s32(0).s32(0).s32(100).s32(0).s32(200).s32(0);
    }
    // Builds a format 1 body in message order. The time is fixed at 100 s and 500000 us, and nbyte
    // is passed apart from data, so the declared length does not follow from the bytes.
    static Body gen1(int sta, int chn, int comp, int nsamp, int nbyte,
                     const std::vector<uint8_t>& data) {
        Body b;
        b.s16(1).s16(sta).s16(chn).s32(100).s32(500000).s16(0).s16(comp).s32(nsamp).s32(nbyte);
        return b.raw(data);
    }
    int decode(const Body& b) { return xfer_DecodeWav(cnf.get(), pkt.get(), b.data(), b.size()); }
    std::vector<uint8_t> data(size_t n) const {
        return std::vector<uint8_t>(pkt->gen1.data, pkt->gen1.data + n);
    }

    std::unique_ptr<XferConfig> cnf = make<XferConfig>();
    std::unique_ptr<XferPacket> pkt = make<XferPacket>();
    LogCapture log;
};

TEST_F(XferWav, Gen1FieldsAreDecoded) {
    // The two time fields 100 and 500000 come out as the single tofs 100 + 0.5 = 100.5.
    ASSERT_EQ(decode(gen1(0, kBig4, 0, 1, 4, {0, 0, 1, 2})), 0);
    EXPECT_EQ(pkt->format, XFER_WAVGEN1);
    EXPECT_EQ(pkt->gen1.sta, 0);
    EXPECT_EQ(pkt->gen1.chn, kBig4);
    EXPECT_DOUBLE_EQ(pkt->gen1.tofs, 100.5);
    EXPECT_EQ(pkt->gen1.nsamp, 1);
}

// One message length and its expected outcome. The format selects which header fields the test
// writes before nbyte, and a null line means that no log message is checked.
struct LimitCase {
    const char* what;
    int format;
    int nbyte;
    int result;
    int code;
    const char* line;
};

class XferWavLimit : public XferWav, public ::testing::WithParamInterface<LimitCase> {};

// Writes the header of the case's format, then nbyte, then exactly that many zero bytes. The
// payload is therefore as long as declared, and a refusal at 8193 or 4097 comes from the limit and
// not from a short body. A negative nbyte gets no payload.
TEST_P(XferWavLimit, NbyteIsCheckedAgainstTheFormatsLimit) {
    const LimitCase& c = GetParam();
    Body b;
    b.s16(c.format);
    if (c.format == XFER_WAVGEN1) {
        // A 16-bit channel, so that 8192 bytes hold 4096 whole samples.
        b.s16(0).s16(kBig2).s32(0).s32(0).s16(0).s16(0).s32(c.nbyte > 0 ? c.nbyte / 2 : 0);
    } else if (c.format == XFER_WAVIDA) {
        // Revision 10 with comp 0: the packet is declared uncompressed.
        b.s16(10).s16(0);
    }
    b.s32(c.nbyte).zeros(c.nbyte > 0 ? static_cast<size_t>(c.nbyte) : 0);
    // The accepted cases expect a code of 0, so a value left by an earlier call must be cleared
    // first.
    xferErrno = 0;
    EXPECT_EQ(decode(b), c.result);
    EXPECT_EQ(xferErrno, c.code);
    if (c.line != nullptr) {
        EXPECT_TRUE(log.has(c.line)) << c.line;
    }
}

// Pairs such as 4096 and 4097 pin a limit from both sides. A length above the limit gives code 10,
// a negative one code 11, and an unknown format code 3. The first member becomes the test's name
// suffix, so it must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, XferWavLimit,
    ::testing::Values(
        LimitCase{"gen1At8192", 1, 8192, 0, 0, nullptr},
        LimitCase{"gen1At8193", 1, 8193, -1, 10,
                  "xfer_DecodeWav: increase XFER_MAXDAT (8192) to 8193"},
        LimitCase{"gen1Negative", 1, -1, -1, 11, "xfer_DecodeWav: illegal gen1.nbyte -1"},
        LimitCase{"seedAt4096", 2, 4096, 0, 0, nullptr},
        LimitCase{"seedAt4097", 2, 4097, -1, 10,
                  "xfer_DecodeWav: increase SEED_PAKLEN (4096) to 4097"},
        LimitCase{"seedNegative", 2, -5, -1, 11, "xfer_DecodeWav: illegal seed.nbyte -5"},
        LimitCase{"rawAt8193", 3, 8193, -1, 10,
                  "xfer_DecodeWav: increase XFER_MAXDAT (8192) to 8193"},
        LimitCase{"rawNegative", 3, -1, -1, 11, "xfer_DecodeWav: illegal raw.nbyte -1"},
        LimitCase{"idaAt8193", 4, 8193, -1, 10,
                  "xfer_DecodeWav: increase XFER_MAXDAT (8192) to 8193"},
        LimitCase{"idaNegative", 4, -1, -1, 11, "xfer_DecodeWav: illegal ida.nbyte -1"},
        LimitCase{"unknownFormat", 7, 0, -1, 3,
                  "xfer_DecodeWav: unsupported waveform format code 7"}),
    [](const auto& info) { return std::string(info.param.what); });

// Each block sends known bytes through a channel of another word size or byte order and reads them
// back as native integers. The data is copied out with memcpy because it is a byte area, which may
// not be aligned for wider types.
TEST_F(XferWav, UncompressedSamplesAreBroughtToHostOrder) {
    // Big-endian 00 00 01 02 is 256 + 2 = 258, and FF FF FF FE is -2 in two's complement.
    ASSERT_EQ(decode(gen1(0, kBig4, 0, 2, 8, {0, 0, 1, 2, 0xFF, 0xFF, 0xFF, 0xFE})), 0);
    int32_t s[2];
    std::memcpy(s, pkt->gen1.data, sizeof s);
    EXPECT_THAT(s, ElementsAre(258, -2));

    // The same 258 with its bytes reversed, which the channel's little-endian order must undo.
    ASSERT_EQ(decode(gen1(0, kLittle4, 0, 1, 4, {2, 1, 0, 0})), 0);
    std::memcpy(s, pkt->gen1.data, 4);
    EXPECT_EQ(s[0], 258);

    // Two-byte words: 0x0102 is 258 and 0x8000 is -32768, the lowest 16-bit value. Swapping keeps
    // the length, so nbyte stays 4.
    ASSERT_EQ(decode(gen1(0, kBig2, 0, 2, 4, {0x01, 0x02, 0x80, 0x00})), 0);
    int16_t h[2];
    std::memcpy(h, pkt->gen1.data, sizeof h);
    EXPECT_THAT(h, ElementsAre(258, -32768));
    EXPECT_EQ(pkt->gen1.nbyte, 4);
}

// The message says comp 1, but its eight bytes are a plain big-endian word. The result must be
// that word, 0x0102 = 258, with comp reset to 0 to match the data now held.
TEST_F(XferWav, EightByteWordsAreSwappedWhateverCompSays) {
    ASSERT_EQ(decode(gen1(0, kWide8, 1, 1, 8, {0, 0, 0, 0, 0, 0, 1, 2})), 0);
    int64_t v = 0;
    std::memcpy(&v, pkt->gen1.data, 8);
    EXPECT_EQ(v, 258);
    EXPECT_EQ(pkt->gen1.comp, 0);
}

// Three compressed bytes grow to three 16-bit samples, so nbyte changes from 3 to 3 * 2 = 6. comp
// drops to 0 because the packet now holds plain samples in host order.
TEST_F(XferWav, CompressedSixteenBitExampleBecomesItsSamples) {
    ASSERT_EQ(decode(gen1(0, kBig2, 1, 3, 3, {0x0A, 0x04, 0x03})), 0);
    EXPECT_EQ(pkt->gen1.nbyte, 6);
    EXPECT_EQ(pkt->gen1.comp, 0);
    int16_t h[3];
    std::memcpy(h, pkt->gen1.data, sizeof h);
    EXPECT_THAT(h, ElementsAre(5, 7, 6));

    // The record is made from the packet already decompressed above, and its samples are 32 bits
    // wide although the channel's are 16.
    auto rec = make<XferRecord>();
    ASSERT_EQ(xferMakeRecord(cnf.get(), pkt.get(), rec.get()), 0);
    EXPECT_EQ(rec->nsamp, 3);
    EXPECT_THAT(std::vector<int32_t>(rec->data, rec->data + 3), ElementsAre(5, 7, 6));
}

TEST_F(XferWav, CompressedThirtyTwoBitSamples) {
    // The step from the first value to the second is -4000000000, which a signed 32-bit difference
    // cannot hold, yet both values must survive the round trip.
    const int32_t values[] = {2000000000, -2000000000, 17, 0, -64};
    const std::vector<uint8_t> packed = nrtssim::idaCompress32(values, 5);
    ASSERT_EQ(decode(gen1(0, kBig4, 1, 5, static_cast<int>(packed.size()), packed)), 0);
    int32_t s[5];
    std::memcpy(s, pkt->gen1.data, sizeof s);
    EXPECT_THAT(s, ElementsAre(2000000000, -2000000000, 17, 0, -64));
    EXPECT_EQ(pkt->gen1.nbyte, 20);
}

// A format 1 message that must be refused, with the code expected in xferErrno. A null line leaves
// the log unchecked.
struct RefusedCase {
    const char* what;
    int sta;
    int chn;
    int comp;
    int nsamp;
    std::vector<uint8_t> data;
    int code;
    const char* line;
};

class XferWavRefused : public XferWav, public ::testing::WithParamInterface<RefusedCase> {};

// The declared nbyte is the true size of the data, so each refusal must come from the other fields
// or from what the data holds.
TEST_P(XferWavRefused, FailsWithItsCode) {
    const RefusedCase& c = GetParam();
    xferErrno = 0;
    EXPECT_EQ(decode(gen1(c.sta, c.chn, c.comp, c.nsamp, static_cast<int>(c.data.size()), c.data)),
              -1);
    EXPECT_EQ(xferErrno, c.code);
    if (c.line != nullptr) {
        EXPECT_TRUE(log.has(c.line)) << c.line;
    }
}

// The counts are chosen around the sizes: 2049 samples of 4 bytes need 8196 bytes, 4 more than the
// data area of 8192, and 3 samples of 4 bytes need 12 where 8 were sent. Channel 5 is one past the
// last index, 4. The bytes of compressedDataTooShort are those that yield three samples above,
// while the case asks for four.
INSTANTIATE_TEST_SUITE_P(
    Cases, XferWavRefused,
    ::testing::Values(
        RefusedCase{"comp2",
                    0,
                    kBig4,
                    2,
                    1,
                    {0, 0, 0, 1},
                    11,
                    "xfer_Decompress: unrecognized compression code 2"},
        RefusedCase{
            "wrdsiz3", 0, kOdd3, 0, 1, {0, 0, 1}, 11, "xfer_Decompress: unexpected wrdsiz `3'"},
        RefusedCase{"stationPastConfig", 1, 0, 0, 1, {0, 0, 0, 1}, 11, nullptr},
        RefusedCase{"stationNegative", -1, 0, 0, 1, {0, 0, 0, 1}, 11, nullptr},
        RefusedCase{"channelPastStation", 0, 5, 0, 1, {0, 0, 0, 1}, 11, nullptr},
        RefusedCase{"samplesPastDataArea", 0, kBig4, 1, 2049, {0x0A}, 11, nullptr},
        RefusedCase{"samplesPastData", 0, kBig4, 0, 3, {0, 0, 0, 1, 0, 0, 0, 2}, 11, nullptr},
        RefusedCase{"negativeCount", 0, kBig4, 0, -1, {}, 11, nullptr},
        RefusedCase{"compressedDataTooShort", 0, kBig2, 1, 4, {0x0A, 0x04, 0x03}, 11, nullptr}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(XferWav, AnUnknownConfigurationFormatIsRefused) {
    // Changed after SetUp has decoded a valid configuration, so that only the format code is
    // wrong. The message itself is well formed.
    cnf->format = 5;
    EXPECT_EQ(decode(gen1(0, kBig4, 0, 1, 4, {0, 0, 0, 1})), -1);
    EXPECT_EQ(xferErrno, XFER_EFORMAT);
    EXPECT_TRUE(log.has("xfer_Decompress: unsupported configuration format code 5"));
}

// Passes each proper prefix of a well-formed message, from the empty one to the one lacking just
// its last byte. The loop stops short of the full size because the whole message is not a
// truncation.
TEST_F(XferWav, EveryTruncationIsRefused) {
    const Body whole = gen1(0, kBig4, 0, 2, 8, {0, 0, 1, 2, 0, 0, 0, 3});
    for (int len = 0; len < whole.size(); ++len) {
        xferErrno = 0;
        ASSERT_EQ(xfer_DecodeWav(cnf.get(), pkt.get(), whole.data(), len), -1) << len;
        ASSERT_EQ(xferErrno, XFER_EINVAL) << len;
    }
}

// A format 2 message is only a length and the bytes, which are kept unchanged. No record can be
// made from such a packet, so xferMakeRecord returns -1.
TEST_F(XferWav, SeedAndRawDataAreKeptAsSent) {
    Body seed;
    seed.s16(2).s32(3).raw({1, 2, 3});
    ASSERT_EQ(decode(seed), 0);
    EXPECT_EQ(pkt->seed.nbyte, 3);
    EXPECT_THAT(std::vector<uint8_t>(pkt->seed.data, pkt->seed.data + 3), ElementsAre(1, 2, 3));
    EXPECT_EQ(xferMakeRecord(cnf.get(), pkt.get(), make<XferRecord>().get()), -1);
}

// Revision-10 packets of n samples from the simulator, compressed.
class XferWavIda : public XferWav {
protected:
    // The message typed out field by field: format 4, rev, comp, nbyte, the packet.
    int decodeIda(int rev, int comp, const std::vector<uint8_t>& packet) {
        Body b;
        b.s16(4).s16(rev).s16(comp).s32(static_cast<int64_t>(packet.size())).raw(packet);
        return decode(b);
    }
    // Must stay declared before chn, whose initializer reads it: members are initialized in the
    // order of their declaration.
    const nrtssim::SimStation& sta = nrtssim::simCatalogue()[0];
    const nrtssim::SimChannel& chn = sta.channels[0];
};

// 64 + 4 * 2032 = 8192 bytes, so the rebuilt packet fills the data area exactly. It must equal the
// packet the simulator builds uncompressed from the same arguments, header included.
TEST_F(XferWavIda, RevisionTenPacketIsRebuilt) {
    ASSERT_EQ(decodeIda(10, 1, nrtssim::simIda10Packet(sta, chn, 7, 2032, 1)), 0);
    EXPECT_EQ(pkt->ida.nbyte, 64 + 4 * 2032);
    EXPECT_EQ(pkt->ida.comp, 0);
    const std::vector<uint8_t> plain = nrtssim::simIda10Packet(sta, chn, 7, 2032, 0);
    EXPECT_EQ(std::vector<uint8_t>(pkt->ida.data, pkt->ida.data + pkt->ida.nbyte), plain);
}

// One sample more than the test above: 64 + 4 * 2033 = 8196 bytes. The limit applies to the
// rebuilt size, not just to the bytes sent.
TEST_F(XferWavIda, RebuiltPacketThatDoesNotFitIsRefused) {
    EXPECT_EQ(decodeIda(10, 1, nrtssim::simIda10Packet(sta, chn, 0, 2033, 1)), -1);
    EXPECT_EQ(xferErrno, XFER_EINVAL);
}

TEST_F(XferWavIda, UncompressedPacketIsKept) {
    const std::vector<uint8_t> plain = nrtssim::simIda10Packet(sta, chn, 0, 10, 0);
    ASSERT_EQ(decodeIda(10, 0, plain), 0);
    EXPECT_EQ(std::vector<uint8_t>(pkt->ida.data, pkt->ida.data + pkt->ida.nbyte), plain);
}

// Builds a revision 5 record by hand: a 60-byte header followed by 480 compressed 16-bit samples.
// Rebuilt, the samples end at 60 + 2 * 480 = 1020, and the remaining 4 bytes up to 1024 are
// padding.
TEST_F(XferWavIda, RevisionFiveRecordIsRebuiltTo1024Bytes) {
    std::vector<int16_t> samples(480);
    for (size_t i = 0; i < samples.size(); ++i) {
        // A ramp from -9000 to 479 * 37 - 9000 = 8723, within 16 bits and of both signs. The
        // product is cast to int first because i is unsigned and the subtraction must be able to
        // go negative.
        samples[i] = static_cast<int16_t>(static_cast<int>(i * 37) - 9000);
    }
    std::vector<uint8_t> record(60, 0);
    record[0] = 'D';
    record[1] = static_cast<uint8_t>(~'D');
    record[35] = 0x01; // flags: 16-bit samples
    // The sample count, high byte first: 480 is 0x01E0, stored as 01 E0.
    record[40] = 480 >> 8;
    record[41] = 480 & 0xFF;
    const std::vector<uint8_t> packed = nrtssim::idaCompress16(samples.data(), samples.size());
    record.insert(record.end(), packed.begin(), packed.end());
    ASSERT_EQ(decodeIda(5, 1, record), 0);
    ASSERT_EQ(pkt->ida.nbyte, 1024);
    for (size_t i = 0; i < samples.size(); ++i) {
        // The rebuilt samples stay big-endian inside the packet, unlike those of format 1, so the
        // test joins the two bytes itself.
        const int16_t got =
            static_cast<int16_t>((pkt->ida.data[60 + 2 * i] << 8) | pkt->ida.data[61 + 2 * i]);
        ASSERT_EQ(got, samples[i]) << i;
    }
    EXPECT_EQ(pkt->ida.data[1020], 0);
}

// Tries two faults apart from each other: a packet whose first byte is overwritten under a valid
// revision, then an intact packet under revision 0.
TEST_F(XferWavIda, UndecodablePacketsAreRefused) {
    std::vector<uint8_t> bad = nrtssim::simIda10Packet(sta, chn, 0, 10, 1);
    bad[0] = 'X';
    EXPECT_EQ(decodeIda(10, 1, bad), -1);
    EXPECT_EQ(xferErrno, XFER_EINVAL);
    EXPECT_TRUE(log.has("xfer_Decompress: ida_decompress failed"));
    EXPECT_EQ(decodeIda(0, 1, nrtssim::simIda10Packet(sta, chn, 0, 10, 1)), -1);
    EXPECT_EQ(xferErrno, XFER_EINVAL);
}

} // namespace
