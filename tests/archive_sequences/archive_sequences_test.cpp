// Random sequences of operations on one archive each, through the real parvane-cli against the
// simulated server: syncs of random spans (their bounds on the sample grids and off them, open
// at the ends of the server's data), dry runs, syncs and follows killed with SIGKILL at a random
// moment, follows stopped with SIGTERM, day files cut at a random byte or deleted. The archive
// is checked after every operation (SequenceArchive.h) and at the end of every sequence synced
// twice: it then holds every sample the server has, and the second sync changes nothing.
//
// Two families, as the two sides of the simulator serve different times: syncs alone against
// the archived data (fixed, with the catalogue's gaps), and follows and syncs against the live
// server's disk loop (its clock at 120 times real speed, from a time two days before the wall
// clock's, some sequences across midnight).
//
// The random numbers of sequence k of seed S are those of S and k: PARVANE_SEQ_SEED=S
// PARVANE_SEQ_FIRST=k runs that sequence first again (the moments of the kills fall alike, but
// what a process has done by then depends on the machine, and the live data's day on the
// date). The sequences go on until the budget of operations or of seconds is spent
// (PARVANE_SEQ_STEPS, PARVANE_SEQ_SECONDS).
#include "tests/archive_sequences/SequenceArchive.h"
#include "tests/support/SimulatedServer.h"
#include "tools/nrtssim/SimCatalogue.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <numeric>

