// bench_archive: the processor time of an idle parvane-cli sync, and of follow's planning, as the
// archive grows, against reading the record headers of the same day files (what a sync read on
// every run before the archive had an index).
//
//   bench_archive [--days D] [--cli PATH] [benchmark options]
//
// The simulated ISI server serves 300 channels (100 stations of LHZ, LHN and LHE at 1 sps, to
// keep the archive small) for D days (default 16). Three archives hold them for D/16, D/4 and D
// days: day files written with the archive's writer (4096-byte Steim-2 records) for the largest,
// the same files linked into the others; a fourth holds the days of the smallest in records of
// plain 32-bit integers (the same files, five times the bytes). --cli runs another parvane-cli
// (an older build, say) in BM_IdleSync. Measured, each archive synced once before (which
// indexes it):
//   - BM_IdleSync: parvane-cli sync of the days the archive holds, which finds nothing missing:
//     the processor time (user and system) of the process, from its start to its end;
//   - BM_FollowPlanning: what follow does before it connects, in this process: each channel's
//     holdings over the server's days read through the index, and its resume point;
//   - BM_HeaderLoop: libmseed reading the record headers of the archive's day files.
// The ratios printed at the end compare the largest archive with the smallest (the same number
// of channels, 16 times the days and bytes) and the idle sync with the header loop.
#include "archive/ArchiveDatabase.h"
#include "archive/TsIndex.h"
#include "bench/TimeReporter.h"
#include "jobs/ArchiveSync.h"
#include "output/MiniSeedStream.h"
#include "output/SdsArchive.h"
#include "output/SdsStreamWriter.h"
#include "tools/nrtssim/SimCatalogue.h"
#include "tools/nrtssim/SimIsi.h"
#include "tools/nrtssim/SimServer.h"
#include "util/util.h"

#include <benchmark/benchmark.h>
#include <libmseed.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int kStations = 100;

struct Archive {
    QString root;
    int days = 0;
    QStringList files;
    int64_t bytes = 0;
};

struct Setup {
    QTemporaryDir dir;
    std::vector<Archive> archives; // smallest first, then the smallest's days in plain integers
    std::vector<ArchiveStream> streams;
    int port = 0;
    int days = 0;
    std::string cli = PARVANE_CLI;
};

Setup* theSetup = nullptr;

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

std::vector<ArchiveStream> simStreams() {
    std::vector<ArchiveStream> streams;
    for (const nrtssim::SimStation& station : nrtssim::simCatalogue()) {
        if (station.name.rfind("BN", 0) != 0)
            continue;
        for (const nrtssim::SimChannel& c : station.channels) {
            ArchiveStream s;
            s.codes = {"XX", QByteArray::fromStdString(station.name), "",
                       QByteArray::fromStdString(c.chn)};
            s.rate = c.rate();
            s.serverFirst = c.time(0);
            s.serverLast = c.time(c.count - 1);
            streams.push_back(s);
        }
    }
    return streams;
}

// Writes `days` days of every stream into root: a slow wave and a little noise.
bool writeArchive(const QString& root, const std::vector<ArchiveStream>& streams, int days,
                  MiniSeedEncoding encoding) {
    std::vector<int32_t> day(86400);
    for (size_t k = 0; k < streams.size(); ++k) {
        SdsStreamWriter sink(root, streams[k].codes, {});
        MiniSeedStream stream(streams[k].codes, {4096, encoding}, &sink);
        for (int d = 0; d < days; ++d) {
            for (size_t i = 0; i < day.size(); ++i)
                day[i] = int32_t(std::lround(2000.0 * std::sin(double(i) / 300.0))) +
                         int32_t((i * 7919 + k * 31 + size_t(d)) % 17);
            if (!stream.addIntegers(streams[k].serverFirst + d * 86400.0, 1.0, day.data(),
                                    int64_t(day.size())))
                return false;
        }
        if (!stream.flush())
            return false;
    }
    return true;
}

