// ISI packets written as miniSEED: the byte order a packet came in leaves no trace in the
// records.
#include "isi/isi.h"
#include "jobs/IsiSamples.h"
#include "output/MiniSeedStream.h"
#include "tests/output/MiniSeedTestSupport.h"
#include "util/util.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtEndian>

#include <vector>

namespace {

// Both passes start at this time with a step of 0.05 s (20 samples per second), so the two record
// sets can differ only through the samples.
const double kJan1 = 1609459200.0; // 2021-01-01 00:00:00 UTC

// Spreads the values over -500000..500000 in steps of 395950 or -604100: k = 0 gives -500000, k =
// 1 gives -104050, k = 3 wraps to 3756 and gives -312200. Bytes read in the wrong order would
// therefore show.
int32_t value(uint32_t k) {
    return (int32_t(k * 7919 % 20001) - 10000) * 50;
}

// Packets of either byte order give the same records, holding the packets' values.
TEST(MiniSeedStream, PacketsOfEitherByteOrderGiveTheSameRecords) {
    const uint32_t n = 500;
    QByteArray records[2];
    for (int order = 0; order < 2; ++order) {
        std::vector<uint8_t> data(n * 4);
        for (uint32_t i = 0; i < n; ++i) {
            if (order == 1)
                qToBigEndian<int32_t>(value(i), data.data() + i * 4);
            else
                qToLittleEndian<int32_t>(value(i), data.data() + i * 4);
        }
        IsiGenericTs ts;
        isiInitGenericTs(&ts);
        ts.hdr.nsamp = n;
        ts.hdr.nbytes = n * 4;
        ts.hdr.desc = {ISI_COMP_NONE, ISI_TYPE_INT32,
                       uint8_t(order == 1 ? ISI_ORDER_BIG_ENDIAN : ISI_ORDER_HOST), 4};
        ts.data = data.data();
        ts.borrowed = true;
        // Pass 0 writes little-endian bytes but labels them as host order, which holds only on a
        // little-endian host.
        if (order == 0 && nativeByteOrder() == ORDER_BIG_ENDIAN)
            GTEST_SKIP() << "host order is big-endian";
        std::vector<int32_t> samples;
        ASSERT_TRUE(isiSamplesAsInt32(ts, &samples));
        MemorySink sink;
        MiniSeedStream stream({"XX", "PAR1", "00", "BHZ"}, {512, MiniSeedEncoding::Steim2}, &sink);
        ASSERT_TRUE(stream.addIntegers(kJan1, 0.05, samples.data(), n));
        ASSERT_TRUE(stream.flush());
        records[order] = sink.bytes;
        // Equal records alone would also come from two conversions that are wrong in the same way,
        // so each pass is read back and compared with value().
        QTemporaryDir dir;
        ASSERT_TRUE(writeBytes(dir.filePath("a"), sink.bytes));
        const std::vector<ReadSegment> back = readBackSegments(dir.filePath("a"));
        ASSERT_EQ(back.size(), 1u);
        ASSERT_EQ(back[0].samples.size(), n);
        for (uint32_t i = 0; i < n; ++i)
            ASSERT_EQ(back[0].samples[i], value(i));
    }
    EXPECT_EQ(records[0], records[1]);
}

} // namespace
