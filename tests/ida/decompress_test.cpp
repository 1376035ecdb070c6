// Decoding of IDA first-difference series: fixed byte examples, wrap-around, bounds and
// round trips through the simulated server's compressor.
#include "ida/ida.h"
#include "tools/nrtssim/IdaCompress.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The input in a heap block of exactly its size, so that any read past it is caught by ASan.
std::unique_ptr<uint8_t[]> exactCopy(const Bytes& bytes) {
    // An empty input still gets one byte, so the decoder receives a real pointer with length 0,
    // not a null one.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return copy;
}

struct Decoded {
    long consumed;
    int32_t last;
    std::vector<int32_t> samples;
};

Decoded decode32(const Bytes& bytes, size_t count) {
    auto in = exactCopy(bytes);
    // -12345 is a marker: it survives only if the decoder stored no last sample, which the failure
    // tests check.
    Decoded d{0, -12345, std::vector<int32_t>(count)};
    d.consumed = idaDecompress32(d.samples.data(), in.get(), bytes.size(), count, &d.last);
    return d;
}

struct ExampleCase {
    const char* name;
    Bytes bytes;
    std::vector<int32_t> samples;
    bool written = true; // the compressor writes exactly these bytes
};

// In a value's first byte, bit 0 is the sign, bits 1 to 6 are the low magnitude bits and bit 7
// announces another byte; later bytes add 7 bits each, lowest first. So 0x0A is +5, 0x04 is +2 and
// 0x03 is -1, giving 5, 7, 6. 0x80 0xB5 0x18 is (53 << 6) + (24 << 13) = 3392 + 196608 = 200000.
const ExampleCase examples[] = {
    {"DifferencesFollowFirstSample", {0x0A, 0x04, 0x03}, {5, 7, 6}},
    {"TwoBytePositive", {0x80, 0x01}, {64}},
    {"TwoByteNegative", {0x81, 0x01}, {-64}},
    {"FirstByteBitsAddToSecond", {0x82, 0x01}, {65}},
    {"Magnitude63IsOneByte", {0x7E}, {63}},
    {"MinusMagnitude63IsOneByte", {0x7F}, {-63}},
    {"NegativeZero", {0x01}, {0}, false},
    {"LargestPositive", {0xFE, 0xFF, 0xFF, 0xFF, 0x0F}, {INT32_MAX}},
    {"SmallestNegative", {0x81, 0x80, 0x80, 0x80, 0x10}, {INT32_MIN}},
    {"SumWrapsAround", {0xFE, 0xFF, 0xFF, 0xFF, 0x0F, 0x02}, {INT32_MAX, INT32_MIN}},
    {"ThreeByteValue", {0x80, 0xB5, 0x18}, {200000}},
};

class Examples : public testing::TestWithParam<ExampleCase> {};

TEST_P(Examples, DecodeToStatedSamples) {
    const ExampleCase& c = GetParam();
    const Decoded d = decode32(c.bytes, c.samples.size());
    EXPECT_EQ(d.consumed, static_cast<long>(c.bytes.size()));
    EXPECT_EQ(d.samples, c.samples);
    EXPECT_EQ(d.last, c.samples.back());
}

