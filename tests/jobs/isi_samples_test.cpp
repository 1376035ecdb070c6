#include "isi/isi.h"
#include "jobs/IsiSamples.h"
#include "util/util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// The value of the width-byte word at p, assembled one byte at a time and sign-extended.
int32_t byteByByte(const uint8_t* p, unsigned width, bool bigEndian) {
    int64_t word = 0;
    for (unsigned i = 0; i < width; ++i)
        word = word * 256 + p[bigEndian ? i : width - 1 - i];
    const int64_t range = int64_t(1) << (8 * width);
    if (word >= range / 2)
        word -= range;
    return int32_t(word);
}

// Every width in both orders, over random words (-1 first), at every offset of
// the data from an aligned address: the samples read are those the bytes spell.
TEST(IsiSamplesAsInt32, ReadsEveryWordAsItsBytesSpellIt) {
    const struct {
        uint8_t type;
        unsigned width;
    } kinds[] = {{ISI_TYPE_INT8, 1}, {ISI_TYPE_INT16, 2}, {ISI_TYPE_INT32, 4}};
    std::mt19937 random(15);
    for (const auto& kind : kinds) {
        for (uint8_t order : {uint8_t(ISI_ORDER_HOST), uint8_t(ISI_ORDER_BIG_ENDIAN)}) {
            for (size_t offset = 0; offset < 4; ++offset) {
                SCOPED_TRACE(testing::Message() << "width " << kind.width << " order " << int(order)
                                                << " offset " << offset);
                const uint32_t nsamp = 257;
                const size_t nbytes = nsamp * kind.width;
                std::vector<uint8_t> block(offset + nbytes);
                for (uint8_t& b : block)
                    b = uint8_t(random());
                std::memset(block.data() + offset, 0xff, kind.width); // -1 in any order
                IsiGenericTs ts;
                isiInitGenericTs(&ts);
                ts.hdr.nsamp = nsamp;
                ts.hdr.nbytes = uint32_t(nbytes);
                ts.hdr.desc = {ISI_COMP_NONE, kind.type, order, uint8_t(kind.width)};
                ts.data = block.data() + offset;
                ts.borrowed = true;

                std::vector<int32_t> samples;
                ASSERT_TRUE(isiSamplesAsInt32(ts, &samples));
                ASSERT_EQ(samples.size(), nsamp);
                const bool bigEndian =
                    order != ISI_ORDER_HOST || nativeByteOrder() == ORDER_BIG_ENDIAN;
                for (uint32_t i = 0; i < nsamp; ++i)
                    ASSERT_EQ(samples[i],
                              byteByByte(ts.data + i * kind.width, kind.width, bigEndian))
                        << "sample " << i;
                EXPECT_EQ(samples[0], -1);
            }
        }
    }
}

} // namespace
