// parvane's archive sync. Planning without a server: missing spans between held ones and on
// the stream's sample grid within the times asked, and the span after midnight. Against the
// simulated server: an empty archive filled, a second run that asks for nothing, a deleted day
// file fetched again exactly, the server's own gap never asked for again, runs stopped part-way
// within a record then run again leaving the very bytes of one uninterrupted run, and a table
// of operator sequences (syncs of parts, records written out of time order) each leaving every
// sample of the server once.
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

#include <limits>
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
const std::vector<Pick> kStreams = {
    {"PAR1", "BHZ", ""}, {"PAR3", "SHZ", ""}, {"PAR2", "BHZ", "10"}};
// With a stream of 100 sps whose samples lie at .xx5 s, with a gap of one sample at 2200.125 s
// (it begins at 1800.125 s).
const std::vector<Pick> kPhased = {{"PAR1", "BHZ", ""}, {"PAR3", "SHZ", ""}, {"PAR3", "EHZ", "01"}};

// First and last sample time wanted, seconds since 1970.
struct Window {
    double since;
    double until;
};
const Window kWindow{simTime(0), simTime(120)};

MiniSeedCodes codesOf(const Pick& p) {
    return {"XX", p.sta, p.loc, p.chn};
}

const double kMidnight = 1609459200.0; // 2021-01-01 00:00:00 UTC

// Writes samples k = 0 .. count - 1 (value k) of a stream at rate from t0 into the archive.
void writeHeld(const QString& root, const MiniSeedCodes& codes, double t0, double rate,
               int64_t count) {
    SdsStreamWriter sink(root, codes, {});
    MiniSeedStream stream(codes, {512, MiniSeedEncoding::Steim2}, &sink);
    std::vector<int32_t> v;
    for (int64_t k = 0; k < count; ++k)
        v.push_back(int32_t(k));
    ASSERT_TRUE(stream.addIntegers(t0, 1.0 / rate, v.data(), count) && stream.flush());
}

