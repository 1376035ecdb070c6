// Normalising received generic time-series packets to uncompressed host-order samples.
#include "isi/isi.h"
#include "tools/nrtssim/GenericTsBuilder.h"
#include "tools/nrtssim/IdaCompress.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A received packet: the payload it was decoded from stays alive with it, as the receive
// buffer does in a connection; the scratch packet is the connection's.
class Normalise : public testing::Test {
protected:
    // Both packets are initialised before any test touches them. This gives scratch_ a null data
    // pointer, which a test relies on, and lets TearDown clear packets that were never filled.
    void SetUp() override {
        isiInitGenericTs(&ts_);
        isiInitGenericTs(&scratch_);
    }
    // Runs before the members are destroyed, so payload_ still exists while ts_, which may borrow
    // from it, is cleared.
    void TearDown() override {
        isiClearGenericTs(&ts_);
        isiClearGenericTs(&scratch_);
    }

    // Copies the payload into the fixture first, because ts_ borrows its data from there and the
    // argument is often a temporary. Each call reuses payload_ and ts_, so a pointer returned
    // earlier then shows the new packet and the old samples are gone.
    IsiGenericTs* receive(const Bytes& payload) {
        payload_ = payload;
        EXPECT_GT(isiUnpackGenericTs(payload_.data(), payload_.size(), &ts_), 0);
        return &ts_;
    }

    // Takes the count from nsamp, not nbytes, so T must have the packet's real sample size or the
    // copy would run past the data. memcpy is used because data may point into a byte buffer with
    // no alignment suited to T.
    template <typename T> std::vector<T> samplesOf(const IsiGenericTs* ts) {
        std::vector<T> out(ts->hdr.nsamp);
        std::memcpy(out.data(), ts->data, out.size() * sizeof(T));
        return out;
    }

    Bytes payload_;
    IsiGenericTs ts_;
    IsiGenericTs scratch_;
};

// Mixes both signs with values too wide for the smaller sample sizes. In one byte 0x12345678
// leaves 0x78 and -30000 (0x...8AD0) leaves 0xD0, which is -48.
const std::vector<int64_t> values = {0, 1, -1, 127, -128, 0x1234, -30000, 0x12345678, -7};

// Narrows each value to T by keeping its low bytes, which gives the expected samples for packets
// built from the same list with a smaller sample size.
template <typename T> std::vector<T> cut(const std::vector<int64_t>& v) {
    return std::vector<T>(v.begin(), v.end());
}

TEST_F(Normalise, BigEndianIntegersOfEverySizeComeBackInHostOrder) {
    // The returned pointer is the received packet itself, so callers must use the result and not
    // assume it is the scratch packet.
    IsiGenericTs* p = receive(nrtssim::bigEndianGenericTs({}, values, 1));
    EXPECT_EQ(isiNormaliseGenericTs(p, &scratch_), p);
    EXPECT_EQ(p->hdr.desc.order, ISI_ORDER_HOST);
    EXPECT_EQ(samplesOf<int8_t>(p), cut<int8_t>(values));

    // p is the same address as before, now holding a new packet whose order flag is big-endian
    // again.
    p = receive(nrtssim::bigEndianGenericTs({}, values, 2));
    EXPECT_EQ(isiNormaliseGenericTs(p, &scratch_), p);
    EXPECT_EQ(p->hdr.desc.order, ISI_ORDER_HOST);
    EXPECT_EQ(samplesOf<int16_t>(p), cut<int16_t>(values));

    p = receive(nrtssim::bigEndianGenericTs({}, values, 4));
    EXPECT_EQ(isiNormaliseGenericTs(p, &scratch_), p);
    EXPECT_EQ(samplesOf<int32_t>(p), cut<int32_t>(values));

    std::vector<int64_t> wide = values;
    // Eight different bytes, so a swap that mixes up or skips any position changes the value. The
    // other values are mostly sign or zero extension at this width.
    wide.push_back(0x0102030405060708ll);
    p = receive(nrtssim::bigEndianGenericTs({}, wide, 8));
    EXPECT_EQ(isiNormaliseGenericTs(p, &scratch_), p);
    EXPECT_EQ(samplesOf<int64_t>(p), wide);
    EXPECT_EQ(scratch_.data, nullptr) << "uncompressed packets need no scratch";
}

