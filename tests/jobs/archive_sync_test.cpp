// parvane's archive sync against the simulated server: an empty archive filled, a second run
// that asks for nothing, a deleted day file fetched again exactly, the server's own gap never
// asked for again, and runs stopped part-way within a record then run again leaving the very
// bytes of one uninterrupted run.
#include "jobs/ArchiveSync.h"
#include "output/MiniSeedScan.h"
#include "output/SdsArchiveLock.h"
#include "tests/support/FastDelays.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SimulatedServer.h"
#include "tools/nrtssim/SimCatalogue.h"

#include <gtest/gtest.h>

#include <libmseed.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <random>

namespace {

using testsupport::simTime;

struct Pick {
    const char* sta;
    const char* chn;
    const char* loc;
};
// 40 sps; 80 sps 16-bit with a gap of 17 samples at 37.5 s; 20 sps 16-bit with a location.
const Pick kStreams[] = {{"PAR1", "BHZ", ""}, {"PAR3", "SHZ", ""}, {"PAR2", "BHZ", "10"}};
const double kSince = simTime(0);
const double kUntil = simTime(120);

// Over ISI (false) and XFER (true).
class ArchiveSyncTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        if (GetParam()) {
            nrtssim::SimXferOptions options;
            options.record = false;
            sim_.startXfer(options);
        } else {
            sim_.startIsi();
        }
    }

    QString root(const char* name) const { return dir_.filePath(name); }

    std::vector<ArchiveStreamPlan> plan(const QString& archive) const {
        std::vector<ArchiveStreamPlan> plans;
        for (const Pick& p : kStreams) {
            const nrtssim::SimChannel* c = nrtssim::simFindChannel(p.sta, p.chn, p.loc);
            ArchiveStream s;
            s.codes = {"XX", p.sta, p.loc, p.chn};
            s.rate = c->rate();
            s.serverFirst = c->time(0);
            s.serverLast = c->time(c->count - 1);
            plans.push_back(planArchiveStream(archive, s, kSince, kUntil, true));
            EXPECT_TRUE(plans.back().problem.isEmpty());
        }
        return plans;
    }

    // One sync into the archive, under its lock; the stream results.
    std::vector<ArchiveStreamResult> sync(const QString& archive, SdsStopSeam* seam = nullptr) {
        SdsArchiveLock lock;
        QString error;
        EXPECT_TRUE(lock.acquire(archive, QStringLiteral("sync"), &error)) << error.toStdString();
        ArchiveSync::Params params;
        params.server.host = "127.0.0.1";
        params.server.port = sim_.port();
        params.server.protocol = GetParam() ? PROTOCOL_XFER : PROTOCOL_ISI;
        params.root = archive;
        params.format = {512, MiniSeedEncoding::Steim2};
        params.settings.isi = testsupport::fastIsiParams(quiet_.handle());
        params.settings.xfer = testsupport::fastXferParams();
        params.settings.connectAttempts = 3;
        params.stop = &stop_;
        params.seam = seam;
        ArchiveSync sync(params);
        return sync.run(plan(archive));
    }

    // Every file of the archive (relative path -> bytes), temporary and lock files left out.
    static std::map<QString, QByteArray> files(const QString& archive) {
        std::map<QString, QByteArray> out;
        QDirIterator it(archive, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (QFileInfo(path).fileName().startsWith('.'))
                continue;
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            out[QDir(archive).relativeFilePath(path)] = f.readAll();
        }
        return out;
    }

    // The day files hold exactly the simulator's samples of the window, read through libmseed.
    static void expectSimulatorSamples(const QString& archive) {
        for (const Pick& p : kStreams) {
            SCOPED_TRACE(p.sta + std::string(".") + p.chn);
            const nrtssim::SimChannel* c = nrtssim::simFindChannel(p.sta, p.chn, p.loc);
            const QString path =
                sdsDayFilePath(archive, {"XX", p.sta, p.loc, p.chn}, sdsDay(c->timeUs(0)));
            MSTraceList* list = nullptr;
            ASSERT_EQ(ms_readtracelist(&list, QFile::encodeName(path).constData(), -1, -1.0, -1.0,
                                       0, 0, 1, 0),
                      MS_NOERROR);
            std::map<int64_t, int32_t> got; // sample index -> value
            for (MSTraceID* id = list->traces; id; id = id->next) {
                for (MSTraceSeg* seg = id->first; seg; seg = seg->next) {
                    ASSERT_EQ(seg->sampletype, 'i');
                    for (int64_t i = 0; i < seg->numsamples; ++i) {
                        const int64_t us = seg->starttime + i * c->intervalUs;
                        const int64_t index = (us - c->beginUs) / c->intervalUs;
                        EXPECT_TRUE(
                            got.emplace(index, static_cast<int32_t*>(seg->datasamples)[i]).second);
                    }
                }
            }
            mstl_free(&list, 0);
            const int64_t last = c->lastIndexAtOrBefore(std::llround(kUntil * 1e6));
            int64_t expected = 0;
            for (int64_t i = 0; i <= last; ++i) {
                if (!c->present(i))
                    continue;
                ++expected;
                ASSERT_EQ(got.count(i), 1u) << "sample " << i;
                ASSERT_EQ(got[i], nrtssim::simSampleValue(p.sta, p.chn, p.loc, i));
            }
            EXPECT_EQ(int64_t(got.size()), expected);
        }
    }

    QTemporaryDir dir_;
    testsupport::IacpMinTimeout minTimeout_;
    testsupport::QuietLog quiet_;
    testsupport::SimulatedServer sim_{testsupport::SimBounds::fast()};
    std::atomic<int> stop_{0};
};

