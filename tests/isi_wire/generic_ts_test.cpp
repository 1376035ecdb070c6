// Generic time-series packets: header decoding, payload bounds, data buffers, sample interval.
#include "isi/isi.h"
#include "tools/nrtssim/GenericTsBuilder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Its values mirror kHandMadePacket field by field, so the encoder's output can be compared with
// those bytes. nbytes is left unset: the comparison expects the encoder to fill in 6, the length
// of the data it is given.
nrtssim::GenericTsFields everyField() {
    nrtssim::GenericTsFields f;
    f.sta = "ABCDEFG";
    f.chn = "LHZ";
    f.loc = "10";
    f.factor = -10;
    f.multiplier = 3;
    f.tofs = 2.0;
    f.tofsStatus = 0xBEEF;
    f.tols = 3.0;
    f.tolsStatus = 7;
    f.auxBytes = {1, 2, 0xFE, 0xFF};
    f.auxReal = -2.5;
    f.auxWord = 0xCAFEBABE;
    f.nsamp = 3;
    f.comp = 1;
    f.type = 2;
    f.order = 1;
    f.size = 2;
    return f;
}

// A packet written byte by byte at the header's fixed offsets, independent of any encoder.
const Bytes kHandMadePacket = {
    'A',  'B',  'C',  'D',  'E', 'F', 'G',    // 0: sta
    'L',  'H',  'Z',                          // 7: chn
    '1',  '0',                                // 10: loc
    0xFF, 0xF6,                               // 12: factor -10
    0x00, 0x03,                               // 14: multiplier 3
    0x40, 0x00, 0,    0,    0,   0,   0,   0, // 16: tofs 2.0
    0xBE, 0xEF,                               // 24: tofs status
    0x40, 0x08, 0,    0,    0,   0,   0,   0, // 26: tols 3.0
    0x00, 0x07,                               // 34: tols status
    1,    2,    0xFE, 0xFF,                   // 36: aux bytes
    0xC0, 0x04, 0,    0,    0,   0,   0,   0, // 40: aux real -2.5
    0xCA, 0xFE, 0xBA, 0xBE,                   // 48: aux word
    0,    0,    0,    3,                      // 52: nsamp
    0,    0,    0,    6,                      // 56: nbytes
    1,    2,    1,    2,                      // 60: comp, type, order, size
    0,    1,    0,    2,    0,   3,           // 64: data
};

TEST(IsiGenericTs, HeaderFieldsSitAtTheirFixedOffsets) {
    Bytes payload = kHandMadePacket;
    IsiGenericTs ts;
    ASSERT_TRUE(isiInitGenericTs(&ts));
    // The result counts the bytes consumed: 64 of header plus the 6 that nbytes announces.
    ASSERT_EQ(isiUnpackGenericTs(payload.data(), payload.size(), &ts), 70);
    const IsiGenericTsHeader& h = ts.hdr;
    EXPECT_STREQ(h.name.sta, "ABCDEFG");
    EXPECT_STREQ(h.name.chn, "LHZ");
    EXPECT_STREQ(h.name.loc, "10");
    EXPECT_STREQ(h.name.chnloc, "LHZ10");
    EXPECT_EQ(h.srate.factor, -10);
    EXPECT_EQ(h.srate.multiplier, 3);
    EXPECT_EQ(h.tofs.value, 2.0);
    EXPECT_EQ(h.tofs.status, 0xBEEF);
    EXPECT_EQ(h.tols.value, 3.0);
    EXPECT_EQ(h.tols.status, 7);
    EXPECT_EQ(Bytes(h.aux.bytes, h.aux.bytes + 4), (Bytes{1, 2, 0xFE, 0xFF}));
    EXPECT_EQ(h.aux.real, -2.5);
    EXPECT_EQ(h.aux.word, 0xCAFEBABEu);
    EXPECT_EQ(h.nsamp, 3u);
    EXPECT_EQ(h.nbytes, 6u);
    EXPECT_EQ(h.desc.comp, 1);
    EXPECT_EQ(h.desc.type, 2);
    EXPECT_EQ(h.desc.order, 1);
    EXPECT_EQ(h.desc.size, 2);
    // Unpacking copies no samples. data points 64 bytes into payload, which is what borrowed
    // records, so payload must outlive ts.
    EXPECT_EQ(ts.data, payload.data() + ISI_GENERIC_TSHDR_LEN);
    EXPECT_TRUE(ts.borrowed);
    isiClearGenericTs(&ts);
    EXPECT_EQ(ts.data, nullptr);

    // The simulated server lays its packets out the same way.
    EXPECT_EQ(nrtssim::encodeGenericTs(everyField(), {0, 1, 0, 2, 0, 3}), kHandMadePacket);
}

