// Reading a whole request from the simulated server: every sample exactly once, also across a
// dropped connection (and the request sent again) and alerts during the data.
#include "isi_client_fixture.h"

using nrtssim::SimIsiFault;
using nrtssim::SimIsiOptions;

namespace {

// Streams with and without location codes, 1 to 100 samples per second, 16- and 32-bit
// values, a window that begins between two samples, one that spans a gap of the catalogue and
// one that begins before the stream's data.
const std::vector<Window> kMixed = {
    {"PAR1", "BHZ", "", simTime(100), simTime(130)},
    {"PAR1", "HHZ", "00", simTime(100), simTime(110)},
    {"PAR1", "LHZ", "", simTime(50), simTime(200)},
    {"PAR2", "BHZ", "10", simTime(100.02), simTime(140)},
    {"PAR2", "HNZ", "00", simTime(1245), simTime(1285)},
    {"PAR3", "EHZ", "01", simTime(1795), simTime(1805)},
};

} // namespace

using IsiRead = IsiClientTest;

struct FullReadCase {
    const char* name;
    uint32_t compress;
    bool blankLocation;
};

class IsiFullRead : public IsiRead, public ::testing::WithParamInterface<FullReadCase> {};

TEST_P(IsiFullRead, EverySampleOnceInTheSimulatorsValues) {
    SimIsiOptions options;
    options.blankLocation = GetParam().blankLocation;
    startSim(options);
    IsiConnection* conn = initiate(kMixed, GetParam().compress);
    ASSERT_NE(conn, nullptr);
    SampleTally tally;
    EXPECT_EQ(readAll(conn, &tally), ISI_READ_COMPLETE);
    tally.expectExactlyOnce(kMixed);
    EXPECT_EQ(tally.packets(), sim_->packetsSent());
    EXPECT_EQ(sim_->requests().size(), 1u);
    EXPECT_EQ(sim_->requests()[0].compress, GetParam().compress);
    isiCloseConnection(conn);
}

INSTANTIATE_TEST_SUITE_P(, IsiFullRead,
                         ::testing::Values(FullReadCase{"Idacmp", ISI_COMP_IDA, false},
                                           FullReadCase{"IdacmpBlankLocation", ISI_COMP_IDA, true},
                                           FullReadCase{"BigEndian", ISI_COMP_NONE, false}),
                         [](const ::testing::TestParamInfo<FullReadCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(IsiRead, TwoPacketsThenRequestComplete) {
    SimIsiOptions options;
    options.samplesPerPacket = 20;
    startSim(options);
    IsiConnection* conn = initiate({{"PAR4", "BHZ", "", simTime(10.25), simTime(12.2)}});
    ASSERT_NE(conn, nullptr);
    int status = -1;
    for (int i = 0; i < 2; ++i) {
        IsiGenericTs* ts = isiReadGenericTS(conn, &status);
        ASSERT_NE(ts, nullptr);
        EXPECT_EQ(status, ISI_READ_PACKET);
        EXPECT_EQ(ts->hdr.nsamp, 20u);
        EXPECT_EQ(ts->hdr.nbytes, 80u);
    }
    EXPECT_EQ(isiReadGenericTS(conn, &status), nullptr);
    EXPECT_EQ(status, ISI_READ_COMPLETE);
    EXPECT_EQ(log_.count(": request complete"), 1);
    isiCloseConnection(conn);
}

TEST_F(IsiRead, DroppedConnectionResumesEachStreamAfterItsLastSample) {
    SimIsiOptions options;
    options.faults = {simFault(SimIsiFault::kDropAfter, 7)};
    startSim(options);
    IsiConnection* conn = initiate(kMixed);
    ASSERT_NE(conn, nullptr);
    std::map<std::string, double> resume; // stream -> last tols + interval before the drop
    SampleTally tally;
    int status = -1;
    for (int i = 0; i < 7; ++i) {
        IsiGenericTs* ts = isiReadGenericTS(conn, &status);
        ASSERT_EQ(status, ISI_READ_PACKET);
        tally.add(ts);
        resume[std::string(ts->hdr.name.sta) + "." + ts->hdr.name.chn] =
            ts->hdr.tols.value + isiSampleInterval(&ts->hdr.srate);
    }
    EXPECT_EQ(readAll(conn, &tally), ISI_READ_COMPLETE);
    tally.expectExactlyOnce(kMixed);
    isiCloseConnection(conn);

    const std::vector<nrtssim::SimIsiRequest> requests = sim_->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].policy, 2u);
    EXPECT_FALSE(requests[1].options.has_value());
    size_t k = 0;
    for (const Window& w : kMixed) {
        auto found = resume.find(w.sta + "." + w.chn);
        if (w.chn == "LHZ") { // its one packet ended its window: complete, left out
            ASSERT_NE(found, resume.end());
            continue;
        }
        ASSERT_LT(k, requests[1].twind.size());
        const nrtssim::SimIsiTwind& entry = requests[1].twind[k++];
        EXPECT_EQ(entry.name.sta, w.sta);
        EXPECT_EQ(entry.name.chn, w.chn);
        EXPECT_EQ(entry.beg, found != resume.end() ? found->second : w.beg) << w.chn;
        EXPECT_EQ(entry.end, w.end);
    }
    EXPECT_EQ(k, requests[1].twind.size());
    // The stream without a location code came back with an empty location field and still
    // moved on.
    EXPECT_NE(resume.find("PAR1.BHZ"), resume.end());
    EXPECT_EQ(requests[1].twind[0].name.loc, "  ");
    EXPECT_GE(log_.count("isiReadGenericTS:ReadNextFrame"), 1);
    EXPECT_EQ(log_.count("contacting 127.0.0.1:" + std::to_string(server_->port())), 1);
}