TEST_P(ArchiveSyncTest, FillsAnEmptyArchiveThenAsksForNothing) {
    const QString archive = root("a");
    const std::vector<ArchiveStreamResult> first = sync(archive);
    ASSERT_EQ(first.size(), 3u);
    for (const ArchiveStreamResult& r : first)
        EXPECT_EQ(r.spansWithData, 1);
    EXPECT_EQ(first[1].gaps, 1); // the server's own gap in PAR3.SHZ
    expectSimulatorSamples(archive);

    // The server's gap is a gap of the source, not of the archive: nothing is missing.
    const auto before = files(archive);
    for (const ArchiveStreamPlan& p : plan(archive))
        EXPECT_TRUE(p.missing.empty()) << p.stream.codes.text().toStdString();
    for (const ArchiveStreamResult& r : sync(archive))
        EXPECT_EQ(r.spans, 0);
    EXPECT_EQ(files(archive), before);
}

// A deleted day file is fetched again and comes back byte for byte; the others are not
// touched.
TEST_P(ArchiveSyncTest, FetchesADeletedDayFileAgainExactly) {
    const QString archive = root("a");
    sync(archive);
    const auto before = files(archive);
    const QString gone =
        sdsDayFilePath(archive, {"XX", "PAR3", "", "SHZ"}, sdsDay(nrtssim::kSimEpochUs));
    ASSERT_TRUE(QFile::remove(gone));
    const std::vector<ArchiveStreamPlan> plans = plan(archive);
    EXPECT_TRUE(plans[0].missing.empty());
    ASSERT_EQ(plans[1].missing.size(), 1u);
    EXPECT_DOUBLE_EQ(plans[1].missing[0].from, kSince);
    const std::vector<ArchiveStreamResult> again = sync(archive);
    EXPECT_EQ(again[0].spans, 0);
    EXPECT_EQ(again[1].spansWithData, 1);
    EXPECT_EQ(files(archive), before);
}

// Stopped after a random number of records, within a record, then run again: the archive is
// that of one uninterrupted run, byte for byte (the partial record cut, nothing twice).
TEST_P(ArchiveSyncTest, StoppedWithinARecordThenRunAgainGivesTheSameBytes) {
    const QString whole = root("whole");
    sync(whole);
    const auto expected = files(whole);
    int64_t records = 0;
    for (const auto& [name, bytes] : expected)
        records += bytes.size() / 512;
    ASSERT_GT(records, 10);
    std::mt19937 random(24);
    for (int round = 0; round < 4; ++round) {
        SdsStopSeam seam;
        seam.records = int64_t(random() % uint32_t(records - 1));
        seam.bytes = int(random() % 511);
        SCOPED_TRACE(testing::Message() << "stopped after " << seam.records << " records and "
                                        << seam.bytes << " bytes");
        const QString archive = root("stopped") + QString::number(round);
        sync(archive, &seam);
        EXPECT_TRUE(seam.stopped);
        // As a killed run would, the stopped one leaves a temporary packet file behind.
        QFile stale(archiveSyncWorkFolder(archive) + "/12345_1.tmp");
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.close();
        EXPECT_NE(files(archive), expected);
        sync(archive);
        EXPECT_EQ(files(archive), expected);
        EXPECT_TRUE(QDir(archiveSyncWorkFolder(archive)).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Protocols, ArchiveSyncTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Xfer" : "Isi"; });

} // namespace