TEST_F(Normalise, HostOrderPacketIsLeftUntouched) {
    nrtssim::GenericTsFields f;
    f.order = ISI_ORDER_HOST;
    f.nsamp = 2;
    // With unequal bytes a needless swap would show: 1, 2, 3, 4 would come back as 4, 3, 2, 1.
    const Bytes data = {1, 2, 3, 4, 5, 6, 7, 8};
    IsiGenericTs* p = receive(nrtssim::encodeGenericTs(f, data));
    EXPECT_EQ(isiNormaliseGenericTs(p, &scratch_), p);
    EXPECT_EQ(Bytes(p->data, p->data + 8), data);
}

TEST_F(Normalise, BigEndianRealsAreSwappedAsWholeWords) {
    const float f32[] = {1.5f, -0.25f};
    // The fractional value fills the low bytes of the mantissa, while -3.0 has only its top two
    // bytes set, so both ends of the eight-byte word are covered.
    const double f64[] = {1304426063.56, -3.0};
    Bytes d32, d64;
    for (float v : f32) {
        uint32_t bits;
        // Copying the bits avoids reading a float through an integer pointer, which the language
        // does not allow.
        std::memcpy(&bits, &v, 4);
        // Emits the most significant byte first: 1.5f is 0x3FC00000 and goes out as 3F C0 00 00.
        // The counter must be signed, since the loop ends when it reaches -8.
        for (int s = 24; s >= 0; s -= 8)
            d32.push_back(static_cast<uint8_t>(bits >> s));
    }
    for (double v : f64) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        // The same for eight bytes, with shifts from 56 down to 0.
        for (int s = 56; s >= 0; s -= 8)
            d64.push_back(static_cast<uint8_t>(bits >> s));
    }
    nrtssim::GenericTsFields f;
    f.nsamp = 2;
    f.type = ISI_TYPE_REAL32;
    IsiGenericTs* p = receive(nrtssim::encodeGenericTs(f, d32));
    ASSERT_EQ(isiNormaliseGenericTs(p, &scratch_), p);
    EXPECT_EQ(samplesOf<float>(p), std::vector<float>(f32, f32 + 2));
    EXPECT_EQ(p->hdr.desc.order, ISI_ORDER_HOST);

    f.type = ISI_TYPE_REAL64;
    p = receive(nrtssim::encodeGenericTs(f, d64));
    ASSERT_EQ(isiNormaliseGenericTs(p, &scratch_), p);
    EXPECT_EQ(samplesOf<double>(p), std::vector<double>(f64, f64 + 2));
}

TEST_F(Normalise, UncompressedRawPacketsAndInvalidTypes) {
    nrtssim::GenericTsFields f;
    f.nsamp = 1;
    // One of the raw types that the compressed tests below also use. Uncompressed, it passes
    // through unswapped, and the order flag stays 1 because nothing was converted.
    f.type = 13;
    IsiGenericTs* p = receive(nrtssim::encodeGenericTs(f, {1, 2, 3, 4}));
    EXPECT_EQ(isiNormaliseGenericTs(p, &scratch_), p);
    EXPECT_EQ(p->hdr.desc.order, 1) << "raw packets keep their order flag";
    EXPECT_EQ(Bytes(p->data, p->data + 4), (Bytes{1, 2, 3, 4}));

    // Here the type itself is invalid, which is reported as EINVAL. A known form that cannot be
    // decoded gives ENOTSUP instead, as UnsupportedCompressionsAndTypes shows.
    for (uint8_t type : {0, 7, 10, 19}) {
        f.type = type;
        p = receive(nrtssim::encodeGenericTs(f, {1, 2, 3, 4}));
        errno = 0;
        EXPECT_EQ(isiNormaliseGenericTs(p, &scratch_), nullptr) << int(type);
        EXPECT_EQ(errno, EINVAL);
    }
}

