// Sending a data request over loopback: the frames on the wire and the acknowledgment cases.
#include "isi_client_fixture.h"

#include <cstring>

using nrtssim::Bytes;
using nrtssim::OutFrame;
using nrtssim::Script;

namespace {

OutFrame frameOf(uint32_t type, Bytes payload) {
    OutFrame frame;
    frame.type = type;
    frame.payload = std::move(payload);
    return frame;
}

// Uses the simulated server's payload code, whereas twindBytes spells out the expected client
// bytes by hand, so the check of the request does not depend on that code.
OutFrame twindFrame(const char* sta, const char* chn, const char* loc, double beg, double end) {
    return frameOf(ISI_FRAME_TWIND, nrtssim::simIsiTwindPayload({{sta, chn, loc}, beg, end}));
}

// Splits the double's bit pattern into two 32-bit words, high word first: 1.0 becomes 0x3FF00000,
// 0x00000000. memcpy reads the bits without breaking the aliasing rules.
Bytes realBytes(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return words({static_cast<uint32_t>(bits >> 32), static_cast<uint32_t>(bits)});
}

// The 28 bytes of a time-window entry as the client must send it.
Bytes twindBytes(const std::string& name12, double beg, double end) {
    // name12 is copied unpadded, so it must have exactly 12 characters: 12 + 8 + 8 = 28.
    Bytes out(name12.begin(), name12.end());
    for (double t : {beg, end}) {
        Bytes real = realBytes(t);
        out.insert(out.end(), real.begin(), real.end());
    }
    return out;
}

// A time-window frame of which only the first 20 bytes are sent.
OutFrame cutShort() {
    OutFrame frame = twindFrame("KIV", "BHN", "", 1, 2);
    frame.cutAfter = 20;
    return frame;
}

} // namespace

class IsiAcknowledgment : public IsiClientTest {
protected:
    // Opens a connection to a server that reads the request and answers with `answer`.
    IsiConnection* connectTo(const std::vector<OutFrame>& answer) {
        Script script;
        // The server answers only after it has read the request's end frame, so the acknowledgment
        // cannot overtake the request.
        script.handshake(fastReply()).readUntil(IACP_TYPE_END);
        for (const OutFrame& frame : answer)
            script.send(frame);
        serve({script});
        IsiConnectionParams p = params();
        return isiOpenConnection("127.0.0.1", &p);
    }
};

// The options frame, type 1015, is sent only when options is not zero, and then between 1005 and
// 1006. A frame of type 0 ends the request in both cases.
TEST_F(IsiAcknowledgment, RequestFramesOnTheWire) {
    struct {
        uint32_t options;
        std::vector<uint32_t> types;
    } cases[] = {{0, {1004, 1005, 1006, 1007, 1007, 0}},
                 {5, {1004, 1005, 1015, 1006, 1007, 1007, 0}}};
    const double t1 = simTime(10), t2 = simTime(20.5);
    for (const auto& c : cases) {
        // A fresh record for each pass keeps the frames of the first connection out of the second
        // pass's checks.
        record_ = std::make_shared<nrtssim::SessionRecord>();
        IsiConnection* conn = connectTo({nrtssim::u32Frame(IACP_TYPE_END, 0)});
        ASSERT_NE(conn, nullptr);
        ISI_DATA_REQUEST* req = isiAllocSimpleDataRequest(t1, t2, "KIV.BHZ.00+ABCDEFG.LHZ");
        isiSetCompress(req, ISI_COMP_IDA);
        req->options = c.options;
        int status = -1;
        EXPECT_TRUE(isiSendDataRequest(conn, req, &status));
        EXPECT_EQ(status, 0);
        isiCloseConnection(conn);
        isiFreeDataRequest(req);
        nrtssim::ConnectionLog sent = served(1, 0);
        server_->stop();
        // sent.frames[0] belongs to the handshake, so the request's frames are counted from index
        // 1.
        ASSERT_EQ(sent.frames.size(), c.types.size() + 1); // after the handshake
        std::vector<uint32_t> types;
        for (size_t i = 1; i < sent.frames.size(); ++i)
            types.push_back(sent.frames[i].type);
        EXPECT_EQ(types, c.types);
        // An options frame moves the later ones by one: the windows are frames 4 and 5 without it,
        // 5 and 6 with it.
        const size_t at = c.options != 0 ? 1 : 0;
        EXPECT_EQ(sent.frames[1].payload, words({1}));
        EXPECT_EQ(sent.frames[2].payload, words({2}));
        if (c.options != 0) {
            EXPECT_EQ(sent.frames[3].payload, words({5}));
        }
        EXPECT_EQ(sent.frames[3 + at].payload, words({2}));
        // The station is padded with NULs to 7 characters, then come 3 of channel and 2 of
        // location. The explicit length 12 is needed because a string built from the literal alone
        // would end at the first NUL.
        EXPECT_EQ(sent.frames[4 + at].payload,
                  twindBytes(std::string("KIV\0\0\0\0BHZ00", 12), t1, t2));
        // A seven-letter station fills its field, and a selector without a location is sent with
        // two blanks.
        EXPECT_EQ(sent.frames[5 + at].payload, twindBytes(std::string("ABCDEFGLHZ  ", 12), t1, t2));
        EXPECT_EQ(sent.frames.back().payload, words({0}));
    }
}

