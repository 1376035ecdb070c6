// The scan of a miniSEED file from a byte offset on (what an index reads of a file that grew),
// and the quality and nominal rate of each record.
#include "MiniSeedTestSupport.h"
#include "output/MiniSeedScan.h"
#include "output/MiniSeedStream.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <vector>

namespace {

QByteArray nineRecordsAndAPart() {
    std::vector<int32_t> samples(1000, 7);
    MemorySink sink;
    MiniSeedStream stream({"XX", "OFF1", "", "BHZ"}, {512, MiniSeedEncoding::Int32}, &sink);
    EXPECT_TRUE(stream.addIntegers(1609459200.0, 0.05, samples.data(), 1000));
    EXPECT_TRUE(stream.flush());
    EXPECT_EQ(sink.starts.size(), 9u);        // 112 samples a record: 8 full ones and a short one
    return sink.bytes + QByteArray(100, 'x'); // and a record cut short
}

TEST(MiniSeedScanFromOffset, ReadsTheRecordsFromTheOffsetOn) {
    const QByteArray bytes = nineRecordsAndAPart();
    QTemporaryDir dir;
    const QString path = dir.filePath("grown");
    ASSERT_TRUE(writeBytes(path, bytes));
    const MiniSeedScan whole = scanMiniSeedFile(path);
    ASSERT_EQ(whole.records.size(), 9u);
    const struct {
        int64_t offset;
        MiniSeedScan::Status status;
        size_t first; // index in the whole scan of the first record found
        int64_t tail;
    } cases[] = {
        {0, MiniSeedScan::Status::Ok, 0, 100},
        {512, MiniSeedScan::Status::Ok, 1, 100},
        {8 * 512, MiniSeedScan::Status::Ok, 8, 100},
        {9 * 512, MiniSeedScan::Status::NotMiniSeed, 9, 0}, // the part of a record
        {9 * 512 + 100, MiniSeedScan::Status::Ok, 9, 0},    // the end: nothing new
        {100000, MiniSeedScan::Status::Ok, 9, 0},
        {700, MiniSeedScan::Status::NotMiniSeed, 9, 0}, // not where a record begins
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        const MiniSeedScan scan = scanMiniSeedFile(path, c.offset);
        EXPECT_EQ(scan.status, c.status);
        EXPECT_EQ(scan.fileBytes, bytes.size());
        EXPECT_EQ(scan.tailBytes, c.tail);
        if (c.status != MiniSeedScan::Status::Ok)
            continue;
        ASSERT_EQ(scan.records.size(), whole.records.size() - c.first);
        for (size_t i = 0; i < scan.records.size(); ++i) {
            EXPECT_EQ(scan.records[i].offset, whole.records[c.first + i].offset);
            EXPECT_EQ(scan.records[i].startUs, whole.records[c.first + i].startUs);
            EXPECT_EQ(scan.records[i].quality, 'D');
            EXPECT_EQ(scan.records[i].nominalRate, 20.0);
        }
    }
}

} // namespace