namespace {

// Sanitized trees run the same sequences several times slower: fewer of them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kFamilySeconds = 5;
#else
constexpr double kFamilySeconds = 12;
#endif
constexpr int kFamilySteps = 1500;
constexpr int kMostFailures = 3; // sequences reported before a family gives up
constexpr int64_t kSecondUs = 1000000;

// When a family stops starting sequences.
struct SequenceBudget {
    int steps = kFamilySteps;
    double seconds = kFamilySeconds;
};

// An environment variable's number, or fallback when it is not set.
double fromEnvironment(const char* name, double fallback) {
    bool ok = false;
    const double value = qEnvironmentVariable(name).toDouble(&ok);
    return ok ? value : fallback;
}

SequenceBudget budgetOfEnvironment() {
    SequenceBudget budget;
    budget.steps = int(fromEnvironment("PARVANE_SEQ_STEPS", budget.steps));
    budget.seconds = fromEnvironment("PARVANE_SEQ_SECONDS", budget.seconds);
    return budget;
}

uint64_t seedOfEnvironment() {
    bool ok = false;
    const uint64_t seed = qEnvironmentVariable("PARVANE_SEQ_SEED").toULongLong(&ok);
    return ok ? seed : std::random_device()();
}

// One sequence: its random numbers and the folder of its archive; the archive it worked on.
using Sequence = std::function<void(std::mt19937_64& random, const QString& root,
                                    std::unique_ptr<SequenceArchive>* archive)>;

// Runs sequences of the family until the budget is spent; each failing one is reported with
// the seed, its number and its operations, and its archive kept.
void runFamily(const char* family, const Sequence& sequence, SequenceBudget budget) {
    const uint64_t seed = seedOfEnvironment();
    const int first = int(fromEnvironment("PARVANE_SEQ_FIRST", 0));
    std::cout << family << ": seed " << seed << " (PARVANE_SEQ_SEED)" << std::endl;
    QElapsedTimer wall;
    wall.start();
    int operations = 0;
    int sequences = 0;
    int failures = 0;
    for (int k = first; operations < budget.steps && wall.elapsed() < budget.seconds * 1000 &&
                        failures < kMostFailures;
         ++k) {
        std::mt19937_64 random(seed * 1000003ULL + uint64_t(k));
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        std::unique_ptr<SequenceArchive> archive;
        sequence(random, dir.filePath("sds"), &archive);
        operations += archive->operations();
        ++sequences;
        if (!archive->failed())
            continue;
        ++failures;
        dir.setAutoRemove(false);
        ADD_FAILURE() << family << ": sequence " << k << " of seed " << seed
                      << " (PARVANE_SEQ_SEED=" << seed << " PARVANE_SEQ_FIRST=" << k
                      << " runs it first); its archive is "
                      << "kept in " << dir.path().toStdString() << "\n"
                      << archive->report().toStdString();
    }
    std::cout << family << ": " << sequences << " sequences, " << operations << " operations"
              << std::endl;
    testing::Test::RecordProperty("sequences", sequences);
    testing::Test::RecordProperty("operations", operations);
}

// The simulator's bounds, but a life longer than any sequence's, however slow the tree.
testsupport::SimBounds longLivedServer() {
    testsupport::SimBounds bounds;
    bounds.lifetimeMs = 600000;
    return bounds;
}

int64_t uniform(std::mt19937_64& random, int64_t low, int64_t high) {
    return std::uniform_int_distribution<int64_t>(low, high)(random);
}

bool chance(std::mt19937_64& random, int percent) {
    return uniform(random, 0, 99) < percent;
}

// A random choice of channels, at least one.
std::vector<size_t> somePicks(std::mt19937_64& random, size_t count) {
    std::vector<size_t> picks;
    for (size_t p = 0; p < count; ++p) {
        if (chance(random, 60))
            picks.push_back(p);
    }
    if (picks.empty())
        picks.push_back(size_t(uniform(random, 0, int64_t(count) - 1)));
    return picks;
}

// Mostly the defaults; now and then short records or another encoding.
QStringList someFormat(std::mt19937_64& random) {
    QStringList format;
    if (chance(random, 25))
        format << "--record-length"
               << "512";
    if (chance(random, 25))
        format << "--encoding" << (chance(random, 50) ? "steim1" : "int32");
    return format;
}

// A bound near us: on every channel's sample grid but the 100 sps one (whose samples lie at
// .xx5 s), between the others' samples and on the 100 sps grid, at any microsecond, or at a
// whole second.
int64_t someBound(std::mt19937_64& random, int64_t us) {
    switch (uniform(random, 0, 3)) {
    case 0:
        return us - us % 50000;
    case 1:
        return us - us % 10000 + 5000;
    case 2:
        return us;
    default:
        return us - us % kSecondUs;
    }
}

// The operation to run next, by weights in the order: sync, dry run, killed sync, follow
// stopped, killed follow, cut day file, deleted day file.
enum class Operation { Sync, DryRun, KilledSync, Follow, KilledFollow, Cut, Delete };
Operation someOperation(std::mt19937_64& random, const std::vector<int>& weights) {
    int64_t roll = uniform(random, 0, std::accumulate(weights.begin(), weights.end(), 0) - 1);
    for (size_t k = 0; k < weights.size(); ++k) {
        if (roll < weights[k])
            return Operation(k);
        roll -= weights[k];
    }
    return Operation::Sync;
}

// A moment within a sync's time, half the times when it is likely to write.
CliStop killedSync(std::mt19937_64& random, const SequenceArchive& archive) {
    const int64_t typical = archive.typicalSyncMs();
    return {CliStop::Kill, int(chance(random, 50) ? uniform(random, 0, typical * 13 / 10)
                                                  : uniform(random, typical / 2, typical))};
}

// Runs the cut or deletion the operation names; false when it was neither.
bool damage(Operation op, std::mt19937_64& random, SequenceArchive* archive) {
    if (op == Operation::Cut)
        archive->tear(random);
    else if (op == Operation::Delete)
        archive->remove(random);
    return op == Operation::Cut || op == Operation::Delete;
}

// The archived data: streams of four rates and phases, with the catalogue's gaps.
const std::vector<SimPick> kArchivedPicks = {{"PAR1", "BHZ", ""},
                                             {"PAR3", "SHZ", ""},
                                             {"PAR3", "EHZ", "01"},
                                             {"PAR4", "BHZ", ""},
                                             {"PAR2", "HNZ", "00"}};
// Where a sequence works (seconds after the first sample): the beginning of the data, each end
// of a gap (PAR3.SHZ at 37.5 s and from 3125 to 4125 s, PAR2.HNZ.00 from 1250 to 1281.25 s,
// PAR3.EHZ.01 at 2200.125 s), PAR3.EHZ.01's first sample, the end of the data.
const double kArchivedRegions[] = {0, 37.5, 1250, 1281.25, 1800.125, 2200.125, 3125, 4125, 10800};
constexpr int64_t kArchivedEndUs = nrtssim::kSimEpochUs + 12601 * kSecondUs; // after every last

void archivedSequence(std::mt19937_64& random, const QString& root,
                      std::unique_ptr<SequenceArchive>* out) {
    testsupport::SimulatedServer sim(longLivedServer());
    sim.startIsi();
    *out = std::make_unique<SequenceArchive>(root, kArchivedPicks,
                                             SequenceServer{sim.port(), nullptr, 0});
    SequenceArchive& archive = **out;
    const size_t region = size_t(uniform(random, 0, int64_t(std::size(kArchivedRegions)) - 1));
    const int64_t centre = nrtssim::kSimEpochUs + int64_t(kArchivedRegions[region] * 1e6) +
                           uniform(random, -30, 30) * kSecondUs;
    const int64_t half = uniform(random, 15, 60) * kSecondUs;
    int64_t since = centre - half;
    int64_t until = centre + half;
    const int steps = int(uniform(random, 2, 7));
    for (int s = 0; s < steps && !archive.failed(); ++s) {
        const Operation op = someOperation(random, {30, 10, 25, 0, 0, 20, 15});
        if (damage(op, random, &archive))
            continue;
        SyncStep step;
        step.picks = somePicks(random, kArchivedPicks.size());
        int64_t a = uniform(random, centre - half - 5 * kSecondUs, centre + half + 5 * kSecondUs);
        int64_t b = uniform(random, centre - half - 5 * kSecondUs, centre + half + 5 * kSecondUs);
        step.sinceUs = someBound(random, std::min(a, b));
        step.untilUs = std::max(step.sinceUs, someBound(random, std::max(a, b)));
        step.hasSince = !(region == 0 && chance(random, 30));
        step.hasUntil = !(region + 1 == std::size(kArchivedRegions) && chance(random, 30));
        step.dryRun = op == Operation::DryRun;
        step.format = someFormat(random);
        if (op == Operation::KilledSync)
            step.stop = killedSync(random, archive);
        since = std::min(since, step.hasSince ? step.sinceUs : nrtssim::kSimEpochUs);
        until = std::max(until, step.hasUntil ? step.untilUs : kArchivedEndUs);
        archive.sync(step);
    }
    if (!archive.failed())
        archive.finish(since, until);
}

// The live server's disk loop: 40, 20 (16-bit values) and 100 sps at .xx5 s.
const std::vector<SimPick> kLivePicks = {
    {"PAR1", "BHZ", ""}, {"PAR2", "BHZ", "10"}, {"PAR3", "EHZ", "01"}};
constexpr int kLivePacket = 100;
constexpr double kLiveSpeed = 120;
constexpr int64_t kLiveLoopUs = 6 * 3600 * kSecondUs;

// The earliest sample any channel may hold, as a time.
int64_t earliestAllowedUs(const SequenceArchive& archive, int64_t fallback) {
    int64_t earliest = fallback;
    for (size_t p = 0; p < archive.picks().size(); ++p) {
        if (!archive.allowed(p).empty())
            earliest =
                std::min(earliest, archive.picks()[p].channel().timeUs(archive.allowed(p).min()));
    }
    return earliest;
}

FollowStep someFollow(std::mt19937_64& random, Operation op) {
    FollowStep step;
    step.picks = somePicks(random, kLivePicks.size());
    const int64_t backs[] = {0, 20, 60, 180};
    step.backUs = backs[uniform(random, 0, 3)] * kSecondUs;
    const char* flushes[] = {"0.1", "0.2", "0.5"};
    step.flush = QLatin1String(flushes[uniform(random, 0, 2)]);
    step.format = someFormat(random);
    step.stop = op == Operation::KilledFollow
                    ? CliStop{CliStop::Kill, int(uniform(random, 0, 1500))}
                    : CliStop{CliStop::Terminate, int(uniform(random, 0, 600))};
    return step;
}

void liveSequence(std::mt19937_64& random, const QString& root,
                  std::unique_ptr<SequenceArchive>* out) {
    // Two days before the wall clock's, so that its clock, fast as it is, never runs ahead of
    // it (follow refuses packets from the future); half the sequences begin shortly before its
    // midnight and run into the next day.
    const int64_t dayUs = (QDateTime::currentSecsSinceEpoch() / 86400 - 2) * 86400 * kSecondUs;
    const int64_t startUs = chance(random, 50)
                                ? dayUs + 86400 * kSecondUs - uniform(random, 10, 120) * kSecondUs
                                : dayUs + uniform(random, 6 * 3600, 7 * 3600) * kSecondUs;
    const auto live = std::make_shared<nrtssim::SimLive>(startUs, kLiveSpeed, kLiveLoopUs);
    testsupport::SimulatedServer sim(longLivedServer());
    nrtssim::SimIsiOptions options;
    options.live = live;
    options.samplesPerPacket = kLivePacket;
    sim.startIsi(options);
    *out = std::make_unique<SequenceArchive>(root, kLivePicks,
                                             SequenceServer{sim.port(), live, kLivePacket});
    SequenceArchive& archive = **out;
    const int steps = int(uniform(random, 2, 6));
    for (int s = 0; s < steps && !archive.failed(); ++s) {
        const Operation op = someOperation(random, {15, 5, 10, 30, 15, 15, 10});
        if (damage(op, random, &archive))
            continue;
        if (op == Operation::Follow || op == Operation::KilledFollow) {
            archive.follow(someFollow(random, op));
            continue;
        }
        SyncStep step;
        step.picks = somePicks(random, kLivePicks.size());
        const int64_t now = live->nowUs();
        step.sinceUs = someBound(random, now - uniform(random, 0, 480) * kSecondUs);
        step.untilUs = someBound(random, step.sinceUs + uniform(random, 5, 150) * kSecondUs);
        step.hasUntil = chance(random, 80);
        step.dryRun = op == Operation::DryRun;
        step.format = someFormat(random);
        if (op == Operation::KilledSync)
            step.stop = killedSync(random, archive);
        archive.sync(step);
    }
    if (archive.failed())
        return;
    // Up to data every channel's server has; from the earliest sample any may hold.
    const int64_t until = live->nowUs() - 10 * kSecondUs;
    archive.finish(std::min(earliestAllowedUs(archive, until), until - kSecondUs), until);
}

TEST(ArchiveSequences, SyncsOfTheArchivedDataKeepEverySampleOnce) {
    runFamily("archived", archivedSequence, budgetOfEnvironment());
}

TEST(ArchiveSequences, FollowsAndSyncsOfTheLiveLoopKeepEverySampleOnce) {
    runFamily("live", liveSequence, budgetOfEnvironment());
}

} // namespace
