// Fetching the configuration and state-of-health lists.
#include "isi_client_fixture.h"

using nrtssim::Bytes;
using nrtssim::OutFrame;
using nrtssim::Script;

namespace {

// A configuration entry of 55 bytes: the 12-byte name, rate 40/1, extra words 1..8, "STS-2".
OutFrame cnfEntry(const std::string& name12, size_t size = 55) {
    OutFrame frame;
    frame.type = ISI_FRAME_CNF_ENTRY;
    frame.payload.assign(name12.begin(), name12.end());
    // Nine 32-bit words: the rate, with factor 40 in the upper 16 bits and multiplier 1 in the
    // lower, then 1 to 8.
    Bytes rest = words({(40u << 16) | 1u, 1, 2, 3, 4, 5, 6, 7, 8});
    frame.payload.insert(frame.payload.end(), rest.begin(), rest.end());
    const std::string text = "STS-2\0\0";
    frame.payload.insert(frame.payload.end(), text.begin(), text.begin() + 7);
    // Zero bytes fill the entry up to size; the 161-byte case uses this to exceed the length the
    // client accepts.
    frame.payload.resize(size, 0);
    return frame;
}

OutFrame sohEntry(size_t size) {
    OutFrame frame;
    frame.type = ISI_FRAME_SOH_ENTRY;
    // A simulator entry for PAR1's first channel, which resize then cuts or pads with zeros. The
    // cases use this to step around the accepted lengths: 47 is refused, 48 and 144 are taken, 145
    // is refused.
    frame.payload = nrtssim::simIsiSohEntry(*nrtssim::simFindStation("PAR1"),
                                            nrtssim::simFindStation("PAR1")->channels[0], false);
    frame.payload.resize(size, 0);
    return frame;
}

const OutFrame kEndFrame = nrtssim::u32Frame(IACP_TYPE_END, 0);

std::vector<OutFrame> heartbeatsFor(int ms) {
    std::vector<OutFrame> frames;
    // One heartbeat for every started 50 ms, the pause answerWith puts after a frame:
    // heartbeatsFor(300) gives six frames, which take 300 ms when paced and go out without pauses
    // otherwise.
    for (int t = 0; t < ms; t += 50)
        frames.push_back(nrtssim::heartbeatFrame());
    return frames;
}

} // namespace

// The list time-outs are the point here: every wait times out after kShortTimeoutMs.
class IsiLists : public IsiClientTest {
protected:
    void SetUp() override {
        IsiClientTest::SetUp();
        shortenTimeOut();
    }
    // Serves one list request with the frames, 50 ms apart when `paced`; the server's
    // handshake sets the client's time-out to timeoutMs.
    void answerWith(uint32_t request, const std::vector<OutFrame>& frames, bool paced = false,
                    uint32_t timeoutMs = kShortTimeoutMs) {
        Script script;
        // The frames are held back until the request has arrived, so they reach the client as the
        // answer to it.
        script.handshake(nrtssim::HandshakeReply::standard(nrtssim::kSimServerPid, timeoutMs))
            .readUntil(request);
        for (const OutFrame& frame : frames) {
            script.send(frame);
            // The pause follows the frame, the last one included, so an entry's own 50 ms counts
            // towards the wait for the frame after it.
            if (paced)
                script.stall(50);
        }
        serve({script});
    }
};

