// parvane's archive sync. Planning without a server: missing spans between held ones and on
// the stream's sample grid within the times asked, and the span after midnight. Against the
// simulated server: an empty archive filled, a second run that asks for nothing and reads no
// day file, a deleted day file fetched again exactly, the server's own gap recorded in the
// ledger and never asked for again (unless rechecked), an archive without its database, runs
// stopped part-way within a record then run again leaving the very bytes of one uninterrupted
// run, and a table of operator sequences (syncs of parts, records written out of time order)
// each leaving every sample of the server once.
#include "archive/ArchiveDatabase.h"
#include "config/InterfaceLanguage.h"
#include "jobs/ArchiveSync.h"
#include "output/MiniSeedScan.h"
#include "output/SdsArchiveLock.h"
#include "tests/jobs/ArchiveBooks.h"
#include "tests/support/FastDelays.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SimulatedServer.h"
#include "tools/nrtssim/SimCatalogue.h"

#include <gtest/gtest.h>

#include <libmseed.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <limits>
#include <map>
#include <random>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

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

// Plans a stream against an archive whose database is a new one in memory.
ArchiveStreamPlan planAlone(const QString& root, const ArchiveStream& stream, double since,
                            double until) {
    TestBooks books(QStringLiteral(":memory:"));
    ArchiveStreamPlan plan;
    QString error;
    EXPECT_TRUE(planArchiveStream(books.planning(), root, stream, since, until, &plan, &error))
        << error.toStdString();
    return plan;
}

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
            planAlone(dir.path(), stream, kMidnight + c.since, kMidnight + c.until);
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
    const ArchiveStreamPlan plan = planAlone(dir.path(), stream, -inf, inf);
    ASSERT_EQ(plan.missing.size(), 1u);
    EXPECT_EQ(plan.missing[0].from, kMidnight);
    EXPECT_EQ(plan.missing[0].to, kMidnight + 10);
    EXPECT_EQ(plan.missing[0].before, MiniSeedTarget::Before::Data);
    EXPECT_DOUBLE_EQ(plan.missing[0].lastTime, kMidnight - 0.1);
}

// Where a sync is killed with SIGKILL.
enum class KillAt {
    WithinARecord,     // a record written in part
    AfterWholeRecords, // whole records written, the index not told of them yet
    InTheIndex,        // inside the index's first transaction, before its commit
    AtTheSecondJob,    // the first job done (its records in the index, its ledger written)
};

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

    // The streams as the simulator's catalogue gives them.
    static std::vector<ArchiveStream> streams(const std::vector<Pick>& picks) {
        std::vector<ArchiveStream> out;
        for (const Pick& p : picks) {
            const nrtssim::SimChannel* c = nrtssim::simFindChannel(p.sta, p.chn, p.loc);
            ArchiveStream s;
            s.codes = codesOf(p);
            s.rate = c->rate();
            s.serverFirst = c->time(0);
            s.serverLast = c->time(c->count - 1);
            out.push_back(s);
        }
        return out;
    }

    static std::vector<ArchiveStreamPlan>
    planWith(TestBooks* books, const QString& archive, const std::vector<Pick>& picks,
             Window window, int64_t recheckAgeUs = MissingLedger::kNeverRecheck) {
        std::vector<ArchiveStreamPlan> plans;
        ArchivePlanning planning = books->planning();
        planning.recheckAgeUs = recheckAgeUs;
        for (const ArchiveStream& s : streams(picks)) {
            plans.emplace_back();
            QString error;
            EXPECT_TRUE(planArchiveStream(planning, archive, s, window.since, window.until,
                                          &plans.back(), &error))
                << error.toStdString();
            EXPECT_TRUE(plans.back().problem.isEmpty());
        }
        return plans;
    }

    // Plans with the archive's database (beside it: the tests compare the archive's files).
    std::vector<ArchiveStreamPlan> plan(const QString& archive,
                                        const std::vector<Pick>& picks = kStreams,
                                        Window window = kWindow,
                                        int64_t recheckAgeUs = MissingLedger::kNeverRecheck) const {
        TestBooks books(archiveBooksPath(archive));
        return planWith(&books, archive, picks, window, recheckAgeUs);
    }

    ArchiveSync::Params params(const QString& archive, TestBooks* books, SdsStopSeam* seam) {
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
        params.index = books->index.get();
        params.ledger = books->ledger.get();
        params.nowUs = [] { return kTestNowUs; };
        return params;
    }

    // One sync into the archive, under its lock; the stream results.
    std::vector<ArchiveStreamResult> sync(const QString& archive, SdsStopSeam* seam = nullptr,
                                          const std::vector<Pick>& picks = kStreams,
                                          Window window = kWindow) {
        SdsArchiveLock lock;
        QString error;
        EXPECT_TRUE(lock.acquire(archive, QStringLiteral("sync"), &error)) << error.toStdString();
        TestBooks books(archiveBooksPath(archive));
        ArchiveSync sync(params(archive, &books, seam));
        return sync.run(planWith(&books, archive, picks, window));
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

    // In a child process: syncs the archive, and once at the point `at` says (after `records`
    // whole records and `bytes` of the next when writing), tells the parent (a byte on fd) and
    // waits to be killed. Never returns.
    [[noreturn]] void syncUntilKilled(const QString& archive, KillAt at, int64_t records, int bytes,
                                      int fd) {
        SdsArchiveLock lock;
        QString error;
        if (!lock.acquire(archive, QStringLiteral("sync"), &error))
            ::_exit(3);
        const auto killHere = [fd] {
            if (::write(fd, "k", 1) == 1)
                ::pause();
            ::_exit(4);
        };
        TsIndex::Params indexParams;
        if (at == KillAt::InTheIndex)
            indexParams.beforeCommit = [&killHere](const QString&) { killHere(); };
        TestBooks books(archiveBooksPath(archive), indexParams);
        SdsStopSeam seam;
        if (at == KillAt::WithinARecord || at == KillAt::AfterWholeRecords) {
            seam.records = records;
            seam.bytes = bytes;
            seam.onStop = killHere;
        }
        ArchiveSync::Params p = params(archive, &books, &seam);
        int jobs = 0;
        if (at == KillAt::AtTheSecondJob)
            p.onJob = [&jobs, &killHere](RetrievalJob&) {
                if (++jobs == 2)
                    killHere();
            };
        ArchiveSync sync(p);
        sync.run(planWith(&books, archive, kStreams, kWindow));
        ::_exit(5);
    }

    QTemporaryDir dir_;
    testsupport::IacpMinTimeout minTimeout_;
    testsupport::QuietLog quiet_;
    testsupport::SimulatedServer sim_{testsupport::SimBounds::fast()};
    std::atomic<int> stop_{0};
};