// The 31 bytes of the sequence-number entry of these tests and the 12 of its stream name.
const Bytes kSeqnoEntryBytes = {'k',  'i', 'v', 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                                0,    0,   0,   0, 0, 0, 0, 0,    0,    0,    0x12,
                                0xAB, 0,   0,   0, 1, 0, 0, 0,    2};
const Bytes kSeqnoNameBytes = {'K', 'I', 'V', 0, 0, 0, 0, 'B', 'H', 'Z', '0', '0'};

TEST_F(IsiAcknowledgment, SequenceNumberRequestOnTheWireAndBack) {
    // With no entry, the stream names still go: the entry frames are one thing, the names another.
    for (uint32_t nreq : {1u, 0u}) {
        record_ = std::make_shared<nrtssim::SessionRecord>();
        // The answer is the same on both passes and includes an entry, so even the request sent
        // without entries leaves the connection with an nreq of 1.
        IsiConnection* conn = connectTo({frameOf(ISI_FRAME_SEQNO, kSeqnoEntryBytes),
                                         frameOf(ISI_FRAME_SEQNO_STREAM, kSeqnoNameBytes),
                                         nrtssim::u32Frame(IACP_TYPE_END, 0)});
        ASSERT_NE(conn, nullptr);
        ISI_DATA_REQUEST req;
        isiInitDataRequest(&req);
        req.type = ISI_REQUEST_TYPE_SEQNO;
        if (nreq > 0) {
            req.nreq = nreq;
            // Value-initialised, so the site bytes after "kiv" are zero, as kSeqnoEntryBytes
            // expects. An entry is 7 bytes of site, then a 4-byte signature and an 8-byte counter
            // for each end: 7 + 12 + 12 = 31.
            req.seqno = new IsiSeqnoEntry[nreq]();
            std::strcpy(req.seqno[0].site, "kiv");
            // Goes out as the signature 0xFFFFFFFF and is logged as text instead of numbers.
            req.seqno[0].beg = {ISI_SEQNO_SIG_OLDEST, 0};
            // The 64-bit counter appears as two 32-bit halves, high half first, both on the wire
            // and in the log.
            req.seqno[0].end = {0x12AB, 0x0000000100000002ull};
        }
        IsiStreamName name{};
        isiMakeStreamName("KIV", "BHZ", "00", &name);
        ASSERT_TRUE(listAppend(&req.slist, &name, sizeof(name)));
        int status = -1;
        EXPECT_TRUE(isiSendDataRequest(conn, &req, &status));
        EXPECT_EQ(status, 0);
        EXPECT_EQ(log_.count("   1: kiv [    beg of disk loop    ] 000012ab 00000001 00000002"),
                  nreq > 0 ? 1 : 0);

        // The echo becomes the connection's request.
        EXPECT_EQ(conn->request.type, ISI_REQUEST_TYPE_SEQNO);
        ASSERT_EQ(conn->request.nreq, 1u);
        EXPECT_STREQ(conn->request.seqno[0].site, "kiv");
        EXPECT_EQ(conn->request.seqno[0].end.counter, 0x0000000100000002ull);
        EXPECT_EQ(conn->request.seqno[0].status, ISI_ENTRY_INCOMPLETE);
        ASSERT_EQ(conn->request.slist.count, 1u);
        const auto* echoed =
            static_cast<const IsiStreamName*>(listFirst(&conn->request.slist)->data);
        EXPECT_TRUE(isiStreamNameMatch(echoed, &name));
        // req is a local variable, so its contents are cleared here, where other tests free a
        // request they got from an allocating call.
        isiClearDataRequest(&req);
        isiCloseConnection(conn);

        nrtssim::ConnectionLog sent = served(1, 0);
        server_->stop();
        std::vector<uint32_t> types;
        for (size_t i = 1; i < sent.frames.size(); ++i)
            types.push_back(sent.frames[i].type);
        std::vector<uint32_t> expected = {1004, 1005, 1006, 1016, 0};
        // Type 1014 goes between 1006 and the stream name frame 1016. That is index 3 of this list
        // but frame 4 on the wire, since the handshake frame comes first.
        if (nreq > 0)
            expected.insert(expected.begin() + 3, 1014);
        ASSERT_EQ(types, expected) << nreq;
        if (nreq > 0) {
            EXPECT_EQ(sent.frames[4].payload, kSeqnoEntryBytes);
        }
        // The name frame is the last but one, just before the end frame, whether or not an entry
        // was sent.
        EXPECT_EQ(sent.frames[sent.frames.size() - 2].payload, kSeqnoNameBytes);
        // The second pass expects no entry line in the log, so the line from the first pass must
        // be gone.
        log_.clear();
    }
}

