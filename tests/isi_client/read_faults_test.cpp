// Reading through the server's odd behaviour: compressed hand-out, junk frames, holes, stalls,
// an unreachable server, cancellation, forever windows and packets nobody asked for.
#include "isi_client_fixture.h"

#include "tests/support/SleepRecorder.h"
#include "tools/nrtssim/IdaCompress.h"

#include <atomic>

using nrtssim::SimIsiFault;
using nrtssim::SimIsiOptions;

namespace {

const std::vector<Window> kTwoLonger = {{"PAR1", "BHZ", "", simTime(300), simTime(320)},
                                        {"PAR2", "BHZ", "00", simTime(300), simTime(330)}};

} // namespace

class IsiReadFaults : public IsiClientTest {
protected:
    // Reads a whole request of kTwoLonger under the options and expects every sample once.
    void expectCompleteRead(SimIsiOptions options, int connections) {
        startSim(std::move(options));
        IsiConnection* conn = initiate(kTwoLonger);
        ASSERT_NE(conn, nullptr);
        SampleTally tally;
        EXPECT_EQ(readAll(conn, &tally), ISI_READ_COMPLETE);
        tally.expectExactlyOnce(kTwoLonger, holes_);
        isiCloseConnection(conn);
        EXPECT_EQ(server_->connections(), connections);
    }
    // This is only the expectation: a test also has to put the holes into the options for the
    // server to leave them out.
    std::vector<nrtssim::SimIsiHole> holes_; // left out by the server: expected missing
};

TEST_F(IsiReadFaults, WithoutDecompressPacketsComeAsReceived) {
    startSim();
    IsiConnectionParams p = params();
    p.decompress = 0;
    IsiConnection* conn = initiate({kTwoLonger[0]}, p);
    ASSERT_NE(conn, nullptr);
    int status = -1;
    IsiGenericTs* ts = isiReadGenericTS(conn, &status);
    ASSERT_EQ(status, ISI_READ_PACKET);
    // With decompress off, the packet returned is a member of conn itself, so its data has to be
    // compared before the connection is closed.
    EXPECT_EQ(ts, &conn->ts);
    EXPECT_EQ(ts->hdr.desc.comp, ISI_COMP_IDA);
    std::vector<int32_t> values;
    const nrtssim::SimChannel* bhz = nrtssim::simFindChannel("PAR1", "BHZ", "");
    const int64_t first = firstIndexAt(*bhz, kTwoLonger[0].beg);
    for (uint32_t i = 0; i < ts->hdr.nsamp; ++i)
        values.push_back(nrtssim::simSampleValue("PAR1", "BHZ", "", first + i));
    const std::vector<uint8_t> compressed = nrtssim::idaCompress32(values.data(), values.size());
    ASSERT_EQ(ts->hdr.nbytes, compressed.size());
    EXPECT_EQ(std::vector<uint8_t>(ts->data, ts->data + ts->hdr.nbytes), compressed);
    isiCloseConnection(conn);
}

TEST_F(IsiReadFaults, JunkFramesHeartbeatsAndUnrequestedStreamsAreSkipped) {
    SimIsiOptions options;
    options.junkEvery = 2;
    options.heartbeatEvery = 3;
    expectCompleteRead(options, 1);
    // A junk packet handed to the caller would already fail the tally; the log counts show that
    // each kind of frame really came by and was passed over.
    EXPECT_GE(log_.count("heartbeat"), 1);
    for (const char* type : {"1003", "1008", "1010", "1013", "999"})
        EXPECT_GE(log_.count(std::string("frame type ") + type + " ignored"), 1) << type;
    EXPECT_GE(log_.count("packet STRAY.BHZ. ignored (stream not requested)"), 1);
}