// The payload carries six data bytes while the header announces more, so unpacking has to fail
// before it sets data.
TEST(IsiGenericTs, PayloadShorterThanNbytesIsRefused) {
    nrtssim::GenericTsFields f = everyField();
    // 7 is one byte too many. 0xFFFFFFFF plus the 64 header bytes would wrap to 63 in 32 bits and
    // look small enough, and 0x80000000 turns negative in a signed 32-bit integer.
    for (uint32_t nbytes : {7u, 0xFFFFFFFFu, 0x80000000u}) {
        f.nbytes = nbytes;
        Bytes payload = nrtssim::encodeGenericTs(f, {0, 1, 0, 2, 0, 3});
        IsiGenericTs ts;
        isiInitGenericTs(&ts);
        // Cleared on each round so that an EBADMSG left by the previous one cannot satisfy the
        // check below.
        errno = 0;
        EXPECT_EQ(isiUnpackGenericTs(payload.data(), payload.size(), &ts), -1) << nbytes;
        EXPECT_EQ(errno, EBADMSG);
        EXPECT_EQ(ts.data, nullptr) << "the packet is left alone";
    }
}

TEST(IsiGenericTs, PayloadShorterThanHeaderIsRefused) {
    Bytes payload = nrtssim::encodeGenericTs(everyField(), {});
    IsiGenericTs ts;
    isiInitGenericTs(&ts);
    IsiGenericTsHeader hdr;
    errno = 0;
    // The buffer really holds 64 bytes and only the length passed in says 63, so the refusal must
    // come from that length.
    EXPECT_EQ(isiUnpackGenericTs(payload.data(), ISI_GENERIC_TSHDR_LEN - 1, &ts), -1);
    EXPECT_EQ(errno, EBADMSG);
    EXPECT_EQ(isiUnpackGenericTSHDR(payload.data(), ISI_GENERIC_TSHDR_LEN - 1, &hdr), -1);
    // Exactly 64 bytes are enough for the header alone, and the result is again the number of
    // bytes consumed.
    EXPECT_EQ(isiUnpackGenericTSHDR(payload.data(), ISI_GENERIC_TSHDR_LEN, &hdr),
              ISI_GENERIC_TSHDR_LEN);
}

// Walks one packet through 400, 100 and 401 bytes. The smaller request keeps both buffer and size,
// and the larger one allocates 401 exactly, with no rounding up.
TEST(IsiGenericTs, ReserveGrowsToExactSizeAndNeverShrinks) {
    IsiGenericTs ts;
    isiInitGenericTs(&ts);
    ASSERT_TRUE(isiReserveGenericTs(&ts, 400));
    EXPECT_EQ(ts.nalloc, 400u);
    EXPECT_FALSE(ts.borrowed);
    // Kept to show that the request for 100 bytes returns the same buffer rather than a new one.
    uint8_t* first = ts.data;
    ASSERT_TRUE(isiReserveGenericTs(&ts, 100));
    EXPECT_EQ(ts.data, first);
    EXPECT_EQ(ts.nalloc, 400u);
    ASSERT_TRUE(isiReserveGenericTs(&ts, 401));
    EXPECT_EQ(ts.nalloc, 401u);
    isiClearGenericTs(&ts);
    EXPECT_EQ(ts.nalloc, 0u);
}

TEST(IsiGenericTs, ReserveReplacesBorrowedData) {
    Bytes payload = nrtssim::encodeGenericTs(everyField(), {0, 1, 0, 2, 0, 3});
    IsiGenericTs ts;
    isiInitGenericTs(&ts);
    ASSERT_GT(isiUnpackGenericTs(payload.data(), payload.size(), &ts), 0);
    // Four bytes is less than the six borrowed ones, yet a new buffer is still expected: after a
    // reserve the packet must own its memory and no longer point into payload.
    ASSERT_TRUE(isiReserveGenericTs(&ts, 4));
    EXPECT_FALSE(ts.borrowed);
    EXPECT_NE(ts.data, payload.data() + ISI_GENERIC_TSHDR_LEN);
    isiClearGenericTs(&ts);
}

struct IntervalCase {
    int16_t factor, multiplier;
    double seconds;
};

// Negative values act as divisors or periods: {1, -10} gives 10 seconds and {-5, -2} gives 5 / 2 =
// 2.5. A zero in either field gives 0.0 instead of a division by zero.
TEST(IsiSampleInterval, FollowsTheSignsOfFactorAndMultiplier) {
    const IntervalCase cases[] = {
        {40, 1, 0.025}, {1, -10, 10.0}, {-10, 1, 10.0}, {10, 2, 0.2},
        {-5, -2, 2.5},  {0, 3, 0.0},    {20, 0, 0.0},
    };
    for (const IntervalCase& c : cases) {
        const IsiSrate srate{c.factor, c.multiplier};
        EXPECT_DOUBLE_EQ(isiSampleInterval(&srate), c.seconds) << c.factor << " " << c.multiplier;
    }
    // A null rate gives the same 0.0 as a rate with a zero field, so callers see one value for "no
    // interval".
    EXPECT_EQ(isiSampleInterval(nullptr), 0.0);
}

} // namespace
