// parvane-cli follow against the simulated server in live mode (its clock at 120 times real
// speed): the archive holds exactly the simulator's values from the start asked for, once each,
// and a run killed with SIGKILL and started again goes on with nothing missing or doubled.
#include "output/SdsArchive.h"
#include "tests/output/MiniSeedTestSupport.h"
#include "tests/support/SimulatedServer.h"
#include "tools/nrtssim/SimCatalogue.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {

constexpr int64_t kStartUs = 1767247200LL * 1000000LL; // 2026-01-01 06:00:00 UTC
constexpr int kHangGuardMs = 60000;

struct Channel {
    const char* sta;
    const char* chn;
    const char* loc;
};
const Channel kChannels[] = {{"PAR1", "BHZ", ""}, {"PAR2", "BHZ", "10"}};

class CliFollow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        nrtssim::SimIsiOptions options;
        options.live = live_;
        options.samplesPerPacket = 100;
        sim_.startIsi(options);
    }

    void start(QProcess* process, const QStringList& extra) {
        process->setWorkingDirectory(dir_.path());
        process->start(QStringLiteral(PARVANE_CLI),
                       QStringList{"follow", "--host",
                                   QStringLiteral("127.0.0.1:%1").arg(sim_.port()), "--channel",
                                   "PAR1.BHZ,PAR2.BHZ.10", "--archive", archive(), "--flush",
                                   "0.2"} +
                           extra);
        ASSERT_TRUE(process->waitForStarted());
    }

    QString archive() const { return dir_.filePath("sds"); }

    QString dayFile(const Channel& c) const {
        return sdsDayFilePath(archive(), {"XX", c.sta, c.loc, c.chn}, sdsDay(kStartUs));
    }

    // Samples the archive holds of a channel.
    size_t held(const Channel& c) const {
        size_t n = 0;
        if (!QFile::exists(dayFile(c)))
            return n;
        for (const ReadSegment& s : readBackSegments(dayFile(c)))
            n += s.samples.size();
        return n;
    }

    // Waits until the archive holds at least n more samples of every channel than it did while
    // `process` runs. Fails, saying why, as soon as the process has ended, or when the archive
    // has not grown enough within the hang guard; the caller's ASSERT then ends the test.
    ::testing::AssertionResult waitForMore(QProcess* process, size_t n) {
        std::vector<size_t> before;
        for (const Channel& c : kChannels)
            before.push_back(held(c));
        QElapsedTimer guard;
        guard.start();
        for (;;) {
            bool enough = true;
            for (size_t k = 0; k < before.size(); ++k)
                enough = enough && held(kChannels[k]) >= before[k] + n;
            if (enough)
                return ::testing::AssertionSuccess();
            if (process->waitForFinished(50) || process->state() == QProcess::NotRunning)
                return ::testing::AssertionFailure()
                       << "follow ended (status " << process->exitCode() << ") before the archive "
                       << "grew by " << n
                       << " samples: " << process->readAllStandardError().toStdString();
            if (guard.elapsed() >= kHangGuardMs)
                return ::testing::AssertionFailure() << "the archive does not grow";
        }
    }

    static void finish(QProcess* process, int expectedStatus) {
        ASSERT_TRUE(process->waitForFinished(kHangGuardMs));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), expectedStatus)
            << process->readAllStandardError().toStdString();
    }

    // Each channel's day file holds one run of samples without a break, each the simulator's
    // value at its time; returns the time of each channel's first sample.
    std::vector<int64_t> checkArchive() const {
        std::vector<int64_t> firsts;
        for (const Channel& c : kChannels) {
            const nrtssim::SimChannel* channel = nrtssim::simFindChannel(c.sta, c.chn, c.loc);
            const std::vector<ReadSegment> segments = readBackSegments(dayFile(c));
            EXPECT_EQ(segments.size(), 1u) << c.sta << "." << c.chn << ": a gap or an overlap";
            if (segments.empty())
                return firsts;
            const ReadSegment& s = segments.front();
            EXPECT_EQ((s.startUs - channel->beginUs) % channel->intervalUs, 0);
            const int64_t first = (s.startUs - channel->beginUs) / channel->intervalUs;
            for (size_t k = 0; k < s.samples.size(); ++k) {
                const double expected =
                    nrtssim::simSampleValue(c.sta, c.chn, c.loc, first + int64_t(k));
                if (s.samples[k] != expected) {
                    ADD_FAILURE() << c.sta << "." << c.chn << " sample " << k << ": "
                                  << s.samples[k] << " instead of " << expected;
                    break;
                }
            }
            firsts.push_back(s.startUs);
        }
        return firsts;
    }

    QTemporaryDir dir_;
    std::shared_ptr<nrtssim::SimLive> live_ =
        std::make_shared<nrtssim::SimLive>(kStartUs, 120.0, 3600LL * 1000000LL);
    testsupport::SimulatedServer sim_;
};

TEST_F(CliFollow, WritesTheSimulatorsValuesFromTheStartAskedFor) {
    QProcess process;
    const int64_t askedAt = live_->nowUs();
    start(&process, {"--back", "5m"});
    ASSERT_TRUE(waitForMore(&process, 3000));
    process.terminate(); // SIGTERM: everything received is written
    finish(&process, 0);
    const std::vector<int64_t> firsts = checkArchive();
    for (int64_t first : firsts) {
        EXPECT_LE(first, live_->nowUs() - 300LL * 1000000LL);
        EXPECT_GE(first, askedAt - 300LL * 1000000LL);
    }
}

TEST_F(CliFollow, KilledAndStartedAgainMissesNothingAndDoublesNothing) {
    {
        QProcess first;
        start(&first, {"--back", "2m"});
        ASSERT_TRUE(waitForMore(&first, 2000));
        first.kill(); // SIGKILL: a record may be cut short, the newest samples never written
        ASSERT_TRUE(first.waitForFinished(kHangGuardMs));
    }
    const std::vector<int64_t> before = checkArchive();
    QProcess second;
    start(&second, {});
    ASSERT_TRUE(waitForMore(&second, 2000));
    second.terminate();
    finish(&second, 0);
    EXPECT_EQ(checkArchive(), before); // the same first samples, one run each
}

// Arguments follow refuses before it asks the server anything.
TEST_F(CliFollow, RefusesWhatItCannotDo) {
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{"--protocol", "xfer"}, "an XFER server is not offered live"},
        {{"--back", "ten"}, "bad duration 'ten' for --back"},
        {{"--record-length", "1000"}, "--record-length must be 4096|512"},
        {{"--format", "wfdisc"}, "--format must be mseed"},
    };
    for (const auto& c : cases) {
        QProcess process;
        start(&process, c.args);
        finish(&process, 2);
        EXPECT_TRUE(process.readAllStandardError().contains(c.says)) << c.says;
    }
    EXPECT_EQ(sim_.server()->connections(), 0);
}

} // namespace
