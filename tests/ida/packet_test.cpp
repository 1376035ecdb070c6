// Rebuilding uncompressed IDA packets (revisions 1-9 and 10) and their failure messages.
#include "ida/ida.h"
#include "tools/nrtssim/IdaCompress.h"
#include "util/util.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Collects the library log's messages for the duration of a test.
class IdaPacket : public testing::Test {
protected:
    // callbackContext is set before the handle is installed, so that collect has a vector to push
    // to from the first message on.
    void SetUp() override {
        ASSERT_TRUE(logioInit(&log_, nullptr, &IdaPacket::collect, nullptr));
        log_.callbackContext = &messages_;
        utilLogSetHandle(&log_);
    }
    // Removes the handle before log_ is destroyed with the fixture, or the library would keep a
    // pointer to a dead object.
    void TearDown() override { utilLogSetHandle(nullptr); }

    // Static because the log takes a plain function pointer; the context brings back messages_,
    // and push_back copies the text into a string.
    static void collect(void* context, const char* message) {
        static_cast<std::vector<std::string>*>(context)->push_back(message);
    }

    LogioHandle log_;
    std::vector<std::string> messages_;
};

// Values lie between -2500 and 2499 and step by +97 or -4903, so each is coded in two bytes. The
// cast to int comes before the subtraction, which would wrap in size_t.
std::vector<int16_t> samples16(size_t n) {
    std::vector<int16_t> s(n);
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<int16_t>(static_cast<int>(i * 97 % 5000) - 2500);
    return s;
}

// Steps are +100003 or -1899997, so three-byte and four-byte differences both occur.
std::vector<int32_t> samples32(size_t n) {
    std::vector<int32_t> s(n);
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<int32_t>(i * 100003 % 2000000) - 1000000;
    return s;
}

// A revision-5 data record of 16-bit samples (flags 0x0001) with its samples compressed.
Bytes rev5Record(const std::vector<int16_t>& samples) {
    Bytes record(IDA_SHORT_HEADER_LEN, 0);
    record[0] = 'D';
    record[1] = static_cast<uint8_t>(~'D');
    packU16(record.data() + 34, 0x0001);
    packU16(record.data() + 40, static_cast<uint16_t>(samples.size()));
    record[10] = 0x5A; // a header byte that must travel unchanged
    const Bytes data = nrtssim::idaCompress16(samples.data(), samples.size());
    record.insert(record.end(), data.begin(), data.end());
    return record;
}

// A revision-10 time-series packet of 32-bit samples, compressed.
Bytes rev10Packet(const std::vector<int32_t>& samples, size_t nsamp) {
    // nsamp goes into the header apart from the real sample count, so a test can build a packet
    // that promises more than it holds.
    Bytes packet(IDA10_HEADER_LEN, 0);
    packet[0] = 'T';
    packet[1] = 'S';
    packet[2] = 10;
    packet[40] = 0xA5;
    packU16(packet.data() + 58, static_cast<uint16_t>(nsamp));
    const Bytes data = nrtssim::idaCompress32(samples.data(), samples.size());
    packet.insert(packet.end(), data.begin(), data.end());
    return packet;
}

// The block has exactly the record's size, so that ASan can catch a read past the end of the
// input.
std::unique_ptr<uint8_t[]> recordCopy(const Bytes& bytes) {
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return copy;
}

// 60 header bytes and 480 two-byte samples make 1020, so the last 4 of the 1024 bytes are padding
// and must be zero.
TEST_F(IdaPacket, Rev5RecordRebuildsTo1024BytesWithPadding) {
    const std::vector<int16_t> samples = samples16(480);
    const Bytes record = rev5Record(samples);
    auto in = recordCopy(record);
    IdaContext ctx;
    ASSERT_TRUE(idaInitContext(&ctx, 5));
    // Read as the compression type and, on success, set to 0 because the returned packet is no
    // longer compressed.
    int comp = 1;
    size_t outLen = 0;
    const uint8_t* out = idaN_decompress(&ctx, in.get(), record.size(), &comp, &outLen);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(comp, 0);
    ASSERT_EQ(outLen, 1024u);
    EXPECT_TRUE(std::equal(record.begin(), record.begin() + 60, out));
    for (size_t i = 0; i < 480; ++i) {
        uint16_t value;
        unpackU16(out + 60 + 2 * i, &value);
        ASSERT_EQ(static_cast<int16_t>(value), samples[i]) << i;
    }
    EXPECT_EQ(Bytes(out + 1020, out + 1024), Bytes(4, 0));
    EXPECT_TRUE(messages_.empty());
}