// A missing span ends one interval before the next held span's first sample, and begins one
// after the last sample of the held span before it.
TEST(ArchivePlanning, MissingSpansLieBetweenTheHeldOnes) {
    constexpr int64_t s = 1000000;
    const struct {
        const char* name;
        std::vector<SdsSpan> held;
        std::vector<SdsSpan> missing; // of 0 to 30 s at 1 s
    } cases[] = {
        {"between two held", {{0, 9 * s}, {20 * s, 30 * s}}, {{10 * s, 19 * s}}},
        {"nothing held", {}, {{0, 30 * s}}},
        {"all held", {{-5 * s, 40 * s}}, {}},
        {"before and after", {{10 * s, 19 * s}}, {{0, 9 * s}, {20 * s, 30 * s}}},
        {"the last sample", {{0, 29 * s}}, {{30 * s, 30 * s}}},
        {"held beyond both ends", {{-5 * s, 5 * s}, {25 * s, 40 * s}}, {{6 * s, 24 * s}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<SdsSpan> missing = sdsMissingSpans(c.held, 0, 30 * s, s);
        ASSERT_EQ(missing.size(), c.missing.size());
        for (size_t i = 0; i < missing.size(); ++i) {
            EXPECT_EQ(missing[i].startUs, c.missing[i].startUs);
            EXPECT_EQ(missing[i].endUs, c.missing[i].endUs);
        }
    }
}

// The spans a sync plans hold the stream's own sample times within --since and --until,
// whatever the phase of its samples, so that nothing outside them is fetched and an archive
// holding them all plans nothing.
TEST(ArchivePlanning, PlansSpansOnTheSampleGridWithinTheTimesAsked) {
    constexpr int64_t s = 1000000;
    const struct {
        const char* name;
        double rate;
        double phase;      // the stream's first sample, seconds after midnight
        double heldFrom;   // samples held from that time (seconds after midnight) ...
        int64_t heldCount; // ... so many
        double since;
        double until;
        std::vector<std::pair<int64_t, int64_t>> missing; // microseconds after midnight
    } cases[] = {
        {"samples at .xx5, nothing held", 100, 0.125, 0, 0, 60, 120, {{60005000, 119995000}}},
        {"samples at .xx5, all held", 100, 0.125, 60.005, 6000, 60, 120, {}},
        {"until half an interval after a sample, all held", 40, 0, 0, 4801, 0, 120.015, {}},
        {"until half an interval after a sample", 40, 0, 0, 0, 0, 120.015, {{0, 120 * s}}},
        {"since half way between samples", 40, 0, 0, 0, 59.9875, 120, {{60 * s, 120 * s}}},
        {"since and until within one interval", 40, 0, 0, 0, 60.001, 60.02, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ArchiveStream stream;
        stream.codes = {"XX", "PAR3", "01", "EHZ"};
        stream.rate = c.rate;
        stream.serverFirst = kMidnight + c.phase;
        stream.serverLast = kMidnight + 3600;
        if (c.heldCount > 0)
            writeHeld(dir.path(), stream.codes, kMidnight + c.heldFrom, c.rate, c.heldCount);
        const ArchiveStreamPlan plan =
            planArchiveStream(dir.path(), stream, kMidnight + c.since, kMidnight + c.until, true);
        std::vector<std::pair<int64_t, int64_t>> missing;
        for (const ArchiveSpan& m : plan.missing)
            missing.emplace_back(std::llround((m.from - kMidnight) * 1e6),
                                 std::llround((m.to - kMidnight) * 1e6));
        EXPECT_EQ(missing, c.missing);
    }
}

// An archive ending at the last sample before midnight: the span after midnight follows data
// (its records start a new day file), it does not continue the stored segment.
TEST(ArchivePlanning, TheSpanAfterMidnightFollowsDataOfTheDayBefore) {
    QTemporaryDir dir;
    ArchiveStream stream;
    stream.codes = {"XX", "PAR1", "", "BHZ"};
    stream.rate = 10;
    stream.serverFirst = kMidnight - 100;
    stream.serverLast = kMidnight + 10;
    writeHeld(dir.path(), stream.codes, kMidnight - 100, 10, 1000);
    const double inf = std::numeric_limits<double>::infinity();
    const ArchiveStreamPlan plan = planArchiveStream(dir.path(), stream, -inf, inf, true);
    ASSERT_EQ(plan.missing.size(), 1u);
    EXPECT_EQ(plan.missing[0].from, kMidnight);
    EXPECT_EQ(plan.missing[0].to, kMidnight + 10);
    EXPECT_EQ(plan.missing[0].before, MiniSeedTarget::Before::Data);
    EXPECT_DOUBLE_EQ(plan.missing[0].lastTime, kMidnight - 0.1);
}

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

    std::vector<ArchiveStreamPlan> plan(const QString& archive,
                                        const std::vector<Pick>& picks = kStreams,
                                        Window window = kWindow) const {
        std::vector<ArchiveStreamPlan> plans;
        for (const Pick& p : picks) {
            const nrtssim::SimChannel* c = nrtssim::simFindChannel(p.sta, p.chn, p.loc);
            ArchiveStream s;
            s.codes = codesOf(p);
            s.rate = c->rate();
            s.serverFirst = c->time(0);
            s.serverLast = c->time(c->count - 1);
            plans.push_back(planArchiveStream(archive, s, window.since, window.until, true));
            EXPECT_TRUE(plans.back().problem.isEmpty());
        }
        return plans;
    }

    // One sync into the archive, under its lock; the stream results.
    std::vector<ArchiveStreamResult> sync(const QString& archive, SdsStopSeam* seam = nullptr,
                                          const std::vector<Pick>& picks = kStreams,
                                          Window window = kWindow) {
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
        return sync.run(plan(archive, picks, window));
    }

    // Writes the simulator's samples of the window into the archive as one stream of records
    // per channel, as follow writes them (a gap of the source marked in the record after it).
    static void writeRecords(const QString& archive, const std::vector<Pick>& picks,
                             Window window) {
        for (const Pick& p : picks) {
            const nrtssim::SimChannel* c = nrtssim::simFindChannel(p.sta, p.chn, p.loc);
            SdsStreamWriter sink(archive, codesOf(p), {});
            MiniSeedStream stream(codesOf(p), {512, MiniSeedEncoding::Steim2}, &sink);
            const int64_t last =
                std::min(c->count - 1, c->lastIndexAtOrBefore(std::llround(window.until * 1e6)));
            int64_t i =
                std::max<int64_t>(0, c->firstIndexAtOrAfter(std::llround(window.since * 1e6)));
            while (i <= last) {
                std::vector<int32_t> run;
                const int64_t start = i;
                for (; i <= last && c->present(i); ++i)
                    run.push_back(nrtssim::simSampleValue(p.sta, p.chn, p.loc, i));
                ASSERT_TRUE(run.empty() || stream.addIntegers(c->time(start), 1.0 / c->rate(),
                                                              run.data(), int64_t(run.size())));
                i += run.empty() ? 1 : 0;
            }
            ASSERT_TRUE(stream.flush());
        }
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

    // The day files hold exactly the simulator's samples of the window, each once, read through
    // libmseed.
    static void expectSimulatorSamples(const QString& archive,
                                       const std::vector<Pick>& picks = kStreams,
                                       Window window = kWindow) {
        for (const Pick& p : picks) {
            SCOPED_TRACE(p.sta + std::string(".") + p.chn);
            const nrtssim::SimChannel* c = nrtssim::simFindChannel(p.sta, p.chn, p.loc);
            const QString path =
                sdsDayFilePath(archive, codesOf(p), sdsDay(std::llround(window.since * 1e6)));
            MSTraceList* list = nullptr;
            ASSERT_EQ(ms_readtracelist(&list, QFile::encodeName(path).constData(), -1, -1.0, -1.0,
                                       0, 0, 1, 0),
                      MS_NOERROR);
            std::map<int64_t, int32_t> got; // sample index -> value
            std::vector<int64_t> twice;
            for (MSTraceID* id = list->traces; id; id = id->next) {
                for (MSTraceSeg* seg = id->first; seg; seg = seg->next) {
                    ASSERT_EQ(seg->sampletype, 'i');
                    for (int64_t i = 0; i < seg->numsamples; ++i) {
                        const int64_t us = seg->starttime + i * c->intervalUs;
                        const int64_t index = (us - c->beginUs) / c->intervalUs;
                        if (!got.emplace(index, static_cast<int32_t*>(seg->datasamples)[i]).second)
                            twice.push_back(index);
                    }
                }
            }
            mstl_free(&list, 0);
            EXPECT_TRUE(twice.empty()) << twice.size() << " samples twice, the first "
                                       << (twice.empty() ? 0 : twice.front());
            const int64_t first =
                std::max<int64_t>(0, c->firstIndexAtOrAfter(std::llround(window.since * 1e6)));
            const int64_t last =
                std::min(c->count - 1, c->lastIndexAtOrBefore(std::llround(window.until * 1e6)));
            int64_t expected = 0;
            for (int64_t i = first; i <= last; ++i) {
                if (!c->present(i))
                    continue;
                ++expected;
                ASSERT_EQ(got.count(i), 1u) << "sample " << i;
                ASSERT_EQ(got[i], nrtssim::simSampleValue(p.sta, p.chn, p.loc, i));
            }
            EXPECT_EQ(int64_t(got.size()), expected)
                << "samples from " << got.begin()->first << " to " << got.rbegin()->first
                << " instead of " << first << " to " << last;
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
    EXPECT_DOUBLE_EQ(plans[1].missing[0].from, kWindow.since);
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

// Operator sequences into one archive: syncs of parts of a window (their bounds between
// samples too), records written out of time order as follow and sync interleave them. Each
// leaves every sample of the server within the window once, and a sync of the window then
// fetches nothing and changes no byte.
TEST_P(ArchiveSyncTest, EverySequenceLeavesEverySampleOnce) {
    struct Step {
        bool write;   // records written by a stream of their own (as follow writes), else a sync
        double since; // seconds after the simulator's epoch
        double until;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } sequences[] = {
        {"sync", {{false, 2160, 2280}}},
        {"sync --since, sync", {{false, 2220, 2280}, {false, 2160, 2280}}},
        {"sync --until, sync", {{false, 2160, 2220.0175}, {false, 2160, 2280}}},
        {"sync --until between samples, again", {{false, 2160, 2220.0175}}},
        {"sync --since between samples, again", {{false, 2160.0075, 2280}}},
        {"written out of time order, sync",
         {{true, 2240, 2260}, {true, 2190, 2210}, {false, 2160, 2280}}},
        {"written, sync --until earlier, written on, sync",
         {{true, 2220, 2240}, {false, 2160, 2190}, {true, 2240.01, 2260}, {false, 2160, 2280}}},
        {"sync --since, written earlier, sync",
         {{false, 2220, 2280}, {true, 2180, 2200}, {false, 2160, 2280}}},
    };
    int n = 0;
    for (const auto& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        const QString archive = root("sequence") + QString::number(n++);
        Window all{std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity()};
        for (const Step& step : sequence.steps) {
            const Window w{simTime(step.since), simTime(step.until)};
            all = {std::min(all.since, w.since), std::max(all.until, w.until)};
            if (step.write)
                writeRecords(archive, kPhased, w);
            else
                sync(archive, nullptr, kPhased, w);
        }
        expectSimulatorSamples(archive, kPhased, all);
        const auto before = files(archive);
        for (const ArchiveStreamResult& r : sync(archive, nullptr, kPhased, all))
            EXPECT_EQ(r.spans, 0);
        EXPECT_TRUE(files(archive) == before) << "the second sync changed the archive";
    }
}

INSTANTIATE_TEST_SUITE_P(Protocols, ArchiveSyncTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Xfer" : "Isi"; });

} // namespace
