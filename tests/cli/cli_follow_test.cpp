// parvane-cli follow against the simulated server in live mode (its clock at 120 times real
// speed): the archive holds exactly the simulator's values from the start asked for, once each;
// a run killed with SIGKILL and started again goes on with nothing missing or doubled, and so
// does one started after a sync appended an earlier span; the archive's index is told of every
// record written, also across a kill; a damaged database is an error naming the remedy; a day
// file it cannot use is named at its end (exit status 3); packets that lie or come out of order
// lose nothing but the refused packets' samples, which the summary names.
#include "live/LiveFeed.h"
#include "output/MiniSeedScan.h"
#include "output/SdsArchive.h"
#include "tests/output/MiniSeedTestSupport.h"
#include "tests/support/SimulatedServer.h"
#include "tools/nrtssim/SimCatalogue.h"
#include "util/util.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

constexpr int64_t kStartUs = 1767247200LL * 1000000LL; // 2026-01-01 06:00:00 UTC
constexpr int kHangGuardMs = 60000;
constexpr int kSamplesPerPacket = 100;

struct Channel {
    const char* sta;
    const char* chn;
    const char* loc;
};
const std::vector<Channel> kChannels = {{"PAR1", "BHZ", ""}, {"PAR2", "BHZ", "10"}};

class CliFollow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        nrtssim::SimIsiOptions options;
        options.live = live_;
        options.samplesPerPacket = kSamplesPerPacket;
        sim_.startIsi(options);
    }

    void start(QProcess* process, const QStringList& extra,
               const QString& channels = QStringLiteral("PAR1.BHZ,PAR2.BHZ.10")) {
        process->setWorkingDirectory(dir_.path());
        process->start(QStringLiteral(PARVANE_CLI),
                       QStringList{"follow", "--host",
                                   QStringLiteral("127.0.0.1:%1").arg(sim_.port()), "--channel",
                                   channels, "--archive", archive(), "--flush", "0.2"} +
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
    ::testing::AssertionResult waitForMore(QProcess* process, size_t n,
                                           const std::vector<Channel>& channels = kChannels) {
        std::vector<size_t> before;
        for (const Channel& c : channels)
            before.push_back(held(c));
        QElapsedTimer guard;
        guard.start();
        for (;;) {
            bool enough = true;
            for (size_t k = 0; k < before.size(); ++k)
                enough = enough && held(channels[k]) >= before[k] + n;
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

    // What parvane-cli archive index says of the archive: nothing to read when the index was
    // told of every record written.
    QString indexSummary() const {
        QProcess index;
        index.start(QStringLiteral(PARVANE_CLI), {"archive", "index", "--archive", archive()});
        EXPECT_TRUE(index.waitForFinished(kHangGuardMs));
        EXPECT_EQ(index.exitCode(), 0);
        return QString::fromUtf8(index.readAllStandardError());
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

    // The sample indices a channel's day file holds, each the simulator's value and none
    // twice.
    std::set<int64_t> heldOnce(const Channel& c) const {
        const nrtssim::SimChannel* channel = nrtssim::simFindChannel(c.sta, c.chn, c.loc);
        std::set<int64_t> indices;
        int64_t twice = 0;
        int64_t wrong = 0;
        for (const ReadSegment& s : readBackSegments(dayFile(c))) {
            const int64_t first = (s.startUs - channel->beginUs) / channel->intervalUs;
            for (size_t k = 0; k < s.samples.size(); ++k) {
                const int64_t i = first + int64_t(k);
                twice += indices.insert(i).second ? 0 : 1;
                wrong += s.samples[k] == nrtssim::simSampleValue(c.sta, c.chn, c.loc, i) ? 0 : 1;
            }
        }
        EXPECT_EQ(twice, 0) << c.sta << "." << c.chn << ": samples twice";
        EXPECT_EQ(wrong, 0) << c.sta << "." << c.chn << ": samples not the simulator's";
        return indices;
    }

    QTemporaryDir dir_;
    std::shared_ptr<nrtssim::SimLive> live_ =
        std::make_shared<nrtssim::SimLive>(kStartUs, 120.0, 3600LL * 1000000LL);
    testsupport::SimulatedServer sim_;
};

TEST_F(CliFollow, WritesTheSimulatorsValuesFromTheStartAskedFor) {
    QProcess process;
    // The newest sample of each channel when follow is started: the newest it can see is no
    // older (and up to a packet older than the clock).
    std::vector<int64_t> newestAsked;
    for (const Channel& c : kChannels) {
        const nrtssim::SimChannel* channel = nrtssim::simFindChannel(c.sta, c.chn, c.loc);
        newestAsked.push_back(channel->timeUs(live_->newestIndex(*channel, kSamplesPerPacket)));
    }
    start(&process, {"--back", "5m"});
    ASSERT_TRUE(waitForMore(&process, 3000));
    process.terminate(); // SIGTERM: everything received is written
    finish(&process, 0);
    const std::vector<int64_t> firsts = checkArchive();
    ASSERT_EQ(firsts.size(), kChannels.size());
    for (size_t k = 0; k < firsts.size(); ++k) {
        EXPECT_LE(firsts[k], live_->nowUs() - 300LL * 1000000LL);
        EXPECT_GE(firsts[k], newestAsked[k] - 300LL * 1000000LL);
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
    const QString summary = indexSummary();
    EXPECT_TRUE(summary.contains("day files 2 (read 0, unchanged 2, gone 0)"))
        << summary.toStdString();
}

// A database that is no database: follow ends with exit status 2 naming it and the remedy.
TEST_F(CliFollow, ADamagedDatabaseIsAnErrorThatNamesTheRemedy) {
    const QString database = archive() + "/archive.sqlite";
    ASSERT_TRUE(QDir().mkpath(archive()));
    ASSERT_TRUE(writeBytes(database, QByteArray("not a database ").repeated(300)));
    QProcess process;
    start(&process, {"--back", "1m"});
    finish(&process, 2);
    const QByteArray err = process.readAllStandardError();
    EXPECT_TRUE(err.contains(database.toUtf8() + ": the database is damaged")) << err.toStdString();
    EXPECT_TRUE(err.contains("parvane-cli archive index --archive " + archive().toUtf8() +
                             " --index " + database.toUtf8() + " --rebuild"))
        << err.toStdString();
    EXPECT_FALSE(QFile::exists(dayFile(kChannels[0])));
}

// A sync appends a span earlier than what follow wrote: follow started again goes on after
// the newest sample, not after the span last in the day file.
TEST_F(CliFollow, ResumesAfterTheNewestSampleWhateverTheOrderOfTheRecords) {
    {
        QProcess first;
        start(&first, {"--back", "2m"});
        ASSERT_TRUE(waitForMore(&first, 2000));
        first.terminate();
        finish(&first, 0);
    }
    const std::vector<int64_t> firsts = checkArchive();
    ASSERT_EQ(firsts.size(), 2u);
    const double followed = double(std::min(firsts[0], firsts[1])) / 1e6;
    QProcess sync;
    sync.setWorkingDirectory(dir_.path());
    sync.start(QStringLiteral(PARVANE_CLI),
               {"sync", "--archive", archive(), "--host", "127.0.0.1", "--port",
                QString::number(sim_.port()), "--channel", "PAR1.BHZ,PAR2.BHZ.10", "--since",
                QString::number(followed - 60, 'f', 3), "--until",
                QString::number(followed - 30, 'f', 3)});
    finish(&sync, 0);
    QProcess second;
    start(&second, {});
    ASSERT_TRUE(waitForMore(&second, 2000));
    second.terminate();
    finish(&second, 0);
    for (size_t k = 0; k < kChannels.size(); ++k) {
        const nrtssim::SimChannel* c =
            nrtssim::simFindChannel(kChannels[k].sta, kChannels[k].chn, kChannels[k].loc);
        const std::set<int64_t> held = heldOnce(kChannels[k]);
        ASSERT_FALSE(held.empty());
        // What follow wrote, from its first sample on, has no hole.
        const int64_t from = (firsts[k] - c->beginUs) / c->intervalUs;
        EXPECT_EQ(int64_t(std::distance(held.lower_bound(from), held.end())),
                  *held.rbegin() - from + 1);
        EXPECT_LT(*held.begin(), from); // the span sync appended
    }
}

// A day file follow cannot use is left alone, and named again at the end (exit status 3).
TEST_F(CliFollow, NamesADayFileItCannotUseAtItsEnd) {
    const QString refused = dayFile(kChannels[1]);
    const QByteArray note = QByteArray("a note, not a record\n").repeated(100);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(refused).absolutePath()));
    ASSERT_TRUE(writeBytes(refused, note));
    QProcess process;
    start(&process, {"--back", "1m", "--quiet"});
    ASSERT_TRUE(waitForMore(&process, 1000, {kChannels[0]}));
    process.terminate();
    finish(&process, 3);
    EXPECT_TRUE(process.readAllStandardError().contains(
        "XX.PAR2.10.BHZ on 2026-01-01 is not archived: its day file " + refused.toUtf8() +
        " cannot be used (not miniSEED) and is left as it is"));
    QFile f(refused);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), note);
}

// Arguments follow refuses before it asks the server anything.
TEST_F(CliFollow, RefusesWhatItCannotDo) {
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{"--protocol", "xfer"}, "an XFER server is not offered live"},
        {{"--back", "ten"}, "bad duration 'ten' for --back"},
        {{"--future-tolerance", "-5m"}, "bad duration '-5m' for --future-tolerance"},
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

// What the archive holds of a channel in all its day files, whatever the order of its records:
// each sample index with its value.
struct Holdings {
    std::map<int64_t, double> samples;
    int64_t doubled = 0;      // samples held more than once, or off the channel's grid
    int64_t seriesStarts = 0; // records flagged as the start of a time series
};

Holdings holdingsOf(const QString& root, const Channel& c) {
    const nrtssim::SimChannel* channel = nrtssim::simFindChannel(c.sta, c.chn, c.loc);
    const QString prefix = QStringLiteral("XX.%1.%2.%3.D.").arg(c.sta, c.loc, c.chn);
    Holdings h;
    QDirIterator files(root, {prefix + "*"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        for (const ReadSegment& s : readBackSegments(path)) {
            const int64_t offset = s.startUs - channel->beginUs;
            h.doubled += offset % channel->intervalUs != 0 ? 1 : 0;
            for (size_t k = 0; k < s.samples.size(); ++k)
                h.doubled +=
                    h.samples.emplace(offset / channel->intervalUs + int64_t(k), s.samples[k])
                            .second
                        ? 0
                        : 1;
        }
        for (const MiniSeedRecordInfo& r : scanMiniSeedFile(path).records)
            h.seriesStarts += r.seriesStart ? 1 : 0;
    }
    return h;
}

// Packets that lie, from a server whose clock runs six hours behind the wall clock (so that a
// packet stamped a day ahead lies ahead of follow's clock too); the lie comes after ten packets.
struct LieCase {
    const char* name;
    nrtssim::SimIsiLies lies;
    const char* reason; // of the one refused packet; null: none
};

// The lies with the one `field` names after ten packets.
nrtssim::SimIsiLies afterTen(int nrtssim::SimIsiLies::*field) {
    nrtssim::SimIsiLies lies;
    lies.*field = 10;
    return lies;
}

class CliFollowLies : public CliFollow, public ::testing::WithParamInterface<LieCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        live_ = std::make_shared<nrtssim::SimLive>(
            std::llround((utilCurrentTime() - 6 * 3600) * 1e6), 120.0, 3600LL * 1000000LL);
        nrtssim::SimIsiOptions options;
        options.live = live_;
        options.samplesPerPacket = 100;
        options.lies = GetParam().lies;
        sim_.startIsi(options);
    }
};