// type and nreq are compared only when ok is true; the failing cases carry 0 there.
struct AckCase {
    const char* name;
    std::vector<OutFrame> answer;
    bool ok;
    int status;
    int32_t type; // request type after the acknowledgment
    uint32_t nreq;
    const char* message; // a log message that must appear, or null
};

// Adds the parameter through WithParamInterface, because TestWithParam would bring in a second
// testing::Test base beside the fixture's own.
class IsiAcknowledgmentCases : public IsiAcknowledgment,
                               public ::testing::WithParamInterface<AckCase> {};

TEST_P(IsiAcknowledgmentCases, Acknowledgment) {
    const AckCase& c = GetParam();
    shortenTimeOut(); // a frame cut short ends in a time-out
    IsiConnection* conn = connectTo(c.answer);
    ASSERT_NE(conn, nullptr);
    ISI_DATA_REQUEST* req = isiAllocSimpleDataRequest(simTime(0), simTime(1), "KIV.BHZ");
    int status = -1;
    EXPECT_EQ(isiSendDataRequest(conn, req, &status), c.ok);
    EXPECT_EQ(status, c.status);
    if (c.ok) {
        EXPECT_EQ(conn->request.type, c.type);
        ASSERT_EQ(conn->request.nreq, c.nreq);
        for (uint32_t i = 0; i < c.nreq; ++i)
            EXPECT_EQ(conn->request.twind[i].status, ISI_ENTRY_INCOMPLETE);
    }
    if (c.message != nullptr) {
        EXPECT_EQ(log_.count(c.message), 1) << c.message;
    }
    isiFreeDataRequest(req);
    isiCloseConnection(conn);
}

const OutFrame kEnd = nrtssim::u32Frame(IACP_TYPE_END, 0);

// An alert ends the acknowledgment as a success with its own code, 8 here, and the entry received
// before it is kept. Unexpected, mixed or short frames fail with 10: 27 bytes is one less than a
// window entry, 3 one less than a 32-bit field. These cases also send an end frame, so a missing
// end is not what stops them. A frame that stops midway fails with 3.
INSTANTIATE_TEST_SUITE_P(
    , IsiAcknowledgmentCases,
    ::testing::Values(
        AckCase{"EndOnly", {kEnd}, true, 0, ISI_REQUEST_TYPE_UNDEF, 0, nullptr},
        AckCase{"HeartbeatBetweenEntries",
                {twindFrame("KIV", "BHZ", "", 1, 2), nrtssim::heartbeatFrame(),
                 twindFrame("KIV", "BHN", "", 1, 2), kEnd},
                true,
                0,
                ISI_REQUEST_TYPE_TWIND,
                2,
                nullptr},
        AckCase{"AlertEndsItWithItsCode",
                {twindFrame("KIV", "BHZ", "", 1, 2), nrtssim::alertFrame(8)},
                true,
                8,
                ISI_REQUEST_TYPE_TWIND,
                1,
                nullptr},
        AckCase{"UnusedFrameType",
                {frameOf(1008, words({0})), kEnd},
                false,
                10,
                0,
                0,
                "isiSendDataRequest:ReceiveDataRequestAcknowledgment: unexpected type 1008 frame "
                "received"},
        AckCase{"MixedEntryKinds",
                {twindFrame("KIV", "BHZ", "", 1, 2), frameOf(ISI_FRAME_SEQNO, Bytes(31, 0)), kEnd},
                false,
                10,
                0,
                0,
                nullptr},
        AckCase{"ShortEntry",
                {frameOf(ISI_FRAME_TWIND, Bytes(27, 0)), kEnd},
                false,
                10,
                0,
                0,
                "short type 1007 frame received (27 bytes)"},
        AckCase{
            "ShortField", {frameOf(ISI_FRAME_POLICY, Bytes(3, 0)), kEnd}, false, 10, 0, 0, nullptr},
        AckCase{"FrameCutShort",
                {twindFrame("KIV", "BHZ", "", 1, 2), cutShort()},
                false,
                3,
                0,
                0,
                "ReceiveDataRequestAcknowledgment failed"}),
    [](const ::testing::TestParamInfo<AckCase>& info) { return std::string(info.param.name); });

TEST_F(IsiAcknowledgment, AcknowledgedSettingsReplaceTheRequestedOnes) {
    // The acknowledged window, 1 to 2, is narrower than the requested 0 to 5, so the checks can
    // tell whose values the connection holds.
    IsiConnection* conn =
        connectTo({nrtssim::u32Frame(ISI_FRAME_FORMAT, 1), nrtssim::u32Frame(ISI_FRAME_COMPRESS, 2),
                   nrtssim::u32Frame(ISI_FRAME_POLICY, 3), nrtssim::u32Frame(ISI_FRAME_OPTIONS, 9),
                   twindFrame("KIV", "BHZ", "00", simTime(1), simTime(2)), kEnd});
    ASSERT_NE(conn, nullptr);
    ISI_DATA_REQUEST* req = isiAllocSimpleDataRequest(simTime(0), simTime(5), "KIV.BHZ.00");
    int status = -1;
    ASSERT_TRUE(isiSendDataRequest(conn, req, &status));
    EXPECT_EQ(conn->request.compress, 2u);
    EXPECT_EQ(conn->request.policy, 3u);
    EXPECT_EQ(conn->request.options, 9u);
    ASSERT_EQ(conn->request.nreq, 1u);
    EXPECT_EQ(conn->request.twind[0].beg, simTime(1));
    EXPECT_EQ(log_.count("*** beg ISI_DATA_REQUEST ***"), 1); // the printout of the send
    isiFreeDataRequest(req);
    isiCloseConnection(conn);
}

// The first call has no status pointer and must still fail with EINVAL; when a pointer is given,
// status becomes 99.
TEST(IsiSendDataRequest, InvalidArguments) {
    ISI_DATA_REQUEST* req = isiAllocDefaultRequest();
    int status = -1;
    EXPECT_FALSE(isiSendDataRequest(nullptr, req, nullptr));
    EXPECT_EQ(errno, EINVAL);
    EXPECT_FALSE(isiSendDataRequest(nullptr, req, &status));
    EXPECT_EQ(status, 99);
    isiFreeDataRequest(req);
}