// PAR3.SHZ's gap within kWindow: samples 3000 to 3016, as the ledger records it.
ArchiveTimeSpan shzGap() {
    const nrtssim::SimChannel* c = nrtssim::simFindChannel("PAR3", "SHZ", "");
    return {c->timeUs(3000), c->timeUs(3016)};
}

TEST_P(ArchiveSyncTest, FillsAnEmptyArchiveThenAsksForNothing) {
    const QString archive = root("a");
    const std::vector<ArchiveStreamResult> first = sync(archive);
    ASSERT_EQ(first.size(), 3u);
    for (const ArchiveStreamResult& r : first)
        EXPECT_EQ(r.spansWithData, 1);
    EXPECT_EQ(first[1].gaps, 1); // the server's own gap in PAR3.SHZ
    expectSimulatorSamples(archive);

    // The server's gap is a gap of the archive that the ledger says the server had none of:
    // it is not asked for again, and nothing else is missing.
    const auto before = files(archive);
    for (const ArchiveStreamPlan& p : plan(archive))
        EXPECT_TRUE(p.missing.empty()) << p.stream.codes.text().toStdString();
    for (const ArchiveStreamResult& r : sync(archive))
        EXPECT_EQ(r.spans, 0);
    EXPECT_EQ(files(archive), before);
    TestBooks books(archiveBooksPath(archive));
    const ArchiveTimeSpan window{std::llround(kWindow.since * 1e6),
                                 std::llround(kWindow.until * 1e6)};
    const std::vector<MissingSpan> why = books.missing(codesOf(kStreams[1]), window);
    ASSERT_EQ(why.size(), 1u);
    EXPECT_EQ(why[0].span, shzGap());
    EXPECT_EQ(why[0].cause.kind, MissingKind::ServerHadNone);
    EXPECT_EQ(why[0].cause.askedUs, kTestNowUs);
    EXPECT_TRUE(books.missing(codesOf(kStreams[0]), window).empty());

    // Once its request is as old as the recheck age, the gap is asked for again, and only it.
    const std::vector<ArchiveStreamPlan> again = plan(archive, kStreams, kWindow, 0);
    EXPECT_TRUE(again[0].missing.empty());
    ASSERT_EQ(again[1].missing.size(), 1u);
    EXPECT_EQ(std::llround(again[1].missing[0].from * 1e6), shzGap().firstUs);
    EXPECT_EQ(std::llround(again[1].missing[0].to * 1e6), shzGap().lastUs);
    EXPECT_TRUE(plan(archive, kStreams, kWindow, 3600LL * 1000000).at(1).missing.empty());
}

