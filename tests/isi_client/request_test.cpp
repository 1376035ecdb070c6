// Building data requests and their printout.
#include "isi_client_fixture.h"

#include <cstring>

// Specifiers joined by '+' become separate entries in the order written, and each one gets the
// same begin and end time.
TEST(IsiDataRequest, SimpleRequestHasOneEntryPerStreamWithTheDefaults) {
    const double t1 = simTime(0), t2 = simTime(60);
    ISI_DATA_REQUEST* req = isiAllocSimpleDataRequest(t1, t2, "KIV.BHZ.00+KIV.BHN.00");
    ASSERT_NE(req, nullptr);
    EXPECT_EQ(req->type, ISI_REQUEST_TYPE_TWIND);
    ASSERT_EQ(req->nreq, 2u);
    EXPECT_EQ(req->policy, 2u);
    EXPECT_EQ(req->format, 1u);
    EXPECT_EQ(req->compress, 5u);
    EXPECT_EQ(req->options, 0u);
    const char* channels[] = {"BHZ", "BHN"};
    for (uint32_t i = 0; i < req->nreq; ++i) {
        EXPECT_STREQ(req->twind[i].name.sta, "KIV");
        EXPECT_STREQ(req->twind[i].name.chn, channels[i]);
        EXPECT_STREQ(req->twind[i].name.loc, "00");
        EXPECT_EQ(req->twind[i].beg, t1);
        EXPECT_EQ(req->twind[i].end, t2);
    }
    // Clearing empties the request but keeps the struct itself allocated, so its fields can still
    // be read below and it must still be freed.
    isiClearDataRequest(req);
    EXPECT_EQ(req->nreq, 0u);
    EXPECT_EQ(req->twind, nullptr);
    EXPECT_EQ(req->type, ISI_REQUEST_TYPE_UNDEF);
    // Free returns null for a cleared request and for null alike, so a caller can assign the
    // result back to its pointer.
    EXPECT_EQ(isiFreeDataRequest(req), nullptr);
    EXPECT_EQ(isiFreeDataRequest(nullptr), nullptr);
}

TEST(IsiDataRequest, BuildersRefuseABadSpecifierAndLeaveTimesUnset) {
    // The first specifier is good and the second has no channel: one bad part refuses the whole
    // list, with no one-entry request left over.
    EXPECT_EQ(isiAllocSimpleDataRequest(0, 1, "KIV.BHZ+KIV"), nullptr);
    EXPECT_EQ(errno, EINVAL);
    ISI_DATA_REQUEST* fresh = AllocSimpleTwindRequest("KIV.BHZ");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->twind[0].beg, -1.0);
    EXPECT_EQ(fresh->twind[0].end, -1.0);
    // A specifier without a location yields two spaces, not an empty string.
    EXPECT_STREQ(fresh->twind[0].name.loc, "  ");
    isiFreeDataRequest(fresh);

    ISI_DATA_REQUEST* all = isiAllocDefaultRequest();
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->nreq, 1u);
    EXPECT_STREQ(all->twind[0].name.sta, "*");
    // Negative times are markers, not seconds: -4.0 is the value of ISI_TIME_FOREVER.
    EXPECT_EQ(all->twind[0].beg, -3.0);
    EXPECT_EQ(all->twind[0].end, -4.0);
    // Each setter returns the request it was given, so calls nest; a null request passes through
    // as null.
    EXPECT_EQ(isiSetCompress(isiSetFormat(all, 1), 2), all);
    EXPECT_EQ(all->compress, 2u);
    EXPECT_EQ(isiSetFormat(nullptr, 1), nullptr);
    isiFreeDataRequest(all);
}

TEST(IsiDataRequest, StreamRequestTakesEachNameAsItIs) {
    IsiStreamName names[3] = {};
    isiMakeStreamName("KIV", "BHZ", "00", &names[0]);
    isiMakeStreamName("A.B+*", "B,Z", "..", &names[1]); // would be delimiters in a specifier
    isiMakeStreamName("KIV", "LHZ", nullptr, &names[2]);
    ISI_DATA_REQUEST* req = isiAllocStreamDataRequest(simTime(0), simTime(60), names, 3);
    ASSERT_NE(req, nullptr);
    EXPECT_EQ(req->type, ISI_REQUEST_TYPE_TWIND);
    ASSERT_EQ(req->nreq, 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        // Compares whole structs, including the bytes after each string's terminator, so equal
        // strings alone would not be enough.
        EXPECT_EQ(std::memcmp(&req->twind[i].name, &names[i], sizeof(IsiStreamName)), 0) << i;
        EXPECT_EQ(req->twind[i].beg, simTime(0));
        EXPECT_EQ(req->twind[i].end, simTime(60));
    }
    EXPECT_STREQ(req->twind[1].name.sta, "A.B+*");
    isiFreeDataRequest(req);

    // A null array is accepted with a count of 0 and gives an empty request that still has to be
    // freed; with a count of 1 it is EINVAL.
    ISI_DATA_REQUEST* none = isiAllocStreamDataRequest(0, 1, nullptr, 0);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->nreq, 0u);
    isiFreeDataRequest(none);
    EXPECT_EQ(isiAllocStreamDataRequest(0, 1, nullptr, 1), nullptr);
    EXPECT_EQ(errno, EINVAL);
}

TEST(IsiDataRequest, PrintoutOfTwoEntriesIsTenLines) {
    LogCapture log;
    ISI_DATA_REQUEST* req =
        isiAllocSimpleDataRequest(simTime(0), ISI_TIME_FOREVER, "KIV.BHZ.00+ABC.LHZ");
    ASSERT_NE(req, nullptr);
    isiLogDataRequest(log.handle(), LOG_DEBUG, req);
    // Two frame lines, six fields and one line per entry: 2 + 6 + 2 = 10. The end marker prints as
    // a word, not as a date.
    const std::vector<std::string> expected = {
        "*** beg ISI_DATA_REQUEST ***",
        "       type = 2 (time window)",
        "     policy = 2 (minimal gap)",
        "     format = 1 (generic)",
        "   compress = 5 (gzip)",
        "    options = 0x00000000",
        "       nreq = 2",
        "   1: 'KIV'.'BHZ'.'00' 2021:001-00:00:00.000 <       forever     >",
        "   2: 'ABC'.'LHZ'.'  ' 2021:001-00:00:00.000 <       forever     >",
        "*** end ISI_DATA_REQUEST ***",
    };
    EXPECT_EQ(log.messages(), expected);
    log.clear();
    // Syslog levels grow as severity falls, so this one lies just beyond LOG_DEBUG. The log was
    // cleared first, or the earlier ten lines would still be there.
    isiLogDataRequest(log.handle(), LOG_DEBUG + 1, req); // a level the logger drops
    EXPECT_TRUE(log.messages().empty());
    isiFreeDataRequest(req);
}