TEST_F(IsiLists, TheSimulatorsCatalogueInOrder) {
    startSim();
    IsiConnectionParams p = params();
    IsiEntryArray* cnf = isiGetCnfList("127.0.0.1", &p);
    IsiEntryArray* soh = isiGetSohList("127.0.0.1", &p);
    ASSERT_NE(cnf, nullptr);
    ASSERT_NE(soh, nullptr);
    size_t k = 0;
    for (const nrtssim::SimStation& station : nrtssim::simCatalogue()) {
        for (const nrtssim::SimChannel& channel : station.channels) {
            ASSERT_LT(k, cnf->count);
            const IsiCnfEntry& c = static_cast<IsiCnfEntry*>(cnf->entries)[k];
            // k moves on here, after c was taken with the same value: both lists follow the
            // catalogue's order, so one index serves both.
            const IsiSohEntry& s = static_cast<IsiSohEntry*>(soh->entries)[k++];
            EXPECT_EQ(c.name.sta, station.name);
            EXPECT_EQ(c.name.chn, channel.chn);
            EXPECT_EQ(c.name.loc, channel.loc);
            EXPECT_EQ(isiSampleInterval(&c.srate), channel.intervalUs / 1.0e6);
            EXPECT_EQ(c.extraText, channel.instype);
            EXPECT_EQ(s.name.chn, channel.chn);
            EXPECT_EQ(s.tofs.value, channel.time(0));
            EXPECT_EQ(s.tols.value, channel.time(channel.count - 1));
        }
    }
    // A configuration list that is too short stops the loop; equality here also rules out surplus
    // entries in either list.
    EXPECT_EQ(cnf->count, k);
    EXPECT_EQ(soh->count, k);
    isiFreeEntryArray(cnf);
    isiFreeEntryArray(soh);
    const std::vector<nrtssim::SimIsiRequest> requests = sim_->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].kind, nrtssim::SimIsiRequest::kCnf);
    EXPECT_EQ(requests[1].kind, nrtssim::SimIsiRequest::kSoh);
    nrtssim::ConnectionLog sent = sim_->session().connection(0);
    // Only two frames here mean that the state-of-health request went over a connection of its
    // own.
    ASSERT_EQ(sent.frames.size(), 2u); // the handshake and the request, with no payload
    EXPECT_EQ(sent.frames[1].type, 1002u);
    EXPECT_TRUE(sent.frames[1].payload.empty());
}

TEST_F(IsiLists, ConfigurationEntriesDecodeEveryField) {
    // The names fill 12 bytes: 7 for the station, 3 for the channel, 2 for the location. The
    // length is passed because the padded names hold NUL bytes, where a bare literal would end.
    // The heartbeat between the entries must not count, hence three entries below.
    answerWith(ISI_FRAME_CNF_REQUEST,
               {cnfEntry(std::string("ABCDEFGBHZ  ", 12)), nrtssim::heartbeatFrame(),
                cnfEntry(std::string("KIV\0\0\0\0BHZ00", 12)),
                cnfEntry(std::string("KIV\0\0\0\0LHZ\0\0", 12)), kEndFrame});
    IsiConnectionParams p = params();
    IsiEntryArray* list = isiGetCnfList("127.0.0.1", &p);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 3u);
    const IsiCnfEntry* e = static_cast<IsiCnfEntry*>(list->entries);
    EXPECT_STREQ(e[0].name.sta, "ABCDEFG");
    EXPECT_STREQ(e[0].name.loc, "  ");
    // Blanks stay in loc but are left out of chnloc, whereas the location "00" is appended to it.
    EXPECT_STREQ(e[0].name.chnloc, "BHZ");
    EXPECT_STREQ(e[1].name.chnloc, "BHZ00");
    EXPECT_STREQ(e[2].name.chn, "LHZ");
    EXPECT_EQ(e[0].srate.factor, 40);
    EXPECT_EQ(e[0].srate.multiplier, 1);
    EXPECT_EQ(e[0].extraA[0], 1u);
    // The eight extra words run on from extraA into extraB: the first is 1, the last 8.
    EXPECT_EQ(e[0].extraB[3], 8u);
    EXPECT_STREQ(e[0].extraText, "STS-2");
    isiFreeEntryArray(list);
}

// One answer of the server and what the fetch makes of it. error is looked at only when count is
// negative. name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
struct ListCase {
    const char* name;
    uint32_t request;
    std::vector<OutFrame> answer;
    bool paced;
    long count; // -1: the fetch fails
    int error;
    uint32_t timeoutMs = kShortTimeoutMs;
};

class IsiListCases : public IsiLists, public ::testing::WithParamInterface<ListCase> {};

TEST_P(IsiListCases, Fetch) {
    const ListCase& c = GetParam();
    answerWith(c.request, c.answer, c.paced, c.timeoutMs);
    IsiConnectionParams p = params();
    IsiEntryArray* list = c.request == ISI_FRAME_SOH_REQUEST ? isiGetSohList("127.0.0.1", &p)
                                                             : isiGetCnfList("127.0.0.1", &p);
    // Saved at once, because later calls may overwrite errno.
    const int err = errno;
    if (c.count < 0) {
        EXPECT_EQ(list, nullptr);
        EXPECT_EQ(err, c.error) << utilErrorText(err);
        // The failure is to be logged once, under the function that matches the request.
        const char* failed = c.request == ISI_FRAME_SOH_REQUEST
                                 ? "isiRequestSoh: isiIacpRecvStreamSohList failed"
                                 : "isiRequestCnf: isiIacpRecvStreamCnfList failed";
        EXPECT_EQ(log_.count(failed), 1);
    } else {
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(static_cast<long>(list->count), c.count);
    }
    // list is null here in the failing cases, which isiFreeEntryArray accepts.
    isiFreeEntryArray(list);
}