TEST_F(IsiRead, MinimalDelayPolicyResumesAtTheNewestData) {
    SimIsiOptions options;
    options.faults = {simFault(SimIsiFault::kDropAfter, 2)};
    startSim(options);
    const std::vector<Window> windows = {{"PAR1", "BHZ", "", simTime(0), simTime(20)},
                                         {"PAR1", "BHN", "", simTime(0), simTime(20)}};
    IsiConnection* conn = initiate(windows, ISI_COMP_IDA, ISI_POLICY_MIN_DELAY);
    ASSERT_NE(conn, nullptr);
    SampleTally tally;
    EXPECT_EQ(readAll(conn, &tally), ISI_READ_COMPLETE);
    isiCloseConnection(conn);
    const std::vector<nrtssim::SimIsiRequest> requests = sim_->requests();
    ASSERT_EQ(requests.size(), 2u);
    ASSERT_EQ(requests[1].twind.size(), 2u);
    for (const nrtssim::SimIsiTwind& entry : requests[1].twind) {
        EXPECT_EQ(entry.beg, -3.0);
        EXPECT_EQ(entry.end, simTime(20));
    }
    EXPECT_EQ(tally.packets(), 2); // the newest data lies after the window: skipped
}

struct AlertCase {
    const char* name;
    uint32_t code;
    int connections; // 2: a pause and a reconnect for the rest; 1: the read ends with status 1
};

class IsiAlert : public IsiRead, public ::testing::WithParamInterface<AlertCase> {};

TEST_P(IsiAlert, AlertDuringTheData) {
    const AlertCase& c = GetParam();
    SimIsiOptions options;
    options.faults = {simFault(SimIsiFault::kAlertAfter, 3, c.code)};
    startSim(options);
    IsiConnection* conn = initiate(kMixed);
    ASSERT_NE(conn, nullptr);
    SampleTally tally;
    EXPECT_EQ(readAll(conn, &tally), ISI_READ_COMPLETE);
    if (c.connections == 2) {
        tally.expectExactlyOnce(kMixed);
    } else {
        EXPECT_EQ(tally.packets(), 3);
    }
    isiCloseConnection(conn);
    EXPECT_EQ(server_->connections(), c.connections);
    EXPECT_EQ(log_.count(std::string(": ") + iacpAlertString(c.code)), 1);
}

