// bench_archive_index: parvane-cli archive index over an SDS archive, against a loop that only
// reads the record headers of the same day files with libmseed.
//
//   bench_archive_index [--days D] [--channels C] [benchmark options]
//
// The archive: C channels (default 3) at 100 sps for D days (default 4) of a seismic-like
// signal, written with the archive's writer in 4096-byte Steim-2 records. Measured, the files
// in the page cache each time:
//   - the command indexing every day file into a new database (--rebuild: all read and hashed),
//   - the command again over an archive it has indexed (nothing changed: nothing read),
//   - the header loop: ms_readmsr_r over each file, headers only (the least any index reads),
//   - the MD5 of every byte of the files (what an index that hashes its sections adds).
// The ratios of the command's times to the loop's, and to the hashing, are printed at the end.
#include "bench/TimeReporter.h"
#include "output/MiniSeedStream.h"
#include "output/SdsStreamWriter.h"

#include <benchmark/benchmark.h>
#include <libmseed.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr double kStart = 1609459200.0; // 2021-01-01
constexpr double kRate = 100;

struct Archive {
    QTemporaryDir dir;
    QString root;
    QStringList files;
    int64_t bytes = 0;
};

Archive* theArchive = nullptr;

// A day of samples: two waves and noise of a few counts.
std::vector<int32_t> daySignal(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int32_t> noise(-20, 20);
    std::vector<int32_t> s(size_t(86400 * kRate));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i);
        s[i] = int32_t(std::lround(8000.0 * std::sin(t / 63.0) + 3000.0 * std::sin(t / 7.0))) +
               noise(rng);
    }
    return s;
}

bool writeArchive(Archive* a, int days, int channels) {
    a->root = a->dir.filePath("sds");
    const char* names[] = {"HHZ", "HHN", "HHE", "HH1", "HH2", "HH3"};
    for (int c = 0; c < channels; ++c) {
        const MiniSeedCodes codes{"XX", "BENCH", "", names[c % 6]};
        SdsStreamWriter sink(a->root, codes, {});
        MiniSeedStream stream(codes, {4096, MiniSeedEncoding::Steim2}, &sink);
        for (int d = 0; d < days; ++d) {
            const std::vector<int32_t> s = daySignal(unsigned(c * 1000 + d));
            if (!stream.addIntegers(kStart + d * 86400.0, 1 / kRate, s.data(), int64_t(s.size())))
                return false;
        }
        if (!stream.flush())
            return false;
    }
    QDirIterator it(a->root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        a->files.append(it.next());
        a->bytes += QFile(a->files.last()).size();
    }
    a->files.sort();
    return true;
}

// Runs parvane-cli archive index over the archive; false when it did not end with status 0.
bool runCommand(const QString& database, bool rebuild) {
    QStringList args{"archive", "index",  "--archive", theArchive->root,
                     "--index", database, "--quiet"};
    if (rebuild)
        args.append("--rebuild");
    QProcess process;
    process.start(QStringLiteral(PARVANE_CLI), args);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

void setBytes(benchmark::State& state) {
    state.SetBytesProcessed(int64_t(state.iterations()) * theArchive->bytes);
    state.counters["files"] = double(theArchive->files.size());
}

void BM_ArchiveIndexAllRead(benchmark::State& state) {
    const QString database = theArchive->dir.filePath("all.sqlite");
    for (auto _ : state) {
        state.PauseTiming();
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(database + suffix);
        state.ResumeTiming();
        if (!runCommand(database, true))
            state.SkipWithError("parvane-cli archive index failed");
    }
    setBytes(state);
}

void BM_ArchiveIndexNothingChanged(benchmark::State& state) {
    const QString database = theArchive->dir.filePath("kept.sqlite");
    if (!runCommand(database, false))
        state.SkipWithError("parvane-cli archive index failed");
    for (auto _ : state) {
        if (!runCommand(database, false))
            state.SkipWithError("parvane-cli archive index failed");
    }
    setBytes(state);
}

void BM_LibmseedHeaderLoop(benchmark::State& state) {
    int64_t records = 0;
    for (auto _ : state) {
        records = 0;
        for (const QString& path : theArchive->files) {
            const QByteArray name = QFile::encodeName(path);
            MSFileParam* param = nullptr;
            MSRecord* msr = nullptr;
            while (ms_readmsr_r(&param, &msr, name.constData(), -1, nullptr, nullptr, 1, 0, 0) ==
                   MS_NOERROR) {
                benchmark::DoNotOptimize(msr->starttime);
                ++records;
            }
            ms_readmsr_r(&param, &msr, nullptr, 0, nullptr, nullptr, 0, 0, 0);
        }
    }
    state.counters["records"] = double(records);
    setBytes(state);
}

// What every index that keeps an MD5 of its sections does at least: the hash of every byte.
void BM_Md5OfTheFiles(benchmark::State& state) {
    for (auto _ : state) {
        for (const QString& path : theArchive->files) {
            QFile file(path);
            QCryptographicHash hash(QCryptographicHash::Md5);
            if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
                state.SkipWithError("cannot read a day file");
            benchmark::DoNotOptimize(hash.result().constData());
        }
    }
    setBytes(state);
}

BENCHMARK(BM_ArchiveIndexAllRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ArchiveIndexNothingChanged)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibmseedHeaderLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Md5OfTheFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// Takes "--name N" out of the arguments; fallback when it is not there.
int takeOption(int* argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < *argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) {
            const int value = std::atoi(argv[i + 1]);
            for (int k = i; k + 2 < *argc; ++k)
                argv[k] = argv[k + 2];
            *argc -= 2;
            return value;
        }
    }
    return fallback;
}

} // namespace

int main(int argc, char** argv) {
    const int days = takeOption(&argc, argv, "--days", 4);
    const int channels = takeOption(&argc, argv, "--channels", 3);
    QCoreApplication app(argc, argv); // for the processes started
    Archive archive;
    if (days < 1 || channels < 1 || !archive.dir.isValid() ||
        !writeArchive(&archive, days, channels)) {
        std::fprintf(stderr, "bench_archive_index: cannot write the archive\n");
        return 1;
    }
    theArchive = &archive;
    std::printf("archive: %lld day files, %.1f MB\n", static_cast<long long>(archive.files.size()),
                double(archive.bytes) / 1e6);
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatio(reporter, "archive index, every file read / libmseed header loop",
               "BM_ArchiveIndexAllRead", "BM_LibmseedHeaderLoop");
    printRatio(reporter, "archive index, nothing changed / libmseed header loop",
               "BM_ArchiveIndexNothingChanged", "BM_LibmseedHeaderLoop");
    printRatio(reporter, "archive index, every file read / MD5 of the files",
               "BM_ArchiveIndexAllRead", "BM_Md5OfTheFiles");
    benchmark::Shutdown();
    return 0;
}