// Links the day files of root's first `days` days into into.
bool linkDays(const QString& root, const QString& into, const std::vector<ArchiveStream>& streams,
              int days) {
    const int64_t first = sdsDay(std::llround(streams.front().serverFirst * 1e6));
    for (const ArchiveStream& s : streams) {
        for (int64_t d = first; d < first + days; ++d) {
            const QString from = sdsDayFilePath(root, s.codes, d);
            const QString to = sdsDayFilePath(into, s.codes, d);
            if (!QDir().mkpath(QFileInfo(to).absolutePath()) ||
                ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
                return false;
        }
    }
    return true;
}

void listFiles(Archive* a) {
    QDirIterator it(a->root, {"*.D.*"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        a->files.append(it.next());
        a->bytes += QFileInfo(a->files.last()).size();
    }
}

// Runs parvane-cli sync over the days the archive holds; the processor time of the process
// (user and system), or a negative number when it did not end with status 0.
double runSync(const Archive& a) {
    const double since = theSetup->streams.front().serverFirst;
    const std::string root = a.root.toStdString();
    const std::string port = std::to_string(theSetup->port);
    char until[64];
    std::snprintf(until, sizeof(until), "%.3f", since + a.days * 86400.0 - 1);
    char from[64];
    std::snprintf(from, sizeof(from), "%.3f", since);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDERR_FILENO);
        execl(theSetup->cli.c_str(), "parvane-cli", "sync", "--archive", root.c_str(), "--host",
              "127.0.0.1", "--port", port.c_str(), "--channel", "BN*.LH?", "--since", from,
              "--until", until, "--quiet", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return -1;
    const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? cpu : -cpu;
}

const Archive& archiveOf(const benchmark::State& state) {
    return theSetup->archives[size_t(state.range(0))];
}

void describe(benchmark::State& state, const Archive& a) {
    state.counters["days"] = a.days;
    state.counters["files"] = double(a.files.size());
    state.counters["MB"] = double(a.bytes) / 1e6;
}

void BM_IdleSync(benchmark::State& state) {
    const Archive& a = archiveOf(state);
    for (auto _ : state) {
        const double cpu = runSync(a);
        if (cpu < 0)
            state.SkipWithError("parvane-cli sync did not end with status 0");
        state.SetIterationTime(std::abs(cpu));
    }
    describe(state, a);
}

void BM_FollowPlanning(benchmark::State& state) {
    const Archive& a = archiveOf(state);
    for (auto _ : state) {
        const double start = processCpuSeconds();
        ArchiveDatabase db;
        QString error;
        if (!db.open(archiveDatabasePath(a.root), &error))
            state.SkipWithError("cannot open the database");
        TsIndex index(&db);
        for (const ArchiveStream& s : theSetup->streams) {
            ArchiveStreamPlan plan;
            if (!readArchiveStream(&index, a.root, s, s.serverFirst, s.serverLast, true, &plan,
                                   &error) ||
                plan.holdings.spans.empty())
                state.SkipWithError("the holdings cannot be read");
            const int64_t last = plan.holdings.spans.back().endUs;
            int32_t value = 0;
            benchmark::DoNotOptimize(
                archiveSegmentEnd(a.root, s.codes, last, last + 1000000, &value));
        }
        state.SetIterationTime(processCpuSeconds() - start);
    }
    describe(state, a);
}

void BM_HeaderLoop(benchmark::State& state) {
    const Archive& a = archiveOf(state);
    for (auto _ : state) {
        const double start = processCpuSeconds();
        for (const QString& path : a.files) {
            const QByteArray name = QFile::encodeName(path);
            MSFileParam* param = nullptr;
            MSRecord* msr = nullptr;
            while (ms_readmsr_r(&param, &msr, name.constData(), -1, nullptr, nullptr, 1, 0, 0) ==
                   MS_NOERROR)
                benchmark::DoNotOptimize(msr->starttime);
            ms_readmsr_r(&param, &msr, nullptr, 0, nullptr, nullptr, 0, 0, 0);
        }
        state.SetIterationTime(processCpuSeconds() - start);
    }
    describe(state, a);
}

BENCHMARK(BM_IdleSync)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FollowPlanning)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeaderLoop)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Takes "--name VALUE" out of the arguments; fallback when it is not there.
std::string takeOption(int* argc, char** argv, const char* name, const std::string& fallback) {
    for (int i = 1; i + 1 < *argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) {
            const std::string value = argv[i + 1];
            for (int k = i; k + 2 < *argc; ++k)
                argv[k] = argv[k + 2];
            *argc -= 2;
            return value;
        }
    }
    return fallback;
}