INSTANTIATE_TEST_SUITE_P(, IsiAlert,
                         ::testing::Values(AlertCase{"NormalDisconnectReconnects", 1, 2},
                                           AlertCase{"ServerFaultReconnects", 4, 2},
                                           AlertCase{"RequestCompleteEnds", 2, 1}),
                         [](const ::testing::TestParamInfo<AlertCase>& info) {
                             return std::string(info.param.name);
                         });

struct RefusalCase {
    const char* name;
    SimIsiFault::Kind kind; // kRefuse keeps the link open, kRefuseClose closes it
    uint32_t code;
    bool resend; // refused when the client asks again after a broken link
};

class IsiRefusal : public IsiRead, public ::testing::WithParamInterface<RefusalCase> {};

// A server that answers a request with an alert in place of the acknowledgment refuses it: the
// client closes the link at once (never waiting for the time-out of a server that keeps it
// open), fails with ISI_EREFUSED naming the alert, and asking again asks for the same again.
TEST_P(IsiRefusal, IsAFailedAttemptAfterWhichTheSameIsAskedForAgain) {
    const RefusalCase c = GetParam();
    SimIsiOptions options;
    if (c.resend)
        options.faults.push_back(simFault(SimIsiFault::kDropAfter, 3));
    options.faults.push_back(simFault(c.kind, 0, c.code));
    startSim(options);
    SampleTally tally;
    ISI_DATA_REQUEST* req = buildRequest(kMixed);
    const IsiConnectionParams p = params();
    IsiConnection* conn = isiInitiateDataRequest("127.0.0.1", &p, req);
    const int err = errno;
    isiFreeDataRequest(req);
    if (c.resend) {
        ASSERT_NE(conn, nullptr);
        int status = ISI_READ_PACKET;
        while (status == ISI_READ_PACKET) {
            const IsiGenericTs* ts = isiReadGenericTS(conn, &status);
            if (ts != nullptr)
                tally.add(ts);
        }
        EXPECT_EQ(status, ISI_READ_ERROR);
        EXPECT_EQ(errno, ISI_EREFUSED);
    } else {
        EXPECT_EQ(conn, nullptr);
        EXPECT_EQ(err, ISI_EREFUSED);
    }
    EXPECT_EQ(isiLastRefusal(), c.code);
    if (!c.resend)
        conn = initiate(kMixed);
    ASSERT_NE(conn, nullptr);
    EXPECT_EQ(readAll(conn, &tally), ISI_READ_COMPLETE);
    tally.expectExactlyOnce(kMixed);
    isiCloseConnection(conn);
    EXPECT_EQ(log_.count("request refused: alert " + std::to_string(c.code) + " (" +
                         iacpAlertString(c.code) + ")"),
              1);
    EXPECT_EQ(log_.count("timed out"), 0) << "the refused link was waited on";
    const std::vector<nrtssim::SimIsiRequest> requests = sim_->requests();
    ASSERT_EQ(requests.size(), options.faults.size() + 1);
    const nrtssim::SimIsiRequest& refused = requests[requests.size() - 2];
    const nrtssim::SimIsiRequest& again = requests.back();
    ASSERT_EQ(again.twind.size(), refused.twind.size());
    for (size_t i = 0; i < again.twind.size(); ++i) {
        EXPECT_EQ(again.twind[i].name.chn, refused.twind[i].name.chn);
        EXPECT_EQ(again.twind[i].beg, refused.twind[i].beg);
        EXPECT_EQ(again.twind[i].end, refused.twind[i].end);
    }
}

INSTANTIATE_TEST_SUITE_P(
    , IsiRefusal,
    ::testing::Values(RefusalCase{"ServerFault", SimIsiFault::kRefuse, 4, false},
                      RefusalCase{"AccessDeniedAndClosed", SimIsiFault::kRefuseClose, 7, false},
                      RefusalCase{"RequestDenied", SimIsiFault::kRefuse, 8, false},
                      RefusalCase{"ResendDenied", SimIsiFault::kRefuse, 8, true},
                      RefusalCase{"ResendFaultedAndClosed", SimIsiFault::kRefuseClose, 4, true}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });
