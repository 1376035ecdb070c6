// Wire form of sequence numbers, time-window entries and sequence-number entries.
#include "isi/isi.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The signature takes four bytes and the counter eight, 12 in all. The counter's halves differ (1
// and 2), so swapped 32-bit words would show up in the bytes.
TEST(IsiSeqno, PacksSignatureThenCounterBigEndian) {
    const IsiSeqno seqno{0x12AB, 0x0000000100000002ull};
    uint8_t buf[ISI_SEQNO_LEN];
    ASSERT_EQ(isiPackSeqno(buf, &seqno), ISI_SEQNO_LEN);
    EXPECT_EQ(Bytes(buf, buf + ISI_SEQNO_LEN), (Bytes{0, 0, 0x12, 0xAB, 0, 0, 0, 1, 0, 0, 0, 2}));
    IsiSeqno back{};
    ASSERT_EQ(isiUnpackSeqno(buf, sizeof(buf), &back), ISI_SEQNO_LEN);
    EXPECT_EQ(back.signature, seqno.signature);
    EXPECT_EQ(back.counter, seqno.counter);
}

// The 28 bytes are 7 for the station, 3 for the channel and 2 for the location, then two
// big-endian doubles of 8. Short names are padded with zeros, and nothing separates the fields.
TEST(IsiTwindEntry, PacksNameAndBothTimes) {
    IsiTwindEntry entry{};
    isiMakeStreamName("KIV", "BHZ", "00", &entry.name);
    entry.beg = 1.0;
    entry.end = ISI_TIME_FOREVER;
    entry.status = ISI_ENTRY_INCOMPLETE;
    uint8_t buf[ISI_TWIND_LEN];
    ASSERT_EQ(isiPackTwind(buf, &entry), ISI_TWIND_LEN);
    const Bytes expected = {'K',  'I',  'V',  0,    0, 0, 0, 'B', 'H', 'Z',
                            '0',  '0',  0x3F, 0xF0, 0, 0, 0, 0,   0,   0, // 1.0
                            0xC0, 0x10, 0,    0,    0, 0, 0, 0};          // -4.0
    EXPECT_EQ(Bytes(buf, buf + ISI_TWIND_LEN), expected);

    IsiTwindEntry back;
    // A value that neither packing nor a zeroed struct would give: reading 0 afterwards proves
    // that the unpacker writes the field itself.
    back.status = 77;
    ASSERT_EQ(isiUnpackTwind(buf, sizeof(buf), &back), ISI_TWIND_LEN);
    EXPECT_TRUE(isiStreamNameMatch(&back.name, &entry.name));
    EXPECT_EQ(back.beg, 1.0);
    EXPECT_EQ(back.end, ISI_TIME_FOREVER);
    EXPECT_EQ(back.status, 0) << "status is not on the wire";
}

// The 31 bytes are 7 for the site and 12 for each sequence number. The oldest marker is carried by
// its signature, four 0xFF bytes, with a counter of zero.
TEST(IsiSeqnoEntry, PacksSiteAndBothSequenceNumbers) {
    IsiSeqnoEntry entry{};
    std::snprintf(entry.site, sizeof(entry.site), "kiv");
    entry.beg = {ISI_SEQNO_SIG_OLDEST, 0};
    entry.end = {0x01020304, 0x0506070809101112ull};
    uint8_t buf[ISI_SEQNO_ENTRY_LEN];
    ASSERT_EQ(isiPackSeqnoEntry(buf, &entry), ISI_SEQNO_ENTRY_LEN);
    const Bytes expected = {'k', 'i', 'v', 0, 0, 0, 0,    0xFF, 0xFF, 0xFF, 0xFF,
                            0,   0,   0,   0, 0, 0, 0,    0,    1,    2,    3,
                            4,   5,   6,   7, 8, 9, 0x10, 0x11, 0x12};
    EXPECT_EQ(Bytes(buf, buf + ISI_SEQNO_ENTRY_LEN), expected);

    IsiSeqnoEntry back{};
    ASSERT_EQ(isiUnpackSeqnoEntry(buf, sizeof(buf), &back), ISI_SEQNO_ENTRY_LEN);
    EXPECT_STREQ(back.site, "kiv");
    EXPECT_EQ(back.beg.signature, ISI_SEQNO_SIG_OLDEST);
    EXPECT_EQ(back.end.counter, entry.end.counter);
}

// All seven site bytes are used, so the wire holds no terminator and the unpacker has to add one.
// The 0xFF that follows already belongs to the first sequence number and would appear in the
// string if the copy ran one byte too far.
TEST(IsiEntries, FullWidthSiteKeepsSevenCharacters) {
    const uint8_t wire[ISI_SEQNO_ENTRY_LEN] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 0xFF};
    IsiSeqnoEntry entry{};
    ASSERT_EQ(isiUnpackSeqnoEntry(wire, sizeof(wire), &entry), ISI_SEQNO_ENTRY_LEN);
    EXPECT_STREQ(entry.site, "ABCDEFG");
}

// Offsets follow from the field widths: 12 for the name, 10 for each time with its status, 8 for
// the double and 4 for each of the last two integers, 48 in all.
TEST(IsiSohEntry, FieldsSitAtTheirFixedOffsets) {
    const Bytes wire = {
        'K',  'I',  'V',  0,    0, 0, 0, 'B', 'H', 'Z', ' ', ' ', // 0: name
        0x40, 0x00, 0,    0,    0, 0, 0, 0,                       // 12: tofs 2.0
        0x01, 0x02,                                               // 20: tofs status
        0x40, 0x08, 0,    0,    0, 0, 0, 0,                       // 22: tols 3.0
        0x03, 0x04,                                               // 30: tols status
        0xC0, 0x04, 0,    0,    0, 0, 0, 0,                       // 32: extra1 -2.5
        0xCA, 0xFE, 0xBA, 0xBE,                                   // 40: extra2
        0,    0,    0,    0x11,                                   // 44: extra3
    };
    // Checks the hand-written table first, so a miscounted byte fails here and not as a puzzling
    // field value below.
    ASSERT_EQ(wire.size(), static_cast<size_t>(ISI_SOH_ENTRY_LEN));
    IsiSohEntry entry{};
    ASSERT_EQ(isiUnpackSohEntry(wire.data(), wire.size(), &entry), ISI_SOH_ENTRY_LEN);
    EXPECT_STREQ(entry.name.sta, "KIV");
    EXPECT_STREQ(entry.name.chn, "BHZ");
    EXPECT_STREQ(entry.name.loc, "  ");
    // The joined channel and location drops a blank location, while loc itself keeps its two
    // spaces.
    EXPECT_STREQ(entry.name.chnloc, "BHZ");
    EXPECT_EQ(entry.tofs.value, 2.0);
    // The two status bytes differ, 01 then 02, so reading them in the wrong order would give
    // 0x0201.
    EXPECT_EQ(entry.tofs.status, 0x0102);
    EXPECT_EQ(entry.tols.value, 3.0);
    EXPECT_EQ(entry.tols.status, 0x0304);
    EXPECT_EQ(entry.extra1, -2.5);
    EXPECT_EQ(entry.extra2, 0xCAFEBABEu);
    EXPECT_EQ(entry.extra3, 0x11u);
}

TEST(IsiEntries, ShortInputAndNullArgumentsAreRefused) {
    // Sized for the longest of the three forms, 31 bytes against 12 and 28, so one buffer serves
    // each call below.
    const uint8_t buf[ISI_SEQNO_ENTRY_LEN] = {};
    IsiSeqno seqno;
    IsiTwindEntry twind;
    IsiSeqnoEntry entry;
    errno = 0;
    // One byte short is enough to be refused: 11 of the 12 bytes give -1 and EBADMSG, which keeps
    // truncated input apart from a bad argument, reported as EINVAL.
    EXPECT_EQ(isiUnpackSeqno(buf, ISI_SEQNO_LEN - 1, &seqno), -1);
    EXPECT_EQ(errno, EBADMSG);
    EXPECT_EQ(isiUnpackTwind(buf, ISI_TWIND_LEN - 1, &twind), -1);
    EXPECT_EQ(isiUnpackSeqnoEntry(buf, ISI_SEQNO_ENTRY_LEN - 1, &entry), -1);
    // Reset so that the EINVAL below can only come from the next call; the length passed there is
    // right, which leaves the null buffer as the only cause.
    errno = 0;
    EXPECT_EQ(isiUnpackTwind(nullptr, ISI_TWIND_LEN, &twind), -1);
    EXPECT_EQ(errno, EINVAL);
    uint8_t out[ISI_SEQNO_ENTRY_LEN];
    EXPECT_EQ(isiPackTwind(out, nullptr), -1);
    EXPECT_EQ(isiPackSeqno(nullptr, &seqno), -1);
    EXPECT_EQ(isiPackSeqnoEntry(out, nullptr), -1);
    EXPECT_EQ(isiPackStreamName(out, nullptr), -1);
}

} // namespace
