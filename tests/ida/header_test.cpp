// Recognising IDA record kinds and reading data record headers of every revision.
#include "ida/ida.h"
#include "util/util.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Pads the text with zeros to `len`, or cuts it there: "IRIS/IDA OME" with 8 keeps "IRIS/IDA". The
// buffer first takes the longer of the two lengths so that the copy fits.
Bytes startingWith(const std::string& text, size_t len = 16) {
    Bytes bytes(std::max(len, text.size()), 0);
    std::memcpy(bytes.data(), text.data(), text.size());
    bytes.resize(len);
    return bytes;
}

// From revision 5 on, the second byte is the bitwise complement of the first, as in 'D' = 0x44 and
// 0xBB. `len` must be at least 2.
Bytes modern(char first, size_t len = 16) {
    Bytes bytes(len, 0);
    bytes[0] = static_cast<uint8_t>(first);
    bytes[1] = static_cast<uint8_t>(~bytes[0]);
    return bytes;
}

struct KindCase {
    const char* name;
    int rev;
    Bytes bytes;
    int kind;
};

// A letter's meaning depends on the revision: 'A' is data in 5 but unknown in 4, and 'H' is
// IDA_KIND_H in 5 but IDA_KIND_OLD_H in 2. Revisions 1 to 4 are judged without the complement, so
// 'D' 'D' is data in 3 and damaged in 6. Revisions 0 and below are recognised by their leading
// text, and a label cut short is unknown.
const KindCase kinds[] = {
    {"Rev6DataWithComplement", 6, {'D', 0xBB}, IDA_KIND_DATA},
    {"Rev6DataWithoutComplementIsDamaged", 6, {'D', 'D'}, IDA_KIND_DAMAGED},
    {"Rev5OneByteIsDamaged", 5, {'D'}, IDA_KIND_DAMAGED},
    {"Rev5A", 5, modern('A'), IDA_KIND_DATA},
    {"Rev5H", 5, modern('H'), IDA_KIND_H},
    {"Rev5K", 5, modern('K'), IDA_KIND_K},
    {"Rev5L", 5, modern('L'), IDA_KIND_L},
    {"Rev5C", 5, modern('C'), IDA_KIND_C},
    {"Rev9E", 9, modern('E'), IDA_KIND_E},
    {"Rev9LowerS", 9, modern('s'), IDA_KIND_LOWER_S},
    {"Rev10I", 10, modern('I'), IDA_KIND_I},
    {"Rev8UnknownLetter", 8, modern('Z'), IDA_KIND_UNKNOWN},
    {"Rev3DataWhateverSecondByte", 3, {'D', 'D'}, IDA_KIND_DATA},
    {"Rev1C", 1, {'C'}, IDA_KIND_C},
    {"Rev2H", 2, {'H'}, IDA_KIND_OLD_H},
    {"Rev4P", 4, {'P'}, IDA_KIND_OLD_P},
    {"Rev4R", 4, {'R'}, IDA_KIND_OLD_R},
    {"Rev4A", 4, {'A'}, IDA_KIND_UNKNOWN},
    {"Rev0TapeDump", 0, startingWith("tapedmp"), IDA_KIND_TAPE_DUMP},
    {"Rev0CartDump", 0, startingWith("cartdmp"), IDA_KIND_TAPE_DUMP},
    {"Rev0Soviet", 0, startingWith("Soviet"), IDA_KIND_TAPE_LABEL},
    {"NegativeRevIrisLabel", -3, startingWith("IRIS/IDA OME"), IDA_KIND_TAPE_LABEL},
    {"Rev0End", 0, startingWith("*** END"), IDA_KIND_TAPE_END},
    {"Rev0LabelCutShort", 0, startingWith("IRIS/IDA OME", 8), IDA_KIND_UNKNOWN},
    {"Rev0Other", 0, startingWith("D"), IDA_KIND_UNKNOWN},
    {"Empty", 5, {}, IDA_KIND_UNKNOWN},
};

class Kinds : public testing::TestWithParam<KindCase> {};

TEST_P(Kinds, Recognised) {
    const KindCase& c = GetParam();
    Bytes exact = c.bytes;
    // The empty case passes null with length 0 and must come back as unknown, whereas a lone byte
    // in revision 5 is damaged.
    EXPECT_EQ(idaPacketKind(exact.empty() ? nullptr : exact.data(), exact.size(), c.rev), c.kind);
}

INSTANTIATE_TEST_SUITE_P(Ida, Kinds, testing::ValuesIn(kinds),
                         [](const auto& info) { return std::string(info.param.name); });

// A header of the revision's length with some 16-bit words and bytes set.
struct Field {
    size_t offset;
    uint16_t value;
    bool word; // 16-bit big-endian word, else a single byte
};

Field word(size_t offset, uint16_t value) {
    return {offset, value, true};
}
Field byte(size_t offset, uint8_t value) {
    return {offset, value, false};
}

// nsamp and wrdsiz are the expected results; when ok is false they are not read and stand at 0.
struct HeaderCase {
    const char* name;
    int rev;
    std::vector<Field> fields;
    bool ok;
    int nsamp;
    int wrdsiz;
};

// Fields that make a valid header of revisions 7-9 and of revision 2.
const std::vector<Field> rev7Valid = {word(24, 2), word(40, 240)};
const std::vector<Field> rev2Valid = {byte(38, 'C'), word(60, 480)};

// Takes the base list by value, so rev2Valid and rev7Valid stay unchanged. buildHeader applies
// fields in order, so an added field would override a base field at the same offset.
std::vector<Field> plus(std::vector<Field> fields, std::initializer_list<Field> more) {
    fields.insert(fields.end(), more);
    return fields;
}

// Fields not listed are zero. In revision 5 the flags word at 34 sets the word size: 1 gives 2
// bytes, 0 and 9 give 4, and 8 is refused. Revision 4 goes by byte 5: 11 gives 4, 12 gives 2. In
// revision 7 a 23 in word 36 forces 4 even with flags of 1, while 21 leaves the flags in charge.
// In revision 9, byte 23 counts only after "Ida9", and by its low four bits, so 0xF1 passes as 1.
const HeaderCase headers[] = {
    {"Rev2WordSize2", 2, rev2Valid, true, 480, 2},
    {"Rev2Byte41Is7GivesWordSize4", 2, plus(rev2Valid, {byte(41, 7)}), true, 480, 4},
    {"Rev2SourceI", 2, {byte(38, 'I'), word(60, 240)}, true, 240, 2},
    {"Rev2BadSource", 2, {byte(38, 'X')}, false, 0, 0},
    {"Rev2Byte40Above5", 2, plus(rev2Valid, {byte(40, 6)}), false, 0, 0},
    {"Rev2Byte41Above7", 2, plus(rev2Valid, {byte(41, 8)}), false, 0, 0},
    {"Rev3", 3, {word(42, 480)}, true, 480, 2},
    {"Rev4Byte5Below12", 4, {word(42, 240), byte(5, 11)}, true, 240, 4},
    {"Rev4Byte5Is12", 4, {word(42, 480), byte(5, 12)}, true, 480, 2},
    {"Rev5Flags0000", 5, {word(40, 240)}, true, 240, 4},
    {"Rev5Flags0001", 5, {word(34, 0x0001), word(40, 480)}, true, 480, 2},
    {"Rev5Flags0009", 5, {word(34, 0x0009), word(40, 240)}, true, 240, 4},
    {"Rev5Flags0008", 5, {word(34, 0x0008)}, false, 0, 0},
    {"Rev6Word36Is24", 6, {word(36, 24)}, false, 0, 0},
    {"Rev6Word38Is5", 6, {word(38, 5)}, false, 0, 0},
    {"Rev6Word56Is65", 6, {word(56, 65)}, false, 0, 0},
    {"Rev6Word56Is64", 6, {word(56, 64), word(40, 7)}, true, 7, 4},
    {"Rev7Word36Is23ForcesWordSize4", 7, plus(rev7Valid, {word(36, 23), word(34, 1)}), true, 240,
     4},
    {"Rev7Word36Is21KeepsFlags", 7, plus(rev7Valid, {word(36, 21), word(34, 1)}), true, 240, 2},
    {"Rev7Word24Is1", 7, {word(24, 1)}, false, 0, 0},
    {"Rev8Word38Is21", 8, plus(rev7Valid, {word(38, 21)}), false, 0, 0},
    {"Rev8Flags0008", 8, plus(rev7Valid, {word(34, 0x0008)}), false, 0, 0},
    {"Rev9Ida9Byte23Low1", 9,
     plus(rev7Valid, {byte(2, 'I'), byte(3, 'd'), byte(4, 'a'), byte(5, '9'), byte(23, 0xF1)}),
     true, 240, 4},
    {"Rev9Ida9Byte23Low2", 9,
     plus(rev7Valid, {byte(2, 'I'), byte(3, 'd'), byte(4, 'a'), byte(5, '9'), byte(23, 0x02)}),
     false, 0, 0},
    {"Rev9WithoutIda9IgnoresByte23", 9, plus(rev7Valid, {byte(23, 0x02)}), true, 240, 4},
};

// The length follows the revision, 60 or 64 bytes. Offsets are not checked, so a byte, or both
// bytes of a word, must lie inside the header.
Bytes buildHeader(int rev, const std::vector<Field>& fields) {
    Bytes bytes(idaHeaderLength(rev), 0);
    for (const Field& f : fields) {
        if (f.word)
            packU16(bytes.data() + f.offset, f.value);
        else
            bytes[f.offset] = static_cast<uint8_t>(f.value);
    }
    return bytes;
}

class Headers : public testing::TestWithParam<HeaderCase> {};

