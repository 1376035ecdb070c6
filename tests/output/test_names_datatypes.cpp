/*
 * Checks, through tables of cases, how samples and their data files are labelled: the datatype
 * code for a sample format, the size behind each code, and the file name. One function builds a
 * name from station, channel and location, another replaces it when it is taken or too long, and a
 * third judges whether a name is plain enough to use. The third is also applied to results of the
 * first two, so the three must agree.
 */
#include "output/CssDatatype.h"
#include "output/DataFileName.h"
#include "util/util.h"

#include <gtest/gtest.h>

#include <QSet>

#include <cstring>

namespace {

TEST(CssDatatype, CodeForSizeOrderAndKind) {
    // Byte order and kind pick the letter: s or t for big-endian integers or floats, i or f for
    // little-endian ones. An unsupported combination, such as an 8-byte integer, a 2-byte float or
    // an order that is neither constant, gives a dash instead of a near match.
    const struct {
        int size;
        uint32_t order;
        bool integer;
        const char* code;
    } cases[] = {
        {2, ORDER_BIG_ENDIAN, true, "s2"},    {4, ORDER_BIG_ENDIAN, true, "s4"},
        {2, ORDER_LITTLE_ENDIAN, true, "i2"}, {4, ORDER_LITTLE_ENDIAN, true, "i4"},
        {4, ORDER_BIG_ENDIAN, false, "t4"},   {4, ORDER_LITTLE_ENDIAN, false, "f4"},
        {8, ORDER_BIG_ENDIAN, true, "-"},     {1, ORDER_LITTLE_ENDIAN, true, "-"},
        {2, ORDER_BIG_ENDIAN, false, "-"},    {8, ORDER_LITTLE_ENDIAN, false, "-"},
        {4, 0x01234567, true, "-"},           {0, ORDER_LITTLE_ENDIAN, true, "-"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(cssDatatype(c.size, c.order, c.integer), c.code)
            << c.size << " " << std::hex << c.order << " " << c.integer;
    }
}

TEST(CssDatatype, SizeOfEachCode) {
    // The match is exact: S4, s and s4 with a trailing blank give -1, as does the dash that
    // cssDatatype returns for a format without a code.
    const struct {
        const char* code;
        int size;
    } cases[] = {{"a0", 12}, {"b0", 15}, {"c0", 24}, {"t4", 4}, {"t8", 8},  {"s4", 4},
                 {"s2", 2},  {"f4", 4},  {"f8", 8},  {"i4", 4}, {"i2", 2},  {"g2", 2},
                 {"-", -1},  {"", -1},   {"S4", -1}, {"s", -1}, {"s4 ", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(cssDatatypeSize(c.code), c.size) << "'" << c.code << "'";
}

TEST(DataFileName, OrdinaryCodesStayAndHostileOnesAreEscaped) {
    // A blank or empty location becomes two underscores. Dots separate the parts, so a dot within
    // a code is escaped: A.B with C gives A%2EB.C, while A with B.C gives A.B%2EC.
    const struct {
        const char* sta;
        const char* chn;
        const char* loc;
        const char* name;
    } cases[] = {
        {"KIV", "BHZ", "  ", "KIV.BHZ.__.w"},
        {"KIV", "BHZ", "", "KIV.BHZ.__.w"},
        {"KIV", "BHZ", "00", "KIV.BHZ.00.w"},
        {"AN_1-x", "bhz", "A0", "AN_1-x.bhz.A0.w"},
        {"__", "BHZ", "__", "__.BHZ.__.w"},
        {"../..", "BHZ", "00", "%2E%2E%2F%2E%2E.BHZ.00.w"},
        {"A\\B", "B/Z", "..", "A%5CB.B%2FZ.%2E%2E.w"},
        {"A B", "BH\n", " 0", "A%20B.BH%0A.%200.w"},
        {"K%2F", "BHZ", "00", "K%252F.BHZ.00.w"}, // "%" itself is escaped: no two codes meet
        {"A.B", "C", "00", "A%2EB.C.00.w"},
        {"A", "B.C", "00", "A.B%2EC.00.w"},
        {"\xc3\xa9t\xc3\xa9", "BHZ", "00", "%C3%A9t%C3%A9.BHZ.00.w"},
    };
    for (const auto& c : cases) {
        const QByteArray name = wfdiscDataFileName(
            QString::fromUtf8(c.sta), QString::fromUtf8(c.chn), QString::fromUtf8(c.loc));
        EXPECT_EQ(name, c.name) << c.sta << "." << c.chn << "." << c.loc;
        EXPECT_TRUE(isSafeDataFileName(name)) << name.constData();
    }
}

TEST(DataFileName, OnlyPlainNamesOfAtMost32BytesAreSafe) {
    // The limit is inclusive: 32 bytes pass, 33 do not. %2E%2E passes because the name is taken
    // literally, not decoded to two dots.
    const struct {
        QByteArray name;
        bool safe;
    } cases[] = {
        {"KIV.BHZ.__.w", true},
        {QByteArray(32, 'a'), true},
        {QByteArray(33, 'a'), false},
        {"", false},
        {".", false},
        {"..", false},
        {"../x.w", false},
        {"a/b", false},
        {"a\\b", false},
        {"a b", false},
        {"a\nb", false},
        {QByteArray("a\0b", 3), false},
        {"/etc/passwd", false},
        {"a:b", false},
        {"\xc3\xa9", false},
        {".KIV.BHZ.__.w", true},
        {"%2E%2E", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSafeDataFileName(c.name), c.safe) << c.name.toStdString();
}

TEST(DataFileName, DistinctNamesFitTheColumnAndNeverMeet) {
    const QByteArray plain = "KIV.BHZ.__.w";
    EXPECT_EQ(distinctDataFileName(plain, {}), plain);
    EXPECT_EQ(distinctDataFileName(plain, {"KIV.BHZ.00.w"}), plain);
    // Fixed for good: a later version must find the files an earlier one wrote.
    EXPECT_EQ(distinctDataFileName(plain, {plain}), "KIV.BHZ.__%_351D7FD0.w");

    // Each code escaped in full: longer than the column.
    const QByteArray long1 = wfdiscDataFileName(QString::fromLatin1("\x01\x02\x03\x04\x05\x06\x07"),
                                                QStringLiteral("..."), QStringLiteral(".."));
    // As long as long1, 40 bytes, and different only in its last escape, which lies past the part
    // kept, so only the hash can tell the two results apart.
    const QByteArray long2 = wfdiscDataFileName(QString::fromLatin1("\x01\x02\x03\x04\x05\x06\x07"),
                                                QStringLiteral("..."), QStringLiteral("./"));
    ASSERT_GT(long1.size(), WFDISC_DFILE_WIDTH);

    QSet<QByteArray> taken{plain};
    const struct {
        QByteArray wanted;
        const char* start; // what the name keeps of the wanted one, escapes whole
    } cases[] = {
        {plain, "KIV.BHZ.__%_"},
        {long1, "%01%02%03%04%05%06%_"},
        {long2, "%01%02%03%04%05%06%_"},
        {long1, "%01%02%03%04%05%06%_"}, // asked again: the hash of a later attempt
    };
    for (const auto& c : cases) {
        const QByteArray name = distinctDataFileName(c.wanted, taken);
        EXPECT_TRUE(name.startsWith(c.start)) << name.constData();
        EXPECT_TRUE(name.endsWith(".w")) << name.constData();
        // Ten is eight hash digits and .w, which leaves 22 of 32 bytes for the start. Six escapes
        // and %_ take 20; a seventh would make 23, and an escape must not be split.
        EXPECT_EQ(name.size(), qsizetype(std::strlen(c.start)) + 10) << name.constData();
        EXPECT_TRUE(isSafeDataFileName(name)) << name.constData();
        EXPECT_FALSE(taken.contains(name)) << name.constData();
        // The same question gets the same answer in every retrieval.
        EXPECT_EQ(distinctDataFileName(c.wanted, taken), name);
        // Added only after the repeated call above, which would otherwise find the name taken and
        // return another.
        taken.insert(name);
    }
    EXPECT_EQ(taken.size(), 5);
}

} // namespace