TEST_F(IsiReadFaults, AHoleInAStreamIsLeftOut) {
    SimIsiOptions options;
    const nrtssim::SimChannel* bhz = nrtssim::simFindChannel("PAR1", "BHZ", "");
    // The hole starts five seconds into the window and is 123 samples long. One connection is
    // enough, so the client does not take the jump in time for lost data and ask again.
    holes_ = {{{"PAR1", "BHZ", ""}, firstIndexAt(*bhz, simTime(305)), 123}};
    options.holes = holes_;
    expectCompleteRead(options, 1);
}

TEST_F(IsiReadFaults, AStalledServerTimesOutAndIsAskedForTheRest) {
    shortenTimeOut();
    SimIsiOptions options;
    // After four packets the server goes silent, so it is the client's time-out that ends the
    // wait; the second connection then brings the samples after those delivered.
    options.faults = {simFault(SimIsiFault::kStallAfter, 4)};
    expectCompleteRead(options, 2);
}

TEST_F(IsiReadFaults, AllDeliveredBeforeTheLinkBrokeEndsWithoutReconnecting) {
    SimIsiOptions options;
    // The server ends with alert 4 once the data is out. No window is left open by then, so the
    // client reports completion instead of reconnecting; "contacting" is logged for a reconnect,
    // not for the first connection.
    options.faults = {simFault(SimIsiFault::kEndAlert, 0, 4)};
    expectCompleteRead(options, 1);
    EXPECT_EQ(log_.count("isiReadGenericTS: every requested window delivered"), 1);
    EXPECT_EQ(log_.count("contacting"), 0);
}

TEST_F(IsiReadFaults, UnreachableServerGivesStatusTwoAndALaterReadReconnects) {
    SimIsiOptions options;
    options.faults = {simFault(SimIsiFault::kDropAfter, 3)};
    startSim(options);
    IsiConnectionParams p = params();
    // With no retries, a refused reconnect ends the read with ISI_READ_ERROR instead of waiting
    // for the server to return.
    p.attributes.retry = 0;
    IsiConnection* conn = initiate(kTwoLonger, p);
    ASSERT_NE(conn, nullptr);
    SampleTally tally;
    int status = -1;
    for (int i = 0; i < 3; ++i) {
        tally.add(isiReadGenericTS(conn, &status));
        ASSERT_EQ(status, ISI_READ_PACKET);
    }
    // The port is noted before stop, because conn will contact the same one again and the new
    // server must listen there.
    const int port = server_->port();
    server_->stop();
    EXPECT_EQ(isiReadGenericTS(conn, &status), nullptr);
    EXPECT_EQ(status, ISI_READ_ERROR);
    // Only the link is gone: conn keeps its request, so the next read opens a new connection and
    // asks for the rest.
    EXPECT_EQ(conn->iacp, nullptr);
    server_ = std::make_unique<nrtssim::SimServer>(sim_->handler(), port, 20000);
    ASSERT_TRUE(server_->start());
    EXPECT_EQ(readAll(conn, &tally), ISI_READ_COMPLETE);
    tally.expectExactlyOnce(kTwoLonger);
    isiCloseConnection(conn);
}

struct CancelCase {
    const char* name;
    bool serverGone; // true: the IACP retry delay is waiting; false: the reconnect pause
};

class IsiCancel : public IsiReadFaults, public ::testing::WithParamInterface<CancelCase> {};

