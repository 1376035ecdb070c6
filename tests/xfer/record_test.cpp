// Packet records: making them from gen1 packets, and their temporary-file image.
#include "XferTestSupport.h"

#include <gmock/gmock.h>

#include <cstdio>

namespace {

using namespace xfertest;

// A decoded gen1 packet of n samples starting at index first of a catalogue stream.
std::unique_ptr<XferPacket> simPacket(const XferConfig* cnf, int sta, int chn, int64_t first,
                                      int n) {
    // The body is built by the simulator and then read by xfer_DecodeWav, so a record test starts
    // from what the decoder really yields. sta and chn index the catalogue and are also given to
    // the body builder, so cnf has to list the stations in catalogue order.
    const nrtssim::SimStation& s = nrtssim::simCatalogue()[static_cast<size_t>(sta)];
    const std::vector<uint8_t> body =
        nrtssim::simXferGen1Body(s, s.channels[static_cast<size_t>(chn)], sta, chn, first, n, 0);
    // EXPECT, not ASSERT: a function that returns a value cannot hold a fatal assertion, so the
    // packet is handed back even when decoding failed.
    auto pkt = make<XferPacket>();
    EXPECT_EQ(xfer_DecodeWav(cnf, pkt.get(), body.data(), static_cast<int>(body.size())), 0);
    return pkt;
}

TEST(XferRecordMake, CopiesConfigurationAndPacket) {
    auto cnf = catalogueConfig();
    auto pkt = simPacket(cnf.get(), 1, 1, 500, 10); // PAR2 BHZ10: 16-bit
    auto rec = make<XferRecord>();
    ASSERT_EQ(xferMakeRecord(cnf.get(), pkt.get(), rec.get()), 0);
    const nrtssim::SimStation& s = nrtssim::simCatalogue()[1];
    const nrtssim::SimChannel& c = s.channels[1];
    EXPECT_STREQ(rec->sta.name, "PAR2");
    EXPECT_FLOAT_EQ(rec->sta.elev, 1300.5f);
    EXPECT_STREQ(rec->chn.name, "BHZ10");
    EXPECT_STREQ(rec->chn.instype, "GS-13");
    EXPECT_FLOAT_EQ(rec->chn.sint, 0.05f);
    EXPECT_FLOAT_EQ(rec->chn.calib, 0.25f);
    EXPECT_EQ(rec->sintUs, 50000);
    EXPECT_DOUBLE_EQ(rec->tofs, c.time(500));
    // Ten samples from index 500 end at 509: tols is the time of the last sample itself, not one
    // interval past it.
    EXPECT_DOUBLE_EQ(rec->tols, c.time(509));
    EXPECT_EQ(rec->nsamp, 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(rec->data[i], nrtssim::simSampleValue(s, c, 500 + i)) << i;
    }
}

// One record end time to work out: tols is tofs plus (nsamp - 1) intervals, as in 100.0 + 9 *
// 0.025 = 100.225.
struct TolsCase {
    int32_t sintUs;
    double tofs;
    int nsamp;
    double tols;
};

class XferRecordTols : public ::testing::TestWithParam<TolsCase> {};

// The last sample time comes from the exact interval, so an 80 sps channel (12500 us, shown
// rounded as 0.013 s) does not drift by 0.5 ms per sample.
TEST_P(XferRecordTols, FollowsTheExactInterval) {
    const TolsCase& c = GetParam();
    // Configuration and packet are filled by hand instead of decoded, so that intervals and counts
    // can be chosen freely. nbyte is kept in step with the 4-byte word: 2000 samples give 8000.
    auto cnf = make<XferConfig>();
    cnf->format = 1;
    cnf->nsta = 1;
    cnf->sta[0].nchn = 1;
    cnf->sta[0].chn[0].wrdsiz = 4;
    cnf->sta[0].chn[0].sintUs = c.sintUs;
    auto pkt = make<XferPacket>();
    pkt->format = XFER_WAVGEN1;
    pkt->gen1.tofs = c.tofs;
    pkt->gen1.nsamp = c.nsamp;
    pkt->gen1.nbyte = 4 * c.nsamp;
    auto rec = make<XferRecord>();
    ASSERT_EQ(xferMakeRecord(cnf.get(), pkt.get(), rec.get()), 0);
    // The tolerance is far below what the rounded interval would cause: 1999 steps of 0.013 s
    // instead of 0.0125 s end 0.9995 s late.
    EXPECT_NEAR(rec->tols, c.tols, 1e-6);
}

// The last two cases are the edges: a single sample ends where it starts, and an empty packet
// gives tofs as well, not one interval before it.
INSTANTIATE_TEST_SUITE_P(Cases, XferRecordTols,
                         ::testing::Values(TolsCase{25000, 100.0, 10, 100.225},
                                           TolsCase{12500, 1000.0, 2000, 1024.9875},
                                           TolsCase{1000000, 5.0, 1, 5.0},
                                           TolsCase{10000, 7.0, 0, 7.0}));

TEST(XferRecordMake, RefusesWhatItCannotHold) {
    auto cnf = catalogueConfig();
    auto rec = make<XferRecord>();
    // One good packet is spoiled in one place at a time. Each bad index is put back before the
    // next is tried, so a refusal can only come from the value just changed.
    auto pkt = simPacket(cnf.get(), 0, 0, 0, 4);
    pkt->gen1.sta = 4; // past the four stations
    EXPECT_EQ(xferMakeRecord(cnf.get(), pkt.get(), rec.get()), -1);
    pkt->gen1.sta = 0;
    pkt->gen1.chn = 5; // PAR1 has five channels
    EXPECT_EQ(xferMakeRecord(cnf.get(), pkt.get(), rec.get()), -1);
    pkt->gen1.chn = 0;
    // This changes the shared configuration and is not undone, so it has to stay the last step.
    cnf->sta[0].chn[0].wrdsiz = 8;
    EXPECT_EQ(xferMakeRecord(cnf.get(), pkt.get(), rec.get()), -1);
}

// A temporary file that closes itself.
struct TempFile {
    // std::tmpfile opens for both writing and reading, so a test can write, rewind and read
    // through the same stream; the file vanishes when it is closed.
    TempFile() : fp(std::tmpfile()) {}
    ~TempFile() { std::fclose(fp); }
    FILE* fp;
};

TEST(XferRecordFile, RecordsReadBackEqualToWhatWasWritten) {
    auto cnf = catalogueConfig();
    std::vector<std::unique_ptr<XferRecord>> written;
    // Station, channel, first sample index and sample count; the index doubles as the record's
    // flag. The shapes include one sample and none at all.
    const int shapes[][4] = {{0, 4, 0, 1000}, {2, 0, 99, 2048}, {1, 1, 3, 1}, {3, 0, 5, 0}};
    TempFile file;
    for (const auto& s : shapes) {
        auto pkt = simPacket(cnf.get(), s[0], s[1], s[2], s[3]);
        written.push_back(make<XferRecord>());
        ASSERT_EQ(xferMakeRecord(cnf.get(), pkt.get(), written.back().get()), 0);
        written.back()->flag = s[2];
        ASSERT_EQ(xferWriteRecord(file.fp, written.back().get()), 0);
    }
    // Besides going back to the start, a stream open for update needs a repositioning call between
    // writing and reading.
    std::rewind(file.fp);
    // The same record takes every read, so samples of a longer record may still lie behind a
    // shorter one. That is why data is compared only up to nsamp, while everything ahead of it in
    // the struct is compared whole.
    auto rec = make<XferRecord>();
    for (const auto& w : written) {
        ASSERT_EQ(xferReadRecord(file.fp, rec.get()), 0);
        EXPECT_EQ(std::memcmp(rec.get(), w.get(), offsetof(XferRecord, data)), 0);
        EXPECT_EQ(std::memcmp(rec->data, w->data, 4 * static_cast<size_t>(w->nsamp)), 0);
    }
    // With no record left, the read fails at its first field. The end of the file therefore gives
    // the same code as a file cut inside a station name.
    EXPECT_EQ(xferReadRecord(file.fp, rec.get()), -XFER_REC_STANAME);
}

TEST(XferRecordFile, ImageLayoutIsHostOrderWithoutPadding) {
    auto rec = make<XferRecord>();
    std::strcpy(rec->sta.name, "PAR1");
    rec->sta.lat = 1.5f;
    std::strcpy(rec->chn.name, "BHZ00");
    // The rounded interval and the exact one are separate fields, and each must appear in the
    // image with its own value.
    rec->chn.sint = 0.013f;
    rec->tofs = 100.0;
    rec->tols = 101.0;
    rec->flag = 7;
    rec->nsamp = 2;
    rec->sintUs = 12500;
    rec->data[0] = -1;
    rec->data[1] = 0x01020304;
    TempFile file;
    ASSERT_EQ(xferWriteRecord(file.fp, rec.get()), 0);
    std::vector<uint8_t> image(XFER_RECHDRLEN + 8);
    std::rewind(file.fp);
    ASSERT_EQ(std::fread(image.data(), 1, image.size() + 1, file.fp), image.size());
    auto at = [&](size_t offset, const void* value, size_t n) {
        return std::memcmp(image.data() + offset, value, n) == 0;
    };
    EXPECT_TRUE(at(0, "PAR1", 5));
    EXPECT_TRUE(at(8, &rec->sta.lat, 4));
    EXPECT_TRUE(at(24, "BHZ00", 6));
    EXPECT_TRUE(at(40, &rec->chn.sint, 4));
    // Offset 60 is no multiple of 8, so the doubles can only lie here if the fields are written
    // one after another without alignment.
    EXPECT_TRUE(at(60, &rec->tofs, 8));
    EXPECT_TRUE(at(68, &rec->tols, 8));
    EXPECT_TRUE(at(76, &rec->flag, 4));
    EXPECT_TRUE(at(80, &rec->nsamp, 4));
    EXPECT_TRUE(at(84, &rec->sintUs, 4));
    EXPECT_TRUE(at(88, rec->data, 8));
    // The second sample starts 4 bytes after the data offset: 88 + 4 = 92.
    const uint8_t lastSample[] = {0x04, 0x03, 0x02, 0x01}; // little-endian host
    EXPECT_TRUE(at(92, lastSample, 4));
}

TEST(XferRecordFile, RecordAnnouncing8193SamplesStopsTheReading) {
    auto rec = make<XferRecord>();
    rec->nsamp = 1;
    TempFile file;
    ASSERT_EQ(xferWriteRecord(file.fp, rec.get()), 0);
    const int32_t tooMany = 8193;
    // A valid image is written first and then only its sample count, at offset 80, is overwritten,
    // so the count is the one thing the reader can object to.
    std::fseek(file.fp, 80, SEEK_SET);
    std::fwrite(&tooMany, 4, 1, file.fp);
    std::rewind(file.fp);
    EXPECT_EQ(xferReadRecord(file.fp, rec.get()), -XFER_REC_NSAMP);

    // The writer has to refuse the same count with the same field code, so that it never produces
    // an image its own reader rejects.
    rec->nsamp = 8193;
    EXPECT_EQ(xferWriteRecord(file.fp, rec.get()), -XFER_REC_NSAMP);
}

TEST(XferRecordFile, CutImageNamesTheFirstMissingField) {
    auto rec = make<XferRecord>();
    rec->nsamp = 3;
    TempFile whole;
    ASSERT_EQ(xferWriteRecord(whole.fp, rec.get()), 0);
    std::vector<uint8_t> image(XFER_RECHDRLEN + 12);
    std::rewind(whole.fp);
    ASSERT_EQ(std::fread(image.data(), 1, image.size(), whole.fp), image.size());
    // Bytes kept and the field then reported. The name fills bytes 0 to 7, so 7 bytes cut it and 8
    // bytes leave the latitude missing. The count ends at byte 83 and needs 84 bytes; 88 bytes
    // hold the header without samples, and 99 lack the last byte of the third.
    const std::pair<size_t, int> cuts[] = {
        {0, XFER_REC_STANAME}, {7, XFER_REC_STANAME}, {8, XFER_REC_LAT},   {59, XFER_REC_HANG},
        {83, XFER_REC_NSAMP},  {87, XFER_REC_SINTUS}, {88, XFER_REC_DATA}, {99, XFER_REC_DATA}};
    for (const auto& [len, field] : cuts) {
        TempFile cut;
        std::fwrite(image.data(), 1, len, cut.fp);
        std::rewind(cut.fp);
        EXPECT_EQ(xferReadRecord(cut.fp, rec.get()), -field) << len;
    }
}

TEST(XferRecordFile, WriteFailureIsReported) {
    auto rec = make<XferRecord>();
    rec->nsamp = 1;
    // A stream opened only for reading refuses the very first write, hence the code of the first
    // field.
    FILE* readOnly = std::fopen("/dev/null", "r");
    ASSERT_NE(readOnly, nullptr);
    EXPECT_EQ(xferWriteRecord(readOnly, rec.get()), -XFER_REC_STANAME);
    std::fclose(readOnly);
}

} // namespace
