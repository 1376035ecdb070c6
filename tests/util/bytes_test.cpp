// Byte order, packing, sample swaps and bounded copies.
#include "util/util.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

using ::testing::ElementsAre;
using Bytes = std::vector<uint8_t>;

// The two constants hold the same four bytes in opposite order: 76 54 32 10 in memory reads as the
// second value on a little-endian host.
TEST(ByteOrderTest, HostIsLittleEndian) {
    EXPECT_EQ(nativeByteOrder(), ORDER_LITTLE_ENDIAN);
    EXPECT_EQ(ORDER_BIG_ENDIAN, 0x76543210u);
    EXPECT_EQ(ORDER_LITTLE_ENDIAN, 0x10325476u);
}

TEST(PackTest, WritesBigEndianAndReportsTheCount) {
    // The filler byte makes a write past the 24 packed bytes visible in the last check.
    Bytes buf(32, 0xAA);
    uint8_t* p = buf.data();
    // Each call returns the bytes it wrote, so the pointer steps through 2 + 4 + 8 + 8 + 2 = 24
    // bytes with no padding between fields.
    p += packU16(p, 0x1234);
    p += packU32(p, static_cast<uint32_t>(-2));
    p += packReal64(p, 1.0);
    p += packU64(p, 0x0102030405060708ULL);
    p += packBytes(p, "AB", 2);
    ASSERT_EQ(p - buf.data(), 24);
    EXPECT_THAT(Bytes(buf.begin(), buf.begin() + 24),
                ElementsAre(0x12, 0x34, 0xFF, 0xFF, 0xFF, 0xFE, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 1, 2,
                            3, 4, 5, 6, 7, 8, 'A', 'B'));
    EXPECT_EQ(buf[24], 0xAA);
}

// The wire bytes are written out by hand, so an error made alike in packing and unpacking cannot
// cancel out. C0 09 21 FB and the four bytes after it are the IEEE 754 double for minus pi.
TEST(PackTest, UnpacksWhatWasPacked) {
    const Bytes wire = {0x00, 0x00, 0x01, 0x00, 0xBE, 0xEF, 0x3F, 0xF0, 0,    0,    0,   0,
                        0,    0,    0xC0, 0x09, 0x21, 0xFB, 0x54, 0x44, 0x2D, 0x18, 'x', 'y'};
    const uint8_t* p = wire.data();
    uint32_t u32 = 0;
    uint16_t u16 = 0;
    double one = 0, negPi = 0;
    char text[2];
    p += unpackU32(p, &u32);
    p += unpackU16(p, &u16);
    p += unpackReal64(p, &one);
    p += unpackReal64(p, &negPi);
    p += unpackBytes(p, text, 2);
    EXPECT_EQ(p - wire.data(), 24);
    EXPECT_EQ(u32, 256u);
    EXPECT_EQ(u16, 0xBEEF);
    EXPECT_EQ(one, 1.0);
    EXPECT_DOUBLE_EQ(negPi, -3.141592653589793);
    EXPECT_EQ(std::memcmp(text, "xy", 2), 0);

    uint8_t buf[8];
    uint64_t back = 0;
    packU64(buf, 0xFEDCBA9876543210ULL);
    unpackU64(buf, &back);
    EXPECT_EQ(back, 0xFEDCBA9876543210ULL);
}

TEST(SwapTest, ReversesEachWordInPlace) {
    uint8_t b16[] = {1, 2, 3, 4, 9};
    // The count is in words, not bytes: two words are four bytes, and the trailing 9 must stay.
    swap16Array(b16, 2);
    EXPECT_THAT(b16, ElementsAre(2, 1, 4, 3, 9));

    // Offset by one byte: samples inside packets need not be aligned.
    uint8_t b32[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    swap32Array(b32 + 1, 2);
    EXPECT_THAT(b32, ElementsAre(0, 4, 3, 2, 1, 8, 7, 6, 5, 9));

    uint8_t b64[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    swap64Array(b64, 1);
    EXPECT_THAT(b64, ElementsAre(8, 7, 6, 5, 4, 3, 2, 1, 9));

    int32_t samples[] = {1, -2};
    swap32Array(samples, 2);
    swap32Array(samples, 2);
    EXPECT_THAT(samples, ElementsAre(1, -2));
    // With a count of 0 the pointer must not be read, so null is accepted.
    swap16Array(nullptr, 0);
}

struct CopyCase {
    const char* src;
    // The whole room in the buffer, terminator included: size 4 holds three characters, and size 1
    // only the terminator.
    size_t size;
    const char* expected;
};

TEST(BoundedCopyTest, AlwaysTerminatesWithinTheBuffer) {
    const CopyCase cases[] = {{"ABCDEFGH", 4, "ABC"}, {"ABC", 4, "ABC"},
                              {"ABCD", 4, "ABC"},     {"", 1, ""},
                              {"XY", 1, ""},          {"ABCDEFGH", 9, "ABCDEFGH"}};
    for (const CopyCase& c : cases) {
        // Larger than the largest size in the table, 9, so that buf[c.size] is still inside the
        // array.
        char buf[16];
        std::memset(buf, '#', sizeof buf);
        EXPECT_EQ(boundedCopy(buf, c.src, c.size), buf);
        EXPECT_STREQ(buf, c.expected) << c.src << " into " << c.size;
        EXPECT_EQ(buf[c.size], '#') << "wrote past the buffer";
    }
}

TEST(BoundedCopyTest, RefusesMissingArguments) {
    char buf[4] = "abc";
    errno = 0;
    // Size 0 leaves no room even for a terminator, so this is an error and not an empty copy.
    EXPECT_EQ(boundedCopy(buf, "x", 0), nullptr);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(boundedCopy(nullptr, "x", 4), nullptr);
    EXPECT_EQ(boundedCopy(buf, nullptr, 4), nullptr);
    EXPECT_STREQ(buf, "abc");
}

} // namespace
