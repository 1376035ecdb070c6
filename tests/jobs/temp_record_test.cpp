/*
 * Round-trips packets through a temporary file: writeTempRecord puts them in, and readTempRecord
 * takes them out again through a CReadFileCache. One FILE serves both directions, so a test writes
 * first and calls rewindAndAttach before it reads. The tests keep three read results apart: the
 * record's length, TEMP_RECORD_END when no whole record is left, and TEMP_RECORD_FAILED for an
 * impossible header or a stream that cannot be read. The byte layout and the refusal of bad
 * packets are checked on the raw file instead.
 */
#include "isi/isi.h"
#include "jobs/CReadFileCache.h"
#include "jobs/TempRecord.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>
#include <vector>

namespace {

// A packet owning size data bytes that follow a pattern of its own (seed).
struct OwnedPacket {
    IsiGenericTs ts;
    OwnedPacket(uint32_t size, uint8_t seed) {
        isiInitGenericTs(&ts);
        isiMakeStreamName("KIV", "BHZ", "00", &ts.hdr.name);
        ts.hdr.srate = {20, 1};
        ts.hdr.tofs = {1304426063.5 + seed, 7};
        ts.hdr.tols = {1304426064.5 + seed, 8};
        ts.hdr.nsamp = size / 4;
        ts.hdr.desc = {ISI_COMP_NONE, ISI_TYPE_INT32, ISI_ORDER_HOST, 4};
        ts.hdr.nbytes = size;
        EXPECT_TRUE(isiReserveGenericTs(&ts, size));
        // The factor 7 is odd, so the pattern repeats only after 256 bytes and data shifted by
        // fewer bytes cannot match. With seed 2, byte 3 is 23.
        for (uint32_t i = 0; i < size; ++i)
            ts.data[i] = uint8_t(i * 7 + seed);
    }
    ~OwnedPacket() { isiClearGenericTs(&ts); }
};

class TempRecordTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FILE* fp = nullptr;
    CReadFileCache reader;
    // Reused for successive reads in a test, so a short record has to replace what a longer one
    // left behind.
    IsiGenericTs record;

    void SetUp() override {
        fp = std::fopen(dir.filePath("1_2.tmp").toLocal8Bit().constData(), "w+b");
        ASSERT_NE(fp, nullptr);
        isiInitGenericTs(&record);
    }
    void TearDown() override {
        isiClearGenericTs(&record);
        if (fp)
            std::fclose(fp);
    }
    // Moves to the start of the file and attaches the reader, as the job does.
    bool rewindAndAttach() {
        std::fflush(fp);
        std::fseek(fp, 0, SEEK_SET);
        return reader.attach(fp);
    }
    // Takes the size from the end position, then reads the whole file from the start, which leaves
    // fp at the end.
    std::vector<uint8_t> fileBytes() {
        std::fflush(fp);
        std::fseek(fp, 0, SEEK_END);
        std::vector<uint8_t> bytes(size_t(std::ftell(fp)));
        std::fseek(fp, 0, SEEK_SET);
        EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), fp), bytes.size());
        return bytes;
    }
    void expectSameAs(const OwnedPacket& p) {
        EXPECT_STREQ(record.hdr.name.sta, "KIV");
        EXPECT_STREQ(record.hdr.name.chnloc, "BHZ00");
        EXPECT_EQ(record.hdr.tofs.value, p.ts.hdr.tofs.value);
        EXPECT_EQ(record.hdr.tols.status, p.ts.hdr.tols.status);
        EXPECT_EQ(record.hdr.nsamp, p.ts.hdr.nsamp);
        // An assertion here leaves this helper before memcmp could run past the shorter data; the
        // calling test itself goes on.
        ASSERT_EQ(record.hdr.nbytes, p.ts.hdr.nbytes);
        if (p.ts.hdr.nbytes > 0) {
            EXPECT_EQ(std::memcmp(record.data, p.ts.data, p.ts.hdr.nbytes), 0);
        }
    }
};

TEST_F(TempRecordTest, EmptyFileHasNoRecords) {
    EXPECT_FALSE(rewindAndAttach());
    // attach() returns false for an empty file and for an unreadable one; failed() tells the two
    // apart.
    EXPECT_FALSE(reader.failed());
    EXPECT_EQ(readTempRecord(&reader, &record), TEMP_RECORD_END);
}

// Sizes chosen so that the second header straddles the 512000-byte buffer boundary, the
// second record's data is longer than the whole buffer, and an empty record follows.
TEST_F(TempRecordTest, RecordsAcrossBufferBoundariesComeBackWhole) {
    // The first record then fills 511900 bytes, so the second header has 100 bytes before the
    // boundary at 512000 and its last 12 after it.
    const uint32_t firstData = 511900 - TEMP_RECORD_HEADER_LEN;
    const OwnedPacket packets[] = {{firstData, 1}, {600000, 2}, {0, 3}, {8, 4}};
    for (const OwnedPacket& p : packets)
        ASSERT_EQ(writeTempRecord(fp, &p.ts), TEMP_RECORD_HEADER_LEN + int(p.ts.hdr.nbytes));

    ASSERT_TRUE(rewindAndAttach());
    for (const OwnedPacket& p : packets) {
        SCOPED_TRACE(p.ts.hdr.nbytes);
        ASSERT_EQ(readTempRecord(&reader, &record), TEMP_RECORD_HEADER_LEN + int(p.ts.hdr.nbytes));
        expectSameAs(p);
    }
    EXPECT_EQ(readTempRecord(&reader, &record), TEMP_RECORD_END);
    EXPECT_FALSE(reader.failed());
}