// Three 32-bit samples need 12 bytes and only 8 are present. The size has to be checked before
// swapping starts, otherwise the first two samples would already be reversed when the call fails.
TEST_F(Normalise, UncompressedPacketWithTooManySamplesIsRefusedUnchanged) {
    nrtssim::GenericTsFields f;
    f.nsamp = 3; // two samples of data only
    f.type = ISI_TYPE_INT32;
    const Bytes data = {1, 2, 3, 4, 5, 6, 7, 8};
    IsiGenericTs* p = receive(nrtssim::encodeGenericTs(f, data));
    errno = 0;
    EXPECT_EQ(isiNormaliseGenericTs(p, &scratch_), nullptr);
    EXPECT_EQ(errno, EBADMSG);
    EXPECT_EQ(Bytes(p->data, p->data + 8), data);
    EXPECT_EQ(p->hdr.desc.order, 1);
}

// Samples follow i * i - 5000 with a jump of 1000000 at every multiple of 7, so small and large
// values alternate: s[0] is 995000, s[1] is -4999 and s[7] is 995049.
std::vector<int32_t> ramp(size_t n) {
    std::vector<int32_t> s(n);
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<int32_t>(i * i) - 5000 + ((i % 7 == 0) ? 1000000 : 0);
    return s;
}

TEST_F(Normalise, IdacmpInt32IsDecodedIntoScratch) {
    const std::vector<int32_t> samples = ramp(100);
    IsiGenericTs* p = receive(nrtssim::idacmpGenericTs({}, samples));
    IsiGenericTs* out = isiNormaliseGenericTs(p, &scratch_);
    ASSERT_EQ(out, &scratch_);
    // Sizes describe the decoded samples: 100 of four bytes each, not the compressed length that
    // was received.
    EXPECT_EQ(out->hdr.nbytes, 400u);
    EXPECT_EQ(out->hdr.nsamp, 100u);
    EXPECT_EQ(out->hdr.desc.comp, ISI_COMP_NONE);
    EXPECT_EQ(out->hdr.desc.order, ISI_ORDER_HOST);
    // No station is given above, so this is the builder's default. Finding it in the output shows
    // that the name went along into the scratch header.
    EXPECT_STREQ(out->hdr.name.sta, "KIV");
    EXPECT_EQ(samplesOf<int32_t>(out), samples);
    EXPECT_EQ(p->hdr.desc.comp, ISI_COMP_IDA) << "the received packet is left as it was";
}

// The first packet needs 1000 * 4 = 4000 bytes and the second only 40. The buffer and nalloc stay,
// so nbytes and nsamp, never nalloc, tell how much of the scratch data is valid.
TEST_F(Normalise, ScratchGrowsForLargerPacketsAndIsReused) {
    IsiGenericTs* p = receive(nrtssim::idacmpGenericTs({}, ramp(1000)));
    ASSERT_EQ(isiNormaliseGenericTs(p, &scratch_), &scratch_);
    EXPECT_EQ(scratch_.nalloc, 4000u);
    uint8_t* buffer = scratch_.data;
    p = receive(nrtssim::idacmpGenericTs({}, ramp(10)));
    ASSERT_EQ(isiNormaliseGenericTs(p, &scratch_), &scratch_);
    EXPECT_EQ(scratch_.data, buffer);
    EXPECT_EQ(scratch_.nalloc, 4000u);
    EXPECT_EQ(scratch_.hdr.nbytes, 40u);
}