// In both cases the first read returns a packet, and the second meets the alert and starts the
// 60000 ms pause. With the server up, the stop falls in that pause and nothing is contacted. With
// the server gone, the pause runs its course, one contact is refused, and the stop falls in the
// 90000 ms retry delay.
TEST_P(IsiCancel, StopFlagRaisedDuringTheWaitEndsTheRead) {
    SimIsiOptions options;
    options.faults = {simFault(SimIsiFault::kAlertAfter, 1, 1)};
    startSim(options);
    std::atomic<int> stop{0};
    testsupport::SleepRecorder pause;
    testsupport::SleepRecorder retry;
    (GetParam().serverGone ? retry : pause).stopDuring(1, &stop);
    IsiConnectionParams p = params();
    // The recorders stand in for the real sleeps, so these waits do not hold up the test; the two
    // values differ so that the expectations can tell them apart.
    p.pauseMsec = 60000;
    p.sleeper = pause.hook();
    p.attributes.retryDelay = 90000;
    p.attributes.sleeper = retry.hook();
    p.cancel = &stop;
    IsiConnection* conn = initiate(kTwoLonger, p);
    ASSERT_NE(conn, nullptr);
    int status = -1;
    ASSERT_NE(isiReadGenericTS(conn, &status), nullptr);
    if (GetParam().serverGone)
        server_->stop();
    EXPECT_EQ(isiReadGenericTS(conn, &status), nullptr);
    EXPECT_EQ(errno, ECANCELED);
    EXPECT_EQ(status, ISI_READ_ERROR);
    // The alert is followed by the pause; a reconnect to the server that has gone, by the
    // retry delay; the stop ends the wait it falls in, and nothing is tried after it.
    EXPECT_EQ(pause.delays(), std::vector<unsigned long>{60000});
    EXPECT_EQ(retry.delays(), GetParam().serverGone ? std::vector<unsigned long>{90000}
                                                    : std::vector<unsigned long>{});
    EXPECT_EQ(log_.count("iacpConnect: delay 90000 msec"), GetParam().serverGone ? 1 : 0);
    EXPECT_EQ(log_.count("contacting"), GetParam().serverGone ? 1 : 0);
    EXPECT_EQ(log_.count("iacpConnect: connect: Connection refused"),
              GetParam().serverGone ? 1 : 0);
    isiCloseConnection(conn);
}

// A stop raised while the client waits for the next frame ends the read at once, and quietly:
// it was asked for, so no line at the INFO level tells of it as a failure.
TEST_F(IsiReadFaults, StopWhileWaitingForAFrameEndsTheReadQuietly) {
    SimIsiOptions options;
    // One packet, then silence: without the flag the second read would sit waiting for a frame.
    options.faults = {simFault(SimIsiFault::kStallAfter, 1)};
    startSim(options);
    std::atomic<int> stop{0};
    // A capture of its own at LOG_INFO replaces the one from params, so that more detailed lines
    // do not enter the count.
    LogCapture info(LOG_INFO);
    IsiConnectionParams p = params();
    p.logger = info.handle();
    p.cancel = &stop;
    IsiConnection* conn = initiate(kTwoLonger, p);
    ASSERT_NE(conn, nullptr);
    int status = -1;
    ASSERT_NE(isiReadGenericTS(conn, &status), nullptr);
    stop = 1;
    EXPECT_EQ(isiReadGenericTS(conn, &status), nullptr);
    EXPECT_EQ(errno, ECANCELED);
    EXPECT_EQ(status, ISI_READ_ERROR);
    EXPECT_EQ(info.count("Operation canceled"), 0) << testing::PrintToString(info.messages());
    isiCloseConnection(conn);
}