// Pins the file layout byte by byte: little-endian numbers at fixed offsets, with data from byte
// 112.
TEST_F(TempRecordTest, HeaderImageBytes) {
    OwnedPacket p(4, 0);
    p.ts.hdr.srate = {-10, 3};
    p.ts.hdr.tofs = {1.0, 0x0102};
    p.ts.hdr.tols = {-2.0, 0xfffe};
    p.ts.hdr.aux = {{9, 8, 7, 6}, 0.5, 0x11223344};
    p.ts.hdr.nsamp = 1;
    p.ts.hdr.desc = {1, 3, 0, 4};
    std::memcpy(p.ts.data, "\x2a\x00\x00\x00", 4);
    ASSERT_EQ(writeTempRecord(fp, &p.ts), 116);

    // Starts as zeros, so the gaps between fields, such as bytes 50 to 55 after the first status,
    // must be written as zeros too.
    std::vector<uint8_t> expected(116, 0);
    auto at = [&](size_t offset, std::initializer_list<uint8_t> bytes) {
        std::copy(bytes.begin(), bytes.end(), expected.begin() + long(offset));
    };
    at(0, {'K', 'I', 'V', 0});
    at(8, {'B', 'H', 'Z', 0});
    at(12, {'0', '0', 0});
    at(15, {'B', 'H', 'Z', '0', '0', 0});
    at(24, {0xf6, 0xff, 0x03, 0x00});                               // factor -10, multiplier 3
    at(40, {0, 0, 0, 0, 0, 0, 0xf0, 0x3f, 0x02, 0x01});             // 1.0, status 0x0102
    at(56, {0, 0, 0, 0, 0, 0, 0x00, 0xc0, 0xfe, 0xff});             // -2.0, status 0xfffe
    at(72, {9, 8, 7, 6});                                           // aux bytes
    at(80, {0, 0, 0, 0, 0, 0, 0xe0, 0x3f, 0x44, 0x33, 0x22, 0x11}); // aux real 0.5, u32
    at(96, {1, 0, 0, 0, 1, 3, 0, 4, 4, 0, 0, 0});                   // nsamp, desc, nbytes
    at(112, {0x2a, 0, 0, 0});
    EXPECT_EQ(fileBytes(), expected);
}

TEST_F(TempRecordTest, RecordCutShortEndsTheRecords) {
    const OwnedPacket whole(40, 1), cut(400, 2);
    ASSERT_GT(writeTempRecord(fp, &whole.ts), 0);
    ASSERT_GT(writeTempRecord(fp, &cut.ts), 0);
    // Taken before the loop, because reopening with "w+b" empties the file.
    const std::vector<uint8_t> bytes = fileBytes();

    // Cut inside the second record's data, then inside its header.
    for (size_t keep : {bytes.size() - 1, size_t(152 + 112 + 100), size_t(152 + 50)}) {
        SCOPED_TRACE(keep);
        std::fclose(fp);
        fp = std::fopen(dir.filePath("1_2.tmp").toLocal8Bit().constData(), "w+b");
        ASSERT_EQ(std::fwrite(bytes.data(), 1, keep, fp), keep);
        ASSERT_TRUE(rewindAndAttach());
        ASSERT_EQ(readTempRecord(&reader, &record), 152);
        expectSameAs(whole);
        EXPECT_EQ(readTempRecord(&reader, &record), TEMP_RECORD_END);
        // A second call must give the end again, not resume inside the cut record.
        EXPECT_EQ(readTempRecord(&reader, &record), TEMP_RECORD_END);
    }
}

TEST_F(TempRecordTest, DamagedHeaderAndUnreadableFileAreFailures) {
    OwnedPacket p(4, 0);
    ASSERT_GT(writeTempRecord(fp, &p.ts), 0);
    // Offset 104 is where HeaderImageBytes finds nbytes. The header stays complete, so its
    // impossible length, 0x7fffffff, counts as a failure and not as a record cut short.
    std::fseek(fp, 104, SEEK_SET); // nbytes beyond any packet
    const uint8_t huge[4] = {0xff, 0xff, 0xff, 0x7f};
    std::fwrite(huge, 1, 4, fp);
    ASSERT_TRUE(rewindAndAttach());
    EXPECT_EQ(readTempRecord(&reader, &record), TEMP_RECORD_FAILED);

    // A stream opened with "wb" cannot be read, so this file, though empty as well, must report a
    // failure where the empty one reports the end.
    FILE* writeOnly = std::fopen(dir.filePath("w.tmp").toLocal8Bit().constData(), "wb");
    ASSERT_NE(writeOnly, nullptr);
    CReadFileCache other;
    EXPECT_FALSE(other.attach(writeOnly));
    EXPECT_TRUE(other.failed());
    EXPECT_EQ(readTempRecord(&other, &record), TEMP_RECORD_FAILED);
    std::fclose(writeOnly);
}

TEST_F(TempRecordTest, PacketsThatCannotBeWrittenWhole) {
    OwnedPacket p(8, 0);
    EXPECT_EQ(writeTempRecord(nullptr, &p.ts), -1);
    EXPECT_EQ(writeTempRecord(fp, nullptr), -1);
    p.ts.hdr.nbytes = 9; // more than the packet's own buffer holds
    EXPECT_EQ(writeTempRecord(fp, &p.ts), -1);
    p.ts.hdr.nbytes = TEMP_RECORD_MAX_DATA + 1;
    EXPECT_EQ(writeTempRecord(fp, &p.ts), -1);
    // A refused packet must not leave even a header behind, since a reader would take the bytes
    // after it for its data.
    EXPECT_TRUE(fileBytes().empty());
}

} // namespace