TEST_P(Headers, DecodeOrRefuse) {
    const HeaderCase& c = GetParam();
    const Bytes bytes = buildHeader(c.rev, c.fields);
    IdaContext ctx;
    ASSERT_TRUE(idaInitContext(&ctx, c.rev));
    // The -1 values are markers that no case expects, so a refused header that had changed nsamp
    // would show.
    IdaDataHeader hdr{-1, -1, 0};
    errno = 0;
    ASSERT_EQ(idaDataHeader(&ctx, bytes.data(), bytes.size(), &hdr), c.ok);
    if (c.ok) {
        EXPECT_EQ(hdr.nsamp, c.nsamp);
        EXPECT_EQ(hdr.wrdsiz, c.wrdsiz);
        EXPECT_EQ(hdr.order, ORDER_BIG_ENDIAN);
    } else {
        EXPECT_EQ(errno, EBADMSG);
        EXPECT_EQ(hdr.nsamp, -1) << "a refused header leaves the result alone";
    }
}

// Runs over the valid and the bad headers alike: one missing byte is enough for EBADMSG, whatever
// the fields say.
TEST_P(Headers, RecordShorterThanHeaderIsRefused) {
    const HeaderCase& c = GetParam();
    const Bytes bytes = buildHeader(c.rev, c.fields);
    IdaContext ctx;
    ASSERT_TRUE(idaInitContext(&ctx, c.rev));
    IdaDataHeader hdr;
    errno = 0;
    EXPECT_FALSE(idaDataHeader(&ctx, bytes.data(), bytes.size() - 1, &hdr));
    EXPECT_EQ(errno, EBADMSG);
}

INSTANTIATE_TEST_SUITE_P(Ida, Headers, testing::ValuesIn(headers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IdaDataHeader, HeaderLengthsByRevision) {
    // Index 0 is revision 1. Revisions 5 to 8 have 60-byte headers, the others 64.
    const size_t expected[] = {64, 64, 64, 64, 60, 60, 60, 60, 64, 64};
    for (int rev = 1; rev <= 10; ++rev)
        EXPECT_EQ(idaHeaderLength(rev), expected[rev - 1]) << rev;
}

// The context is accepted and the record has its full 64 bytes, so the refusal is for the revision
// itself: ENOTSUP, not the EBADMSG of a bad header.
TEST(IdaDataHeader, Revision1IsNeverDecodable) {
    const Bytes bytes(64, 0);
    IdaContext ctx;
    ASSERT_TRUE(idaInitContext(&ctx, 1));
    IdaDataHeader hdr;
    errno = 0;
    EXPECT_FALSE(idaDataHeader(&ctx, bytes.data(), bytes.size(), &hdr));
    EXPECT_EQ(errno, ENOTSUP);
}

TEST(IdaDataHeader, RevisionsOutsideOneToNineAreRefused) {
    const Bytes bytes(64, 0);
    // Set directly, without idaInitContext, to hand idaDataHeader a revision above its range; the
    // error is then EINVAL.
    IdaContext ctx{10};
    IdaDataHeader hdr;
    errno = 0;
    EXPECT_FALSE(idaDataHeader(&ctx, bytes.data(), bytes.size(), &hdr));
    EXPECT_EQ(errno, EINVAL);
    EXPECT_FALSE(idaInitContext(&ctx, 0));
    EXPECT_FALSE(idaInitContext(&ctx, 11));
    EXPECT_FALSE(idaInitContext(nullptr, 5));
}

struct Ida10Case {
    const char* name;
    Bytes start;
    // The whole packet length. Bytes after `start` are zero, and `len` must be at least
    // start.size() for the copy to fit.
    size_t len;
    bool ok;
};

// The first bytes are two type letters, the revision and the subformat. Subformat 8 is accepted
// and 9 is refused; 63 bytes is one short of a header.
const Ida10Case ida10Cases[] = {
    {"TimeSeries", {'T', 'S', 10, 0}, 64, true},
    {"TimeSeriesSubformat8", {'T', 'S', 10, 8}, 64, true},
    {"TimeSeriesSubformat9", {'T', 'S', 10, 9}, 64, false},
    {"ShortHeader", {'T', 'S', 10, 0}, 63, false},
    {"Configuration", {'C', 'A', 10, 0}, 64, false},
    {"LogMessage", {'L', 'M', 10, 0}, 64, false},
    {"Revision9Layout", {'I', 0xB6, 10, 0}, 64, false},
};

class Ida10Headers : public testing::TestWithParam<Ida10Case> {};

TEST_P(Ida10Headers, TimeSeriesOnly) {
    const Ida10Case& c = GetParam();
    Bytes bytes(c.len, 0);
    std::copy(c.start.begin(), c.start.end(), bytes.begin());
    // The sample count takes bytes 58 and 59. A 63-byte packet still holds it, so ShortHeader is
    // refused for its length, not for a missing count.
    if (bytes.size() >= 60)
        packU16(bytes.data() + 58, 1234);
    int nsamp = -1;
    errno = 0;
    EXPECT_EQ(ida10Header(bytes.data(), bytes.size(), &nsamp), c.ok);
    EXPECT_EQ(nsamp, c.ok ? 1234 : -1);
    if (!c.ok) {
        EXPECT_EQ(errno, EBADMSG);
    }
}

INSTANTIATE_TEST_SUITE_P(Ida, Ida10Headers, testing::ValuesIn(ida10Cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