INSTANTIATE_TEST_SUITE_P(, IsiCancel,
                         ::testing::Values(CancelCase{"ReconnectPause", false},
                                           CancelCase{"RefusedConnectionRetry", true}),
                         [](const ::testing::TestParamInfo<CancelCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(IsiReadFaults, AForeverWindowNeverCompletes) {
    SimIsiOptions options;
    options.faults = {simFault(SimIsiFault::kDropAfter, 1)};
    options.samplesPerPacket = 100;
    options.idleHeartbeatMs = 20;
    startSim(options);
    const nrtssim::SimChannel* bhz = nrtssim::simFindChannel("PAR4", "BHZ", "");
    const double last = bhz->time(bhz->count - 1);
    // Samples are 0.05 s apart, so 9.975 s before the last one is 199.5 intervals back, halfway
    // between two samples, where rounding cannot shift the start. The first sample wanted is the
    // 199th before the last, which leaves 200 samples: two packets of 100.
    IsiConnection* conn = initiate({{"PAR4", "BHZ", "", last - 9.975, ISI_TIME_FOREVER}});
    ASSERT_NE(conn, nullptr);
    int status = -1;
    IsiGenericTs* ts = isiReadGenericTS(conn, &status);
    ASSERT_EQ(status, ISI_READ_PACKET);
    // The first packet ends 100 samples before the last one, so the second request should begin
    // one interval later, 4.95 s before the end of the data.
    const double resume = ts->hdr.tols.value + 0.05;
    ts = isiReadGenericTS(conn, &status); // after the drop, the rest up to the end of the data
    ASSERT_EQ(status, ISI_READ_PACKET);
    EXPECT_EQ(ts->hdr.tols.value, last);
    ASSERT_EQ(conn->request.nreq, 1u);
    EXPECT_EQ(conn->request.twind[0].status, ISI_ENTRY_INCOMPLETE);
    // The begin of the window has moved on to the next sample wanted, here one past the end of the
    // data; the open end keeps the entry incomplete.
    EXPECT_EQ(conn->request.twind[0].beg, last + 0.05);
    const std::vector<nrtssim::SimIsiRequest> requests = sim_->requests();
    ASSERT_EQ(requests.size(), 2u);
    ASSERT_EQ(requests[1].twind.size(), 1u);
    EXPECT_EQ(requests[1].twind[0].beg, resume);
    EXPECT_EQ(requests[1].twind[0].end, ISI_TIME_FOREVER);
    isiCloseConnection(conn);
}

TEST_F(IsiReadFaults, PacketsAlreadyDeliveredOrOutsideTheWindowAreSkipped) {
    const nrtssim::SimStation& par1 = *nrtssim::simFindStation("PAR1");
    const nrtssim::SimChannel& bhz = *nrtssim::simFindChannel("PAR1", "BHZ", "");
    auto packet = [&](int64_t first, int n) {
        nrtssim::OutFrame frame;
        frame.type = ISI_FRAME_GENERIC_TS;
        frame.payload = nrtssim::simIsiPacket(par1, bhz, first, n, ISI_COMP_IDA, false);
        return frame;
    };
    // Both ends belong to the window: indices 1000 to 1099, 100 samples.
    const Window window = {"PAR1", "BHZ", "", bhz.time(1000), bhz.time(1099)};
    nrtssim::OutFrame entry;
    entry.type = ISI_FRAME_TWIND;
    entry.payload = nrtssim::simIsiTwindPayload({{"PAR1", "BHZ", ""}, window.beg, window.end});
    serve({nrtssim::Script()
               .handshake(fastReply())
               .readUntil(IACP_TYPE_END)
               .send(entry)
               .send(nrtssim::u32Frame(IACP_TYPE_END, 0))
               .send(packet(900, 50))  // before the window
               .send(packet(1000, 50)) // wanted
               .send(packet(1000, 50)) // the same again
               .send(packet(1040, 60)) // overlaps what was delivered: handed out whole
               .send(packet(1100, 50)) // after the window
               .send(nrtssim::alertFrame(IACP_ALERT_REQUEST_COMPLETE))});
    IsiConnection* conn = initiate({window});
    ASSERT_NE(conn, nullptr);
    int status = -1;
    // Start times are collected instead of a tally, which would report samples 1040 to 1049 as
    // repeated: they arrive in both packets handed out.
    std::vector<double> tofs;
    for (IsiGenericTs* ts = isiReadGenericTS(conn, &status); ts != nullptr;
         ts = isiReadGenericTS(conn, &status))
        tofs.push_back(ts->hdr.tofs.value);
    EXPECT_EQ(status, ISI_READ_COMPLETE);
    EXPECT_EQ(tofs, (std::vector<double>{bhz.time(1000), bhz.time(1040)}));
    // Passed over are the packet from 900, the second from 1000 and the one from 1100; the one
    // from 1040 brings 1050 to 1099 and so completes the window.
    EXPECT_EQ(log_.count("ignored (outside the window still wanted)"), 3);
    EXPECT_EQ(conn->request.twind[0].status, ISI_ENTRY_COMPLETE);
    isiCloseConnection(conn);
}