std::vector<OutFrame> concat(std::vector<OutFrame> a, const std::vector<OutFrame>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Cases whose answer lacks kEndFrame expect a failure, each with its own errno. The timing cases
// are paced, so their length follows from 50 ms per frame. With a time-out of 500 ms, 300 ms of
// heartbeats, the entry's 50 and another 250 add up to 600 without a failure, since an entry
// restarts the wait while a heartbeat does not.
INSTANTIATE_TEST_SUITE_P(
    , IsiListCases,
    ::testing::Values(
        ListCase{"EmptyList", ISI_FRAME_CNF_REQUEST, {kEndFrame}, false, 0, 0},
        ListCase{"EntriesOfTheOtherListAreSkipped",
                 ISI_FRAME_SOH_REQUEST,
                 {cnfEntry("ABCDEFGBHZ  "), sohEntry(48), kEndFrame},
                 false,
                 1,
                 0},
        ListCase{"AlertInsteadOfTheEnd",
                 ISI_FRAME_CNF_REQUEST,
                 {cnfEntry("ABCDEFGBHZ  "), nrtssim::alertFrame(4)},
                 false,
                 -1,
                 ECONNABORTED},
        ListCase{"NotSupported",
                 ISI_FRAME_SOH_REQUEST,
                 {[] {
                     OutFrame f;
                     f.type = IACP_TYPE_NOTSUPPORTED;
                     return f;
                 }()},
                 false,
                 -1,
                 EOPNOTSUPP},
        ListCase{"HeartbeatsAloneUntilTheTimeOut", ISI_FRAME_CNF_REQUEST,
                 heartbeatsFor(4 * kShortTimeoutMs), true, -1, ETIMEDOUT},
        // 300 ms on each side of the entry (the entry's own pause included): more than the
        // time-out in all, less before and since the entry.
        ListCase{"HeartbeatsBetweenEntriesForLongerThanTheTimeOut", ISI_FRAME_CNF_REQUEST,
                 concat(concat(heartbeatsFor(300), {cnfEntry("ABCDEFGBHZ  ")}),
                        concat(heartbeatsFor(250), {kEndFrame})),
                 true, 1, 0, 500},
        // The server announces a time-out shorter than the minimum: the list still waits that.
        ListCase{"ServersShortTimeOutIsRaisedToTheMinimum", ISI_FRAME_CNF_REQUEST,
                 concat(heartbeatsFor(150), {cnfEntry("ABCDEFGBHZ  "), kEndFrame}), true, 1, 0,
                 100},
        ListCase{"StateOfHealthEntryOf144Bytes",
                 ISI_FRAME_SOH_REQUEST,
                 {sohEntry(144), kEndFrame},
                 false,
                 1,
                 0},
        ListCase{"StateOfHealthEntryOf145Bytes",
                 ISI_FRAME_SOH_REQUEST,
                 {sohEntry(145), kEndFrame},
                 false,
                 -1,
                 EMSGSIZE},
        ListCase{"ConfigurationEntryOf161Bytes",
                 ISI_FRAME_CNF_REQUEST,
                 {cnfEntry("ABCDEFGBHZ  ", 161), kEndFrame},
                 false,
                 -1,
                 EMSGSIZE},
        ListCase{
            "ShortEntry", ISI_FRAME_SOH_REQUEST, {sohEntry(47), kEndFrame}, false, -1, EBADMSG}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// Runs without a server, since a null connection is refused outright. errno is read right after
// isiRequestSoh, before the next call can change it.
TEST(IsiListRequests, NeedAnOpenConnection) {
    EXPECT_EQ(isiRequestSoh(nullptr), nullptr);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(isiRequestCnf(nullptr), nullptr);
    EXPECT_FALSE(isiIacpRecvStreamCnfList(nullptr, nullptr));
    isiFreeEntryArray(nullptr);
}