// An archive a Parvane without the database made: its gaps are asked for once, then the
// ledger knows them; its day files are not touched.
TEST_P(ArchiveSyncTest, AnArchiveWithoutItsDatabaseHasItsGapsAskedOnce) {
    const QString archive = root("a");
    sync(archive);
    ASSERT_TRUE(QFile::remove(archiveBooksPath(archive)));
    const auto before = files(archive);
    const std::vector<ArchiveStreamPlan> plans = plan(archive);
    ASSERT_EQ(plans[1].missing.size(), 1u);
    EXPECT_EQ(std::llround(plans[1].missing[0].from * 1e6), shzGap().firstUs);
    const std::vector<ArchiveStreamResult> asked = sync(archive);
    EXPECT_EQ(asked[1].spans, 1);
    EXPECT_EQ(asked[1].samples, 0);
    for (const ArchiveStreamPlan& p : plan(archive))
        EXPECT_TRUE(p.missing.empty());
    EXPECT_EQ(files(archive), before);
}

// A sync with nothing missing reads no day file: the index knows they did not change.
TEST_P(ArchiveSyncTest, AnIdleSyncReadsNoDayFile) {
    const QString archive = root("a");
    sync(archive);
    std::vector<QString> read;
    TsIndex::Params params;
    params.scan = [&read](const QString& path, int64_t from) {
        read.push_back(path);
        return scanMiniSeedFile(path, from);
    };
    TestBooks books(archiveBooksPath(archive), params);
    for (const ArchiveStreamPlan& p : planWith(&books, archive, kStreams, kWindow)) {
        EXPECT_TRUE(p.missing.empty());
        EXPECT_FALSE(p.holdings.spans.empty());
    }
    EXPECT_TRUE(read.empty()) << read.size() << " day files read, the first "
                              << read.front().toStdString();
}

