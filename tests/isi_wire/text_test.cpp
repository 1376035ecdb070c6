// Display texts of codes, request times, sequence numbers and request entries.
#include "isi/isi.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

namespace {

// Codes outside the known range give a fixed text rather than null, so the result can be printed
// without a check. Values just past the end, a negative one and the largest unsigned one are
// tried.
TEST(IsiCodes, EveryCodeHasItsTextAndOthersAreUnknown) {
    EXPECT_STREQ(isiRequestTypeString(0), "undefined");
    EXPECT_STREQ(isiRequestTypeString(1), "sequence number");
    EXPECT_STREQ(isiRequestTypeString(2), "time window");
    EXPECT_STREQ(isiRequestTypeString(3), "UNKNOWN");
    EXPECT_STREQ(isiRequestTypeString(-1), "UNKNOWN");
    EXPECT_STREQ(isiPolicyString(1), "none");
    EXPECT_STREQ(isiPolicyString(2), "minimal gap");
    EXPECT_STREQ(isiPolicyString(3), "minimal delay");
    EXPECT_STREQ(isiPolicyString(4), "UNKNOWN");
    EXPECT_STREQ(isiFormatString(1), "generic");
    EXPECT_STREQ(isiFormatString(2), "native");
    EXPECT_STREQ(isiFormatString(3), "MiniSEED");
    EXPECT_STREQ(isiFormatString(0xFFFFFFFFu), "UNKNOWN");
    const char* compressions[] = {"undefined", "uncompressed", "idacmp", "steim1",
                                  "steim2",    "gzip",         "UNKNOWN"};
    // Codes 0 to 5 have texts and 6 is the first without one. The bound must match the length of
    // the array.
    for (uint32_t code = 0; code < 7; ++code)
        EXPECT_STREQ(isiCompressString(code), compressions[code]);
}

// Special times are 21 characters wide, the same as an ordinary time, so columns line up. The
// undefined time, -1, is shown as blanks of that width.
TEST(IsiTwindTimeString, SpecialTimesAndOrdinaryTimes) {
    char buf[ISI_TIME_STRING_LEN];
    EXPECT_STREQ(isiTwindTimeString(-2.0, buf), "<  beg of disk loop >");
    EXPECT_STREQ(isiTwindTimeString(-3.0, buf), "<  end of disk loop >");
    EXPECT_STREQ(isiTwindTimeString(-4.0, buf), "<       forever     >");
    EXPECT_STREQ(isiTwindTimeString(-1.0, buf), std::string(21, ' ').c_str());
    // Day 123 of 2011 is 3 May (120 days through April, plus 3). The fraction .56 is printed with
    // three digits.
    EXPECT_STREQ(isiTwindTimeString(1304426063.56, buf), "2011:123-12:34:23.560");
    // With no buffer given, the text is returned in storage belonging to the library.
    EXPECT_STREQ(isiTwindTimeString(-4.0, nullptr), "<       forever     >");
}

// A special signature decides the text alone, so the counter of 5 never appears. All forms are 26
// characters wide.
TEST(IsiSeqnoString, SpecialSignaturesAndHexForm) {
    char buf[ISI_SEQNO_STRING_LEN];
    const IsiSeqno oldest{ISI_SEQNO_SIG_OLDEST, 5};
    const IsiSeqno newest{ISI_SEQNO_SIG_NEWEST, 5};
    const IsiSeqno forever{ISI_SEQNO_SIG_FOREVER, 5};
    const IsiSeqno undefined{ISI_SEQNO_SIG_UNDEF, 5};
    // The signature is padded to eight hex digits and the 64-bit counter is split into its high
    // and low halves, here 1 and 2.
    const IsiSeqno plain{0x12AB, 0x0000000100000002ull};
    // A signature this large is still an ordinary one and is printed as hex, with every digit
    // position in use.
    const IsiSeqno wide{0xFFFFFFFCu, 0xFFFFFFFFFFFFFFFFull};
    EXPECT_STREQ(isiSeqnoString(&oldest, buf), "[    beg of disk loop    ]");
    EXPECT_STREQ(isiSeqnoString(&newest, buf), "[    end of disk loop    ]");
    EXPECT_STREQ(isiSeqnoString(&forever, buf), "[        forever         ]");
    EXPECT_STREQ(isiSeqnoString(&undefined, buf), "[    undefined seqno     ]");
    EXPECT_STREQ(isiSeqnoString(&plain, buf), "000012ab 00000001 00000002");
    EXPECT_STREQ(isiSeqnoString(&wide, nullptr), "fffffffc ffffffff ffffffff");
    EXPECT_EQ(isiSeqnoString(nullptr, buf), nullptr);
}

TEST(IsiEntryStrings, OneLinePerEntry) {
    IsiTwindEntry twind{};
    isiMakeStreamName("KIV", "BHZ", "00", &twind.name);
    twind.beg = 1304426063.56;
    // One ordinary and one special time, to show that an entry formats each end separately.
    twind.end = ISI_TIME_FOREVER;
    char buf[ISI_ENTRY_STRING_LEN];
    EXPECT_STREQ(isiTwindString(&twind, buf),
                 "'KIV'.'BHZ'.'00' 2011:123-12:34:23.560 <       forever     >");

    IsiSeqnoEntry seqno{};
    std::strcpy(seqno.site, "kiv");
    seqno.beg = {ISI_SEQNO_SIG_OLDEST, 0};
    seqno.end = {0x12AB, 0x0000000100000002ull};
    // The site is printed without quotes, unlike the parts of a stream name.
    EXPECT_STREQ(isiSeqnoEntryString(&seqno, buf),
                 "kiv [    beg of disk loop    ] 000012ab 00000001 00000002");
    EXPECT_EQ(isiTwindString(nullptr, buf), nullptr);
    EXPECT_EQ(isiSeqnoEntryString(nullptr, buf), nullptr);
}

// Both calls use library storage, and the first text is compared again after the second call has
// written its own. This lets a caller print one of each in a single statement.
TEST(IsiEntryStrings, LibraryBuffersOfDifferentOperationsAreDistinct) {
    IsiTwindEntry twind{};
    isiMakeStreamName("KIV", "BHZ", "00", &twind.name);
    twind.beg = twind.end = ISI_TIME_OLDEST;
    IsiSeqnoEntry seqno{};
    std::strcpy(seqno.site, "kiv");
    const char* a = isiTwindString(&twind, nullptr);
    const char* b = isiSeqnoEntryString(&seqno, nullptr);
    EXPECT_NE(a, b);
    EXPECT_STREQ(a, "'KIV'.'BHZ'.'00' <  beg of disk loop > <  beg of disk loop >");
}

// Russian locales write a decimal comma, which would turn 23.560 into 23,560 if the formatting
// followed the locale.
TEST(IsiEntryStrings, TimesDoNotFollowTheLocale) {
    if (std::setlocale(LC_ALL, "ru_RU.UTF-8") == nullptr)
        GTEST_SKIP() << "ru_RU.UTF-8 locale not installed";
    char buf[ISI_TIME_STRING_LEN];
    // An EXPECT rather than an ASSERT, so that a failure still reaches the line restoring the
    // locale.
    EXPECT_STREQ(isiTwindTimeString(1304426063.56, buf), "2011:123-12:34:23.560");
    // The locale belongs to the whole process, so leaving it changed would affect the tests that
    // run afterwards. "C" is the one a program starts with.
    std::setlocale(LC_ALL, "C");
}

} // namespace
