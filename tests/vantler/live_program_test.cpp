// The real `vantler --live` against the simulated server in live mode (its clock at 60 times
// real speed), shown offscreen: it lists the server's streams, asks for the one selected for
// ever, from as far back as the window keeps, takes packets as the server records them, and on
// SIGTERM closes its window and ends with status 0.
#include "tests/support/SimulatedServer.h"
#include "util/util.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

constexpr int kHangGuardMs = 60000;

// Waits (at most kHangGuardMs, a guard against a hang) until done() holds or vantler ended.
bool waitFor(QProcess& vantler, const std::function<bool()>& done) {
    QElapsedTimer guard;
    guard.start();
    while (!done() && vantler.state() == QProcess::Running && guard.elapsed() < kHangGuardMs)
        vantler.waitForFinished(20);
    return done();
}

TEST(LiveProgram, FollowsTheSelectedStreamAndEndsCleanlyOnSigterm) {
    nrtssim::SimIsiOptions options;
    options.live = std::make_shared<nrtssim::SimLive>(std::llround(utilCurrentTime() * 1e6), 60.0,
                                                      3600LL * 1000000);
    options.samplesPerPacket = 100;
    options.idleHeartbeatMs = 100;
    testsupport::SimulatedServer sim;
    sim.startIsi(options);
    QProcess vantler;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    vantler.setProcessEnvironment(env);
    vantler.start(QStringLiteral(VANTLER_BINARY),
                  {"--live", QStringLiteral("127.0.0.1:%1").arg(sim.port()), "PAR1.BHZ"});
    ASSERT_TRUE(vantler.waitForStarted());

    const auto dataRequests = [&] {
        std::vector<nrtssim::SimIsiRequest> data;
        for (const nrtssim::SimIsiRequest& r : sim.isi()->requests()) {
            if (r.kind == nrtssim::SimIsiRequest::kData)
                data.push_back(r);
        }
        return data;
    };
    ASSERT_TRUE(waitFor(vantler, [&] { return !dataRequests().empty(); }))
        << vantler.readAllStandardError().toStdString();
    const nrtssim::SimIsiRequest request = dataRequests().front();
    ASSERT_EQ(request.twind.size(), 1u);
    EXPECT_EQ(request.twind[0].name.sta, "PAR1");
    EXPECT_EQ(request.twind[0].name.chn, "BHZ");
    EXPECT_EQ(request.twind[0].end, -4.0); // for ever
    EXPECT_GT(request.twind[0].beg, 0.0);  // a day back, clipped to the loop
    // The loop's hour of PAR1.BHZ (40 sps), then the newest packets as they are recorded.
    const int backfill = 3600 * 40 / options.samplesPerPacket;
    EXPECT_TRUE(waitFor(vantler, [&] { return sim.isi()->packetsSent() > backfill + 20; }));

    vantler.terminate();
    ASSERT_TRUE(vantler.waitForFinished(kHangGuardMs));
    EXPECT_EQ(vantler.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(vantler.exitCode(), 0) << vantler.readAllStandardError().toStdString();
    EXPECT_EQ(dataRequests().size(), 1u); // no reconnection on the way
}

} // namespace