// A deleted day file is fetched again and comes back byte for byte (the record after the
// server's gap starting a time series again); the others are not touched. The gap itself, which
// the ledger says the server had none of, is not asked for.
TEST_P(ArchiveSyncTest, FetchesADeletedDayFileAgainExactly) {
    const QString archive = root("a");
    sync(archive);
    const auto before = files(archive);
    const QString gone =
        sdsDayFilePath(archive, {"XX", "PAR3", "", "SHZ"}, sdsDay(nrtssim::kSimEpochUs));
    ASSERT_TRUE(QFile::remove(gone));
    const std::vector<ArchiveStreamPlan> plans = plan(archive);
    EXPECT_TRUE(plans[0].missing.empty());
    ASSERT_EQ(plans[1].missing.size(), 2u);
    EXPECT_DOUBLE_EQ(plans[1].missing[0].from, kWindow.since);
    const int64_t intervalUs = nrtssim::simFindChannel("PAR3", "SHZ", "")->intervalUs;
    EXPECT_EQ(std::llround(plans[1].missing[0].to * 1e6), shzGap().firstUs - intervalUs);
    EXPECT_EQ(std::llround(plans[1].missing[1].from * 1e6), shzGap().lastUs + intervalUs);
    EXPECT_DOUBLE_EQ(plans[1].missing[1].to, kWindow.until);
    const std::vector<ArchiveStreamResult> again = sync(archive);
    EXPECT_EQ(again[0].spans, 0);
    EXPECT_EQ(again[1].spansWithData, 2);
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

// A sync killed with SIGKILL at any point, then run again: the archive holds the very bytes of
// one uninterrupted run, and its index and ledger the same rows (the index was told of what was
// written, or its check found the day files grown and read them from the last byte it knew).
TEST_P(ArchiveSyncTest, KilledAnywhereThenRunAgainGivesTheSameBytesAndRows) {
    const struct {
        const char* name;
        KillAt at;
        int64_t records;
        int bytes;
    } cases[] = {
        {"within a record", KillAt::WithinARecord, 7, 200},
        {"within the first record of a day file", KillAt::WithinARecord, 0, 100},
        {"after whole records", KillAt::AfterWholeRecords, 11, 0},
        {"in the index", KillAt::InTheIndex, 0, 0},
        {"at the second job", KillAt::AtTheSecondJob, 0, 0},
    };
    // PAR1.BHZ held for the first minute: the sync then runs two jobs.
    const Window first{kWindow.since, simTime(60)};
    const QString whole = root("whole");
    sync(whole, nullptr, {kStreams[0]}, first);
    sync(whole);
    const auto expected = files(whole);
    const QStringList expectedRows = comparableBooks(archiveBooksPath(whole), whole);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString archive = root("killed") + QString::number(n++);
        sync(archive, nullptr, {kStreams[0]}, first);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            syncUntilKilled(archive, c.at, c.records, c.bytes, fds[1]);
        }
        ::close(fds[1]);
        char byte = 0;
        const ssize_t got = ::read(fds[0], &byte, 1);
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(fds[0]);
        ASSERT_EQ(got, 1) << "the sync ended before the point to kill it";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_NE(files(archive), expected);
        sync(archive);
        EXPECT_EQ(files(archive), expected);
        EXPECT_EQ(comparableBooks(archiveBooksPath(archive), archive), expectedRows);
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

// Why a span is missing, as a sync records it after each job: cases of how the job ended.
struct LedgerCase {
    const char* name;
    bool xfer;
    std::function<void(nrtssim::SimIsiOptions*, nrtssim::SimXferOptions*)> serve;
    bool stopped; // the sync's stop flag raised before it runs
    Pick pick;
    Window window; // seconds after the simulator's start
    // The ledger of the window after the sync, as (first sample, last sample) seconds after the
    // simulator's start, cause, and a word of the reason.
    struct Expected {
        double first;
        double last;
        MissingKind kind;
        const char* reason;
    };
    std::vector<Expected> expected;
    bool askedAgain; // a second plan (never rechecking) asks for it again
};

void PrintTo(const LedgerCase& c, std::ostream* out) {
    *out << c.name;
}

const LedgerCase kLedgerCases[] = {
    {"TheServersGap",
     false,
     nullptr,
     false,
     {"PAR3", "SHZ", ""},
     {30, 40},
     {{37.5, 37.7, MissingKind::ServerHadNone, ""}},
     false},
    {"OlderThanTheServer",
     false,
     nullptr,
     false,
     {"PAR1", "BHZ", ""},
     {-2, 1},
     {{-2, -0.025, MissingKind::OlderThanServer, ""}},
     false},
    {"OlderThanTheServerToItsEnd",
     false,
     nullptr,
     false,
     {"PAR1", "LHZ", ""},
     {-2, std::numeric_limits<double>::infinity()},
     {{-2, -1, MissingKind::OlderThanServer, ""}},
     false},
    {"PacketsSkippedForTheirTime",
     true,
     [](nrtssim::SimIsiOptions*, nrtssim::SimXferOptions* x) {
         x->samplesPerPacket = 40; // a second of PAR1.BHZ per record
         x->mutate = [](int index, nrtssim::XferBytes& body) {
             if (index == 3)
                 body[6] = 0xFF; // its first sample's seconds: before 1970
         };
     },
     false,
     {"PAR1", "BHZ", ""},
     {30, 40},
     {{33, 33.975, MissingKind::Refused, "1 skipped for a bad time"}},
     true},
    {"TheRequestRefused",
     false,
     [](nrtssim::SimIsiOptions* i, nrtssim::SimXferOptions*) {
         i->faults.assign(10, {nrtssim::SimIsiFault::kRefuse, 0, 8});
     },
     false,
     {"PAR1", "BHZ", ""},
     {30, 40},
     {{30, 40, MissingKind::Refused, "alert 8 (client request refused)"}},
     true},
    {"Stopped",
     false,
     nullptr,
     true,
     {"PAR1", "BHZ", ""},
     {30, 40},
     {{30, 40, MissingKind::NotFetched, ""}},
     true},
};

class ArchiveLedger : public ::testing::TestWithParam<LedgerCase> {
protected:
    // The reasons are in the interface language: English, whatever a test before installed.
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr)
            useConfiguredLanguage(0);
    }

    QTemporaryDir dir_;
    testsupport::IacpMinTimeout minTimeout_;
    testsupport::QuietLog quiet_;
    testsupport::SimulatedServer sim_{testsupport::SimBounds::fast()};
};