TEST_F(Normalise, UnsupportedCompressionsAndTypes) {
    nrtssim::GenericTsFields f;
    f.nsamp = 1;
    // The first four pair a plain type with a compression that is not decoded, the next two pair
    // idacmp with types it is not decoded for, and the last is a raw type whose samples are not
    // idacmp.
    const std::pair<uint8_t, uint8_t> refused[] = {
        {ISI_COMP_STEIM1, ISI_TYPE_INT32},
        {ISI_COMP_STEIM2, ISI_TYPE_INT32},
        {ISI_COMP_GZIP, ISI_TYPE_INT32},
        {ISI_COMP_UNDEF, ISI_TYPE_INT32},
        {ISI_COMP_IDA, ISI_TYPE_INT16},
        {ISI_COMP_IDA, 17},
        {ISI_COMP_STEIM1, 11},
    };
    for (const auto& [comp, type] : refused) {
        f.comp = comp;
        f.type = type;
        // Eighty bytes exceed both one sample and the longest raw header used here, 64 bytes, so
        // the refusal cannot come from a short payload.
        IsiGenericTs* p = receive(nrtssim::encodeGenericTs(f, Bytes(80, 0x02)));
        errno = 0;
        EXPECT_EQ(isiNormaliseGenericTs(p, &scratch_), nullptr) << int(comp) << " " << int(type);
        EXPECT_EQ(errno, ENOTSUP);
    }
}

// nsamp is what the header claims and data is what the packet really carries. The name identifies
// the case in failure messages.
struct LyingCase {
    const char* name;
    uint32_t nsamp;
    Bytes data;
};

// The sample count comes from the sender, so decoding must check it against the bytes present
// before reserving memory and again while reading the stream.
TEST_F(Normalise, LyingIdacmpPacketsFailCleanly) {
    const Bytes compressed = [] {
        const std::vector<int32_t> s = ramp(50);
        return nrtssim::idaCompress32(s.data(), s.size());
    }();
    // The genuine stream holds 50 samples. The cases claim vastly more, claim just one more,
    // replace the stream with 0xFF bytes, or remove the final byte so that the last value is
    // incomplete.
    const LyingCase cases[] = {
        {"MoreSamplesThanBytes", 0xFFFFFFF0u, compressed},
        {"OneSampleTooMany", 51, compressed},
        {"StreamOfFF", 100, Bytes(200, 0xFF)},
        {"LastValueCut", 50, Bytes(compressed.begin(), compressed.end() - 1)},
    };
    for (const LyingCase& c : cases) {
        nrtssim::GenericTsFields f;
        f.comp = ISI_COMP_IDA;
        f.nsamp = c.nsamp;
        IsiGenericTs* p = receive(nrtssim::encodeGenericTs(f, c.data));
        errno = 0;
        EXPECT_EQ(isiNormaliseGenericTs(p, &scratch_), nullptr) << c.name;
        EXPECT_EQ(errno, EBADMSG) << c.name;
        // scratch_ is shared by all cases and never shrinks, so a large allocation in one case
        // would also show in those after it. An honest claim of 100 samples needs only 400 bytes.
        EXPECT_LE(scratch_.nalloc, 4096u) << c.name << ": nothing huge allocated";
    }
}

// A raw packet: the instrument's header, then its samples compressed.
Bytes rawPayload(size_t hlen, const std::vector<int32_t>& samples, uint8_t byte56 = 0) {
    Bytes data(hlen);
    // Counting bytes make a shifted or lost header byte visible: offset 0 holds 0xA0 and offset 59
    // holds 0xDB.
    for (size_t i = 0; i < hlen; ++i)
        data[i] = static_cast<uint8_t>(0xA0 + i);
    // The pattern would put 0xD8 here, which has bit 0x10 set, and type 12 packets with that bit
    // in this byte are refused. Hence the default of 0.
    if (hlen > 56)
        data[56] = byte56;
    const Bytes compressed = nrtssim::idaCompress32(samples.data(), samples.size());
    data.insert(data.end(), compressed.begin(), compressed.end());
    return data;
}