void PrintTo(const LieCase& c, std::ostream* os) {
    *os << c.name;
}

TEST_P(CliFollowLies, LosesNothingButTheRefusedPacketAndNamesIt) {
    const LieCase& c = GetParam();
    const Channel& bhz = kChannels[0];
    QProcess process;
    start(&process, {"--back", "2m"}, QStringLiteral("PAR1.BHZ"));
    QElapsedTimer guard;
    guard.start();
    while (holdingsOf(archive(), bhz).samples.size() < 6000) {
        ASSERT_LT(guard.elapsed(), kHangGuardMs) << "the archive does not grow";
        QThread::msleep(50);
    }
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(kHangGuardMs));
    EXPECT_EQ(process.exitCode(), 0);
    const QString said = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_FALSE(said.contains("no longer holds")) << said.toStdString();
    if (c.reason != nullptr)
        EXPECT_TRUE(said.contains(QStringLiteral("XX.PAR1..BHZ: 1 packet refused: ") + c.reason))
            << said.toStdString();
    else
        EXPECT_FALSE(said.contains("refused")) << said.toStdString();

    const Holdings h = holdingsOf(archive(), bhz);
    EXPECT_EQ(h.doubled, 0);
    EXPECT_EQ(h.seriesStarts, 0);
    int64_t missing = 0;
    for (int64_t i = h.samples.begin()->first; i <= h.samples.rbegin()->first; ++i) {
        const auto held = h.samples.find(i);
        if (held == h.samples.end()) {
            ++missing;
            continue;
        }
        if (held->second != nrtssim::simSampleValue(bhz.sta, bhz.chn, bhz.loc, i)) {
            ADD_FAILURE() << "sample " << i << ": " << held->second;
            break;
        }
    }
    EXPECT_EQ(missing, c.reason != nullptr ? 100 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Lies, CliFollowLies,
    ::testing::Values(
        LieCase{"ADayAhead", afterTen(&nrtssim::SimIsiLies::futureAfter), kLiveRefusedAhead},
        LieCase{"ASwappedPair", afterTen(&nrtssim::SimIsiLies::swapAfter), nullptr},
        LieCase{"AnotherRate", afterTen(&nrtssim::SimIsiLies::otherRateAfter), kLiveRefusedRate}),
    [](const auto& info) { return std::string(info.param.name); });