bool prepare(Setup* setup) {
    setup->streams = simStreams();
    const int sizes[] = {std::max(1, setup->days / 16), std::max(1, setup->days / 4), setup->days};
    const QString largest = setup->dir.filePath("sds2");
    if (!writeArchive(largest, setup->streams, sizes[2], MiniSeedEncoding::Steim2))
        return false;
    for (int k = 0; k < 3; ++k) {
        Archive a;
        a.root = setup->dir.filePath("sds" + QString::number(k));
        a.days = sizes[k];
        if (a.root != largest && !linkDays(largest, a.root, setup->streams, a.days))
            return false;
        listFiles(&a);
        setup->archives.push_back(a);
    }
    Archive plain;
    plain.root = setup->dir.filePath("sds3");
    plain.days = sizes[0];
    if (!writeArchive(plain.root, setup->streams, plain.days, MiniSeedEncoding::Int32))
        return false;
    listFiles(&plain);
    setup->archives.push_back(plain);
    for (const Archive& a : setup->archives) {
        if (runSync(a) < 0) // indexes the archive: every day file read once
            return false;
    }
    return true;
}

// The full name of the benchmark runs of archive k.
std::string runName(const char* function, int k) {
    return std::string(function) + "/" + std::to_string(k);
}

} // namespace

int main(int argc, char** argv) {
    Setup setup;
    setup.days = std::atoi(takeOption(&argc, argv, "--days", "16").c_str());
    setup.cli = takeOption(&argc, argv, "--cli", setup.cli);
    if (setup.days < 1 || !setup.dir.isValid()) {
        std::fputs("usage: bench_archive [--days D] [--cli PATH] [benchmark options]\n", stderr);
        return 2;
    }
    nrtssim::simConfigureForBenchmark(setup.days * 24, kStations, true);
    netStartup();
    nrtssim::SimIsi isi;
    nrtssim::SimServer sim(isi.handler(), 0, 24 * 3600 * 1000);
    if (!sim.start()) {
        std::fputs("bench_archive: no simulated server\n", stderr);
        return 1;
    }
    setup.port = sim.port();
    theSetup = &setup;
    if (!prepare(&setup)) {
        std::fputs("bench_archive: cannot write or index the archives\n", stderr);
        return 1;
    }
    for (const Archive& a : setup.archives)
        std::printf("archive %d: %d days of %zu channels, %lld day files, %.1f MB\n",
                    int(&a - setup.archives.data()), a.days, setup.streams.size(),
                    static_cast<long long>(a.files.size()), double(a.bytes) / 1e6);
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    sim.stop();
    const std::string idle0 = runName("BM_IdleSync", 0);
    const std::string idle2 = runName("BM_IdleSync", 2);
    const std::string follow0 = runName("BM_FollowPlanning", 0);
    const std::string follow2 = runName("BM_FollowPlanning", 2);
    const std::string headers2 = runName("BM_HeaderLoop", 2);
    const std::string plain = runName("BM_IdleSync", 3);
    printRatio(reporter, "idle sync, largest archive / smallest", idle2.c_str(), idle0.c_str());
    printRatio(reporter, "idle sync, smallest in plain integers (5x the bytes) / Steim-2",
               plain.c_str(), idle0.c_str());
    printRatio(reporter, "follow planning, largest archive / smallest", follow2.c_str(),
               follow0.c_str());
    printRatio(reporter, "idle sync / header loop, largest archive", idle2.c_str(),
               headers2.c_str());
    return 0;
}