TEST_P(ArchiveLedger, RecordsWhySpansAreStillMissing) {
    const LedgerCase& c = GetParam();
    nrtssim::SimIsiOptions isi;
    nrtssim::SimXferOptions xfer;
    xfer.record = false;
    if (c.serve)
        c.serve(&isi, &xfer);
    if (c.xfer)
        sim_.startXfer(xfer);
    else
        sim_.startIsi(isi);
    const QString archive = dir_.filePath("sds");
    const nrtssim::SimChannel* channel =
        nrtssim::simFindChannel(c.pick.sta, c.pick.chn, c.pick.loc);
    ArchiveStream stream;
    stream.codes = codesOf(c.pick);
    stream.rate = channel->rate();
    stream.serverFirst = channel->time(0);
    stream.serverLast = channel->time(channel->count - 1);
    const Window window{simTime(c.window.since), simTime(c.window.until)};
    std::atomic<int> stop{c.stopped ? 1 : 0};
    {
        SdsArchiveLock lock;
        QString error;
        ASSERT_TRUE(lock.acquire(archive, QStringLiteral("sync"), &error));
        TestBooks books(archiveBooksPath(archive));
        ArchiveStreamPlan plan;
        ASSERT_TRUE(planArchiveStream(books.planning(), archive, stream, window.since, window.until,
                                      &plan, &error));
        ArchiveSync::Params params;
        params.server.host = "127.0.0.1";
        params.server.port = sim_.port();
        params.server.protocol = c.xfer ? PROTOCOL_XFER : PROTOCOL_ISI;
        params.root = archive;
        params.format = {512, MiniSeedEncoding::Steim2};
        params.settings.isi = testsupport::fastIsiParams(quiet_.handle());
        params.settings.xfer = testsupport::fastXferParams();
        params.settings.connectAttempts = 2;
        params.stop = &stop;
        params.index = books.index.get();
        params.ledger = books.ledger.get();
        params.nowUs = [] { return kTestNowUs; };
        ArchiveSync sync(params);
        sync.run({plan});
    }
    TestBooks books(archiveBooksPath(archive));
    const std::vector<MissingSpan> why = books.missing(
        stream.codes, {std::llround(simTime(-3600) * 1e6), std::llround(stream.serverLast * 1e6)});
    ASSERT_EQ(why.size(), c.expected.size());
    for (size_t i = 0; i < why.size(); ++i) {
        const LedgerCase::Expected& e = c.expected[i];
        EXPECT_EQ(why[i].span, (ArchiveTimeSpan{std::llround(simTime(e.first) * 1e6),
                                                std::llround(simTime(e.last) * 1e6)}));
        EXPECT_EQ(why[i].cause.kind, e.kind) << missingKindName(why[i].cause.kind);
        EXPECT_TRUE(why[i].cause.reason.contains(QString::fromUtf8(e.reason)))
            << why[i].cause.reason.toStdString();
        EXPECT_EQ(why[i].cause.askedUs, e.kind == MissingKind::ServerHadNone ? kTestNowUs : 0);
    }
    ArchiveStreamPlan again;
    QString error;
    ASSERT_TRUE(planArchiveStream(books.planning(), archive, stream, window.since, window.until,
                                  &again, &error));
    EXPECT_EQ(!again.missing.empty(), c.askedAgain);
}

INSTANTIATE_TEST_SUITE_P(Cases, ArchiveLedger, ::testing::ValuesIn(kLedgerCases),
                         [](const ::testing::TestParamInfo<LedgerCase>& info) {
                             return std::string(info.param.name);
                         });

// Data that arrive in a span the ledger holds (written by follow, or by a tool) erase it there.
TEST(ArchiveLedgerKept, DataArrivingErasesTheLedgerThere) {
    QTemporaryDir dir;
    const QString archive = dir.filePath("sds");
    const Pick pick{"PAR1", "BHZ", ""};
    const nrtssim::SimChannel* c = nrtssim::simFindChannel(pick.sta, pick.chn, pick.loc);
    ArchiveStream stream;
    stream.codes = codesOf(pick);
    stream.rate = c->rate();
    stream.serverFirst = c->time(0);
    stream.serverLast = c->time(c->count - 1);
    TestBooks books(archiveBooksPath(archive));
    MissingCause none;
    none.kind = MissingKind::ServerHadNone;
    none.askedUs = kTestNowUs;
    QString error;
    ASSERT_TRUE(
        books.ledger->record(stream.codes, {{c->timeUs(0), c->timeUs(4000)}}, none, &error));
    // Samples 1000 to 1999 arrive.
    writeHeld(archive, stream.codes, c->time(1000), c->rate(), 1000);
    ArchiveStreamPlan plan;
    ASSERT_TRUE(planArchiveStream(books.planning(), archive, stream, c->time(0), c->time(4000),
                                  &plan, &error));
    const std::vector<MissingSpan> left =
        books.missing(stream.codes, {c->timeUs(0), c->timeUs(4000)});
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].span, (ArchiveTimeSpan{c->timeUs(0), c->timeUs(1000) - 1}));
    EXPECT_EQ(left[1].span, (ArchiveTimeSpan{c->timeUs(1999) + 1, c->timeUs(4000)}));
    EXPECT_TRUE(plan.missing.empty()) << "the rest the server had none of";
}

} // namespace