// The lies as an operator injects them: nrts-sim's options, then follow against it.
TEST(CliFollowAgainstNrtsSim, NamesThePacketTheSimulatorStampedADayAhead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess sim;
    sim.start(QStringLiteral(NRTS_SIM),
              {"--isi-port", "0", "--lifetime", "120", "--live", "--speed", "120", "--start",
               QString::number(std::llround(utilCurrentTime()) - 6 * 3600), "--loop-hours", "1",
               "--future-after", "5"});
    ASSERT_TRUE(sim.waitForReadyRead(kHangGuardMs));
    const QString announced = QString::fromLatin1(sim.readLine()).trimmed();
    ASSERT_TRUE(announced.startsWith("nrts-sim: ISI on 127.0.0.1:")) << announced.toStdString();
    const QString port = announced.section(':', -1);
    const QString root = dir.filePath("sds");
    QProcess follow;
    follow.start(QStringLiteral(PARVANE_CLI),
                 {"follow", "--host", "127.0.0.1:" + port, "--channel", "PAR1.BHZ", "--archive",
                  root, "--back", "1m", "--flush", "0.2"});
    QElapsedTimer guard;
    guard.start();
    while (holdingsOf(root, kChannels[0]).samples.size() < 3000) {
        ASSERT_LT(guard.elapsed(), kHangGuardMs) << "the archive does not grow";
        QThread::msleep(50);
    }
    follow.terminate();
    ASSERT_TRUE(follow.waitForFinished(kHangGuardMs));
    sim.kill();
    sim.waitForFinished(kHangGuardMs);
    EXPECT_EQ(follow.exitCode(), 0);
    const QString said = QString::fromLocal8Bit(follow.readAllStandardError());
    EXPECT_TRUE(
        said.contains(QStringLiteral("XX.PAR1..BHZ: 1 packet refused: ") + kLiveRefusedAhead))
        << said.toStdString();
}

} // namespace