// 64 + 240 * 4 = 1024 leaves no room for padding. The flags word stays zero, which selects 4-byte
// samples, and compression type 3 is decoded here like type 1.
TEST_F(IdaPacket, Rev9RecordOf32BitSamplesFillsWholeRecord) {
    const std::vector<int32_t> samples = samples32(240);
    Bytes record(IDA_LONG_HEADER_LEN, 0);
    record[0] = 'A';
    record[1] = static_cast<uint8_t>(~'A');
    packU16(record.data() + 24, 3);
    packU16(record.data() + 40, 240);
    const Bytes data = nrtssim::idaCompress32(samples.data(), samples.size());
    record.insert(record.end(), data.begin(), data.end());
    IdaContext ctx;
    ASSERT_TRUE(idaInitContext(&ctx, 9));
    int comp = 3;
    size_t outLen = 0;
    const uint8_t* out = idaN_decompress(&ctx, record.data(), record.size(), &comp, &outLen);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(outLen, 1024u);
    for (size_t i = 0; i < 240; ++i) {
        uint32_t value;
        unpackU32(out + 64 + 4 * i, &value);
        ASSERT_EQ(static_cast<int32_t>(value), samples[i]) << i;
    }
}

// A revision 2 record has 1024 - 64 = 960 data bytes, but 479 samples of 2 bytes give only 958. On
// failure comp and outLen must keep their values, which the odd 77 makes visible.
TEST_F(IdaPacket, Rev2RecordOf479SamplesIsRejectedWithDlenMessage) {
    const std::vector<int16_t> samples = samples16(479);
    Bytes record(IDA_LONG_HEADER_LEN, 0);
    record[0] = 'D';
    record[38] = 'C';
    packU16(record.data() + 60, 479);
    const Bytes data = nrtssim::idaCompress16(samples.data(), samples.size());
    record.insert(record.end(), data.begin(), data.end());
    IdaContext ctx;
    ASSERT_TRUE(idaInitContext(&ctx, 2));
    int comp = 1;
    size_t outLen = 77;
    errno = 0;
    EXPECT_EQ(idaN_decompress(&ctx, record.data(), record.size(), &comp, &outLen), nullptr);
    EXPECT_EQ(errno, EBADMSG);
    EXPECT_EQ(comp, 1);
    EXPECT_EQ(outLen, 77u);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], "idaN_decompress: dlen 960 != wrdsiz 2 * nsamp 479");
}

TEST_F(IdaPacket, NonDataOrCorruptRecordsAreRejected) {
    IdaContext ctx;
    ASSERT_TRUE(idaInitContext(&ctx, 5));
    Bytes notData(1024, 0);
    notData[0] = 'H';
    // A correct complement makes this a proper 'H' record, so it is refused for its kind and not
    // as damaged.
    notData[1] = static_cast<uint8_t>(~'H');
    Bytes badHeader = rev5Record(samples16(480));
    // Replaces the flags 0x0001 with a value that header decoding refuses, though the record still
    // counts as data. Both records end in the same message.
    packU16(badHeader.data() + 34, 0x0008);
    for (const Bytes* record : {&notData, &badHeader}) {
        int comp = 1;
        size_t outLen = 0;
        messages_.clear();
        EXPECT_EQ(idaN_decompress(&ctx, record->data(), record->size(), &comp, &outLen), nullptr);
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0], "idaN_decompress: non-data or corrupt record sent compressed?");
    }
}

TEST_F(IdaPacket, TruncatedRecordsFailCleanly) {
    const Bytes record = rev5Record(samples16(480));
    IdaContext ctx;
    ASSERT_TRUE(idaInitContext(&ctx, 5));
    // Every length short of the whole record: inside the header and inside the data.
    for (size_t len = 0; len < record.size(); len += (len < 64 ? 1 : 37)) {
        // Lengths 0 to 64 are tried one by one, which covers each cut within the 60-byte header;
        // steps of 37 then sample the data part. The copy ends exactly at the cut.
        auto in = recordCopy(Bytes(record.begin(), record.begin() + static_cast<long>(len)));
        int comp = 1;
        size_t outLen = 0;
        errno = 0;
        EXPECT_EQ(idaN_decompress(&ctx, in.get(), len, &comp, &outLen), nullptr) << len;
        EXPECT_EQ(errno, EBADMSG) << len;
        EXPECT_EQ(comp, 1);
    }
}

// Type 0 returns the caller's own pointer, not a copy, and succeeds although bytes of 0x11 do not
// form a valid record start.
TEST_F(IdaPacket, UncompressedPacketsComeBackUnchanged) {
    const Bytes record(1024, 0x11);
    IdaContext ctx;
    ASSERT_TRUE(idaInitContext(&ctx, 5));
    int comp = 0;
    size_t outLen = 0;
    EXPECT_EQ(idaN_decompress(&ctx, record.data(), record.size(), &comp, &outLen), record.data());
    EXPECT_EQ(outLen, record.size());
    EXPECT_EQ(ida10_decompress(record.data(), record.size(), &comp, &outLen), record.data());
    EXPECT_TRUE(messages_.empty());
}