INSTANTIATE_TEST_SUITE_P(Ida, Examples, testing::ValuesIn(examples),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks the compressor against fixed bytes, so that the round trips below cannot pass merely
// because both directions share one mistake.
TEST(IdaCompress, WritesTheExampleBytes) {
    for (const ExampleCase& c : examples) {
        if (c.written) {
            EXPECT_EQ(nrtssim::idaCompress32(c.samples.data(), c.samples.size()), c.bytes)
                << c.name;
        }
    }
}

TEST(IdaDecompress16, KeepsLow16BitsOfMagnitudeAndSum) {
    // 200000, then +30000: 200000 keeps 0x0D40 = 3392; 3392 + 30000 = 33392 wraps to -32144.
    Bytes bytes = {0x80, 0xB5, 0x18};
    nrtssim::idaCompressValue(30000, bytes);
    auto in = exactCopy(bytes);
    int16_t out[2];
    int16_t last = 0;
    EXPECT_EQ(idaDecompress16(out, in.get(), bytes.size(), 2, &last),
              static_cast<long>(bytes.size()));
    EXPECT_EQ(out[0], 3392);
    EXPECT_EQ(out[1], -32144);
    EXPECT_EQ(last, -32144);
}

// The samples climb by 7919 and drop by 57617 when the 16-bit range runs out, so some steps exceed
// 16 bits. The null last pointer shows that this output is optional.
TEST(IdaDecompress16, RoundTripsThroughCompressor) {
    std::vector<int16_t> samples;
    for (int i = 0; i < 1000; ++i)
        samples.push_back(static_cast<int16_t>((i * 7919) % 65536 - 32768));
    const Bytes bytes = nrtssim::idaCompress16(samples.data(), samples.size());
    std::vector<int16_t> out(samples.size());
    auto in = exactCopy(bytes);
    EXPECT_EQ(idaDecompress16(out.data(), in.get(), bytes.size(), out.size(), nullptr),
              static_cast<long>(bytes.size()));
    EXPECT_EQ(out, samples);
}

// A count of 0 succeeds even with null buffers, and the last sample is stored as 0 rather than
// left at 99.
TEST(IdaDecompress32, CountZeroDecodesNothing) {
    int32_t last = 99;
    EXPECT_EQ(idaDecompress32(nullptr, nullptr, 0, 0, &last), 0);
    EXPECT_EQ(last, 0);
}

// 0x02 is a complete +1 and the count is 1, so the null pointer is the only reason to refuse.
// errno is cleared between calls so that an earlier EINVAL cannot satisfy a later check.
TEST(IdaDecompress32, NullBuffersAreRefused) {
    const uint8_t byte = 0x02;
    int32_t out;
    errno = 0;
    EXPECT_EQ(idaDecompress32(nullptr, &byte, 1, 1, nullptr), -1);
    EXPECT_EQ(errno, EINVAL);
    errno = 0;
    EXPECT_EQ(idaDecompress32(&out, nullptr, 1, 1, nullptr), -1);
    EXPECT_EQ(errno, EINVAL);
    int16_t out16;
    EXPECT_EQ(idaDecompress16(&out16, nullptr, 1, 1, nullptr), -1);
}

// Input that cannot hold the samples asked for, short and long enough for the vector path.
struct BadInputCase {
    const char* name;
    Bytes bytes;
    size_t count;
};

// The sine's steps stay near or below 150, so differences take one or two bytes and the stream
// itself is well formed.
Bytes valid(size_t n) {
    std::vector<int32_t> samples(n);
    for (size_t i = 0; i < n; ++i)
        samples[i] = static_cast<int32_t>(std::lround(3000 * std::sin(0.05 * i)));
    return nrtssim::idaCompress32(samples.data(), n);
}

// `at` is a byte offset, not a sample index, and must not exceed bytes.size(). valid(2000) has at
// least 2000 bytes, so 1000 lies inside it.
Bytes withFfRun(Bytes bytes, size_t at, size_t run) {
    bytes.insert(bytes.begin() + static_cast<long>(at), run, 0xFF);
    return bytes;
}

// 0xFF has the continuation bit set, so a run of it never completes a value. A value may span at
// most five bytes: SixByteValue fails because its fifth byte, 0x90, still announces another. In
// 0x0A 0x84 the second value lacks its end. The LongSeries cases fail only once the bytes run out.
const BadInputCase badInputs[] = {
    {"EmptyInput", {}, 1},
    {"MoreSamplesThanValues", {0x0A, 0x04, 0x03}, 4},
    {"LastValueIncomplete", {0x0A, 0x84}, 2},
    {"ShortStreamOfFF", Bytes(4, 0xFF), 1},
    {"LongStreamOfFF", Bytes(4096, 0xFF), 1000},
    {"SixByteValue", {0x81, 0x80, 0x80, 0x80, 0x90, 0x00}, 1},
    {"FFRunInsideLongSeries", withFfRun(valid(2000), 1000, 64), 2064},
    {"LongSeriesOneSampleShort", valid(5000), 5001},
    {"LongSeriesManySamplesShort", valid(5000), 100000},
};

class BadInput : public testing::TestWithParam<BadInputCase> {};

TEST_P(BadInput, FailsWithoutReadingPastInput) {
    const BadInputCase& c = GetParam();
    errno = 0;
    const Decoded d = decode32(c.bytes, c.count);
    EXPECT_EQ(d.consumed, -1);
    EXPECT_EQ(errno, EBADMSG);
    EXPECT_EQ(d.last, -12345) << "last sample must not be stored on failure";

    // The 16-bit decoder must refuse the same input; errno is cleared again because the first call
    // left EBADMSG in it.
    std::vector<int16_t> out16(c.count);
    auto in = exactCopy(c.bytes);
    errno = 0;
    EXPECT_EQ(idaDecompress16(out16.data(), in.get(), c.bytes.size(), c.count, nullptr), -1);
    EXPECT_EQ(errno, EBADMSG);
}

INSTANTIATE_TEST_SUITE_P(Ida, BadInput, testing::ValuesIn(badInputs),
                         [](const auto& info) { return std::string(info.param.name); });

// Differences of every coded length (1 to 5 bytes), in random order, so that every layout of
// the vector path's table and its hand-over to the scalar reader are met.
std::vector<int32_t> randomSeries(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<int32_t> samples(n);
    // Unsigned, because the running sum is meant to wrap, which is undefined for signed integers.
    uint32_t sample = 0;
    for (size_t i = 0; i < n; ++i) {
        const int bits = static_cast<int>(rng() % 33);
        // bits is 0 to 32; 7 gives the mask 0x7F and so magnitudes 0 to 127. Zero is handled apart
        // because shifting a 32-bit value by 32 is undefined.
        const uint32_t magnitude = bits == 0 ? 0 : (rng() & (0xFFFFFFFFu >> (32 - bits)));
        sample += (rng() & 1) ? 0u - magnitude : magnitude;
        samples[i] = static_cast<int32_t>(sample);
    }
    return samples;
}

// A quiet signal with mostly one- and two-byte differences and rare large jumps.
std::vector<int32_t> seismicSeries(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<int32_t> samples(n);
    for (size_t i = 0; i < n; ++i) {
        // About one sample in 500 is lifted by 1000000, which normally makes two large
        // differences, one up and one down, of three bytes each.
        const double jump = (rng() % 500 == 0) ? 1.0e6 : 0.0;
        samples[i] = static_cast<int32_t>(std::lround(2000 * std::sin(0.03 * i) + jump)) +
                     static_cast<int32_t>(rng() % 17) - 8;
    }
    return samples;
}

void expectRoundTrip(const std::vector<int32_t>& samples) {
    const Bytes bytes = nrtssim::idaCompress32(samples.data(), samples.size());
    const Decoded d = decode32(bytes, samples.size());
    ASSERT_EQ(d.consumed, static_cast<long>(bytes.size()));
    ASSERT_EQ(d.samples, samples);
    // back() on an empty vector is undefined, and EveryLengthUpTo64 starts at 0.
    if (!samples.empty()) {
        EXPECT_EQ(d.last, samples.back());
    }
}

TEST(IdaRoundTrip, EveryLengthUpTo64) {
    for (size_t n = 0; n <= 64; ++n) {
        SCOPED_TRACE(n);
        expectRoundTrip(randomSeries(n, static_cast<uint32_t>(n)));
        expectRoundTrip(seismicSeries(n, static_cast<uint32_t>(n)));
    }
}

TEST(IdaRoundTrip, LongSeries) {
    expectRoundTrip(randomSeries(100000, 7));
    expectRoundTrip(seismicSeries(100000, 8));
}

TEST(IdaRoundTrip, ConstantAndExtremeSeries) {
    expectRoundTrip(std::vector<int32_t>(1000, 0));
    // INT32_MAX minus INT32_MIN wraps to -1 and the way back to +1, so after a five-byte first
    // value the series swings over the full range on one-byte differences.
    std::vector<int32_t> alternating(1000);
    for (size_t i = 0; i < alternating.size(); ++i)
        alternating[i] = (i & 1) ? INT32_MAX : INT32_MIN;
    expectRoundTrip(alternating);
}

TEST(IdaRoundTrip, TrailingBytesAreNotConsumed) {
    const std::vector<int32_t> samples = seismicSeries(300, 3);
    Bytes bytes = nrtssim::idaCompress32(samples.data(), samples.size());
    const size_t used = bytes.size();
    // A decoder that went on past 300 samples would meet this run, which never completes a value.
    // `used` is taken before the run is added.
    bytes.insert(bytes.end(), 40, 0xFF);
    const Decoded d = decode32(bytes, samples.size());
    EXPECT_EQ(d.consumed, static_cast<long>(used));
    EXPECT_EQ(d.samples, samples);
}

} // namespace