// Expects the instrument header unchanged, then the samples as big-endian words, then zeros up to
// 64 + 4 * n bytes. For 30 samples that is 184 bytes whatever the header length.
void expectRaw(const IsiGenericTs* out, const Bytes& data, size_t hlen,
               const std::vector<int32_t>& samples) {
    const size_t n = samples.size();
    // Guards the reads below, which rely on this size. A failed ASSERT only leaves this helper,
    // not the test that called it.
    ASSERT_EQ(out->hdr.nbytes, 64 + 4 * n);
    EXPECT_EQ(out->hdr.desc.comp, ISI_COMP_NONE);
    EXPECT_EQ(out->hdr.desc.order, 1) << "order stays as received";
    EXPECT_EQ(Bytes(out->data, out->data + hlen), Bytes(data.begin(), data.begin() + hlen));
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* w = out->data + hlen + 4 * i;
        // Assembled by hand so that the check does not depend on the host's byte order. The first
        // byte is widened to unsigned before the shift, since it can reach the sign bit of an int.
        const uint32_t v = (uint32_t(w[0]) << 24) | (w[1] << 16) | (w[2] << 8) | w[3];
        ASSERT_EQ(static_cast<int32_t>(v), samples[i]) << i;
    }
    // With a 60-byte header and 30 samples, the data ends at offset 180 and four zero bytes
    // follow. With a 64-byte header both ranges are empty.
    EXPECT_EQ(Bytes(out->data + hlen + 4 * n, out->data + 64 + 4 * n), Bytes(64 - hlen, 0));
}

TEST_F(Normalise, IdacmpRawPacketsKeepTheirHeaderAndGetBigEndianSamples) {
    const std::vector<int32_t> samples = ramp(30);
    // Pairs each raw type with the length of its header, which is where the compressed samples
    // begin.
    const std::pair<uint8_t, size_t> types[] = {{11, 60}, {13, 60}, {14, 60},
                                                {16, 60}, {12, 64}, {15, 64}};
    for (const auto& [type, hlen] : types) {
        // Adds the type to any failure reported from expectRaw, which does not know it.
        SCOPED_TRACE(int(type));
        nrtssim::GenericTsFields f;
        f.comp = ISI_COMP_IDA;
        f.type = type;
        f.nsamp = static_cast<uint32_t>(samples.size());
        const Bytes data = rawPayload(hlen, samples);
        IsiGenericTs* p = receive(nrtssim::encodeGenericTs(f, data));
        IsiGenericTs* out = isiNormaliseGenericTs(p, &scratch_);
        ASSERT_EQ(out, &scratch_);
        expectRaw(out, data, hlen, samples);
    }
}

TEST_F(Normalise, RawType12WithOtherCodingIsRefused) {
    // Each value sets a single bit in byte 56 of the header, so each is shown to be enough for a
    // refusal. The samples themselves are valid idacmp, as in the test above.
    for (uint8_t flags : {0x01, 0x02, 0x10, 0x20}) {
        nrtssim::GenericTsFields f;
        f.comp = ISI_COMP_IDA;
        f.type = 12;
        f.nsamp = 5;
        IsiGenericTs* p = receive(nrtssim::encodeGenericTs(f, rawPayload(64, ramp(5), flags)));
        errno = 0;
        EXPECT_EQ(isiNormaliseGenericTs(p, &scratch_), nullptr) << int(flags);
        EXPECT_EQ(errno, ENOTSUP);
    }
}

TEST_F(Normalise, RawPacketShorterThanItsHeaderIsRefused) {
    nrtssim::GenericTsFields f;
    f.comp = ISI_COMP_IDA;
    f.type = 15;
    f.nsamp = 0;
    // Type 15 has a 64-byte header, so 63 bytes is one short. With nsamp at 0, missing samples
    // cannot be the cause.
    IsiGenericTs* p = receive(nrtssim::encodeGenericTs(f, Bytes(63, 0)));
    errno = 0;
    EXPECT_EQ(isiNormaliseGenericTs(p, &scratch_), nullptr);
    EXPECT_EQ(errno, EBADMSG);
}

TEST_F(Normalise, NullArgumentsAreRefused) {
    errno = 0;
    EXPECT_EQ(isiNormaliseGenericTs(nullptr, &scratch_), nullptr);
    EXPECT_EQ(errno, EINVAL);
    // errno is not cleared again and could still hold the first call's EINVAL, so only the result
    // is checked here.
    EXPECT_EQ(isiNormaliseGenericTs(&ts_, nullptr), nullptr);
}

} // namespace