// The context, the compression type, the packet and the output length are made null in turn; a
// null packet is refused even with length 0.
TEST_F(IdaPacket, NullArgumentsAreRefused) {
    const Bytes record(64, 0);
    IdaContext ctx{5};
    int comp = 1;
    size_t outLen = 0;
    errno = 0;
    EXPECT_EQ(idaN_decompress(nullptr, record.data(), record.size(), &comp, &outLen), nullptr);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(idaN_decompress(&ctx, record.data(), record.size(), nullptr, &outLen), nullptr);
    EXPECT_EQ(ida10_decompress(nullptr, 0, &comp, &outLen), nullptr);
    EXPECT_EQ(ida10_decompress(record.data(), record.size(), &comp, nullptr), nullptr);
}

// 4080 is the largest count that fits: 64 + 4 * 4080 = 16384.
TEST_F(IdaPacket, Rev10With4080SamplesRebuildsTo16384Bytes) {
    const std::vector<int32_t> samples = samples32(4080);
    const Bytes packet = rev10Packet(samples, samples.size());
    auto in = recordCopy(packet);
    int comp = 1;
    size_t outLen = 0;
    const uint8_t* out = ida10_decompress(in.get(), packet.size(), &comp, &outLen);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(comp, 0);
    ASSERT_EQ(outLen, 16384u);
    EXPECT_TRUE(std::equal(packet.begin(), packet.begin() + 64, out));
    for (size_t i = 0; i < samples.size(); ++i) {
        uint32_t value;
        unpackU32(out + 64 + 4 * i, &value);
        ASSERT_EQ(static_cast<int32_t>(value), samples[i]) << i;
    }
}

// The packet really holds 4081 samples, so the refusal rests on the limit alone: 64 + 4 * 4081 =
// 16388 would exceed 16384.
TEST_F(IdaPacket, Rev10With4081SamplesIsRefused) {
    const Bytes packet = rev10Packet(samples32(4081), 4081);
    int comp = 1;
    size_t outLen = 0;
    EXPECT_EQ(ida10_decompress(packet.data(), packet.size(), &comp, &outLen), nullptr);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], "ida10_decompress: tshdr.nsamp 4081 > 4080!");
}

// messages_ is not cleared between the three calls, so the final comparison checks both the texts
// and their order.
TEST_F(IdaPacket, Rev10FailuresAndTheirMessages) {
    Bytes subformat9 = rev10Packet(samples32(10), 10);
    subformat9[3] = 9;
    int comp = 1;
    size_t outLen = 0;
    EXPECT_EQ(ida10_decompress(subformat9.data(), subformat9.size(), &comp, &outLen), nullptr);

    const Bytes good = rev10Packet(samples32(10), 10);
    // The packet is well formed; only type 2 makes the call fail, and comp is left as it was.
    comp = 2;
    errno = 0;
    EXPECT_EQ(ida10_decompress(good.data(), good.size(), &comp, &outLen), nullptr);
    EXPECT_EQ(errno, ENOTSUP);
    EXPECT_EQ(comp, 2);

    // Data for 10 samples under a header that states 11, so the bytes run out at the eleventh.
    const Bytes lying = rev10Packet(samples32(10), 11);
    comp = 1;
    errno = 0;
    EXPECT_EQ(ida10_decompress(lying.data(), lying.size(), &comp, &outLen), nullptr);
    EXPECT_EQ(errno, EBADMSG);

    EXPECT_EQ(messages_, (std::vector<std::string>{
                             "ida10_decompress: non-data or corrupt record sent compressed?",
                             "ida10_decompress: unsupported compression type (2)",
                             "ida10_decompress: compressed data shorter than 11 samples"}));
}

TEST_F(IdaPacket, Rev10StreamOfFFFailsCleanly) {
    // 4000 is within the limit of 4080, so the packet gets past the count check and fails in
    // decoding, where no 0xFF byte ends a value.
    Bytes packet = rev10Packet({}, 4000);
    packet.insert(packet.end(), 8000, 0xFF);
    auto in = recordCopy(packet);
    int comp = 1;
    size_t outLen = 0;
    errno = 0;
    EXPECT_EQ(ida10_decompress(in.get(), packet.size(), &comp, &outLen), nullptr);
    EXPECT_EQ(errno, EBADMSG);
}

} // namespace
