// bench_sync_servers: parvane-cli sync --servers over N simulated servers against N syncs of one
// server each, one after another (the speed-up of syncing servers at once).
//
//   bench_sync_servers [benchmark options]
//
// Each simulated ISI server holds an hour of the three 100 sps channels BNCH.HHZ, HHN and HHE;
// every server's streams go under a network code of their own into an empty SDS archive
// (4096-byte Steim-2 records). Measured for N = 1, 2, 4 and 8 servers:
//   - one parvane-cli sync --servers FILE --parallel N,
//   - N parvane-cli sync --host runs, one after another.
// The ratios of the sequential runs' times to the one run's are printed at the end.
#include "bench/TimeReporter.h"
#include "tools/nrtssim/SimCatalogue.h"
#include "tools/nrtssim/SimIsi.h"
#include "tools/nrtssim/SimServer.h"
#include "util/util.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kHours = 1;
constexpr int kMaxServers = 8;
const char* const kUntil = "2021-01-01T00:59:59";

// The simulated servers, started once for every benchmark.
struct Servers {
    std::vector<std::unique_ptr<nrtssim::SimIsi>> sides;
    std::vector<std::unique_ptr<nrtssim::SimServer>> servers;
};

Servers* theServers = nullptr;

QString network(int i) {
    return QStringLiteral("N%1").arg(i);
}

// parvane-cli sync with args into root; false when it did not end with status 0.
bool runSync(const QString& root, const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(PARVANE_CLI),
                  QStringList{"sync", "--archive", root, "--until", kUntil, "--quiet"} + args);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

QStringList hostArgs(int i) {
    return {"--host",    "127.0.0.1", "--port",    QString::number(theServers->servers[i]->port()),
            "--network", network(i),  "--channel", "BNCH.HH?"};
}

// The servers file of the first n servers in dir.
QString writeServersFile(const QTemporaryDir& dir, int n) {
    QFile file(dir.filePath("servers"));
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    for (int i = 0; i < n; ++i)
        file.write(QStringLiteral("127.0.0.1:%1 isi %2 BNCH.HH?\n")
                       .arg(theServers->servers[i]->port())
                       .arg(network(i))
                       .toLatin1());
    return file.fileName();
}

void setSamples(benchmark::State& state, int n) {
    state.counters["samples"] = double(int64_t(n) * 3 * kHours * 360000);
}

void BM_SyncServersAtOnce(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString file = writeServersFile(dir, n);
        state.ResumeTiming();
        if (file.isEmpty() ||
            !runSync(dir.filePath("sds"), {"--servers", file, "--parallel", QString::number(n)}))
            state.SkipWithError("parvane-cli sync --servers failed");
    }
    setSamples(state, n);
}

void BM_SyncServersOneByOne(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        state.ResumeTiming();
        for (int i = 0; i < n; ++i) {
            if (!runSync(dir.filePath("sds"), hostArgs(i)))
                state.SkipWithError("parvane-cli sync --host failed");
        }
    }
    setSamples(state, n);
}

BENCHMARK(BM_SyncServersAtOnce)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SyncServersOneByOne)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // for the processes started
    nrtssim::simConfigureForBenchmark(kHours + 1);
    netStartup();
    Servers servers;
    for (int i = 0; i < kMaxServers; ++i) {
        servers.sides.push_back(std::make_unique<nrtssim::SimIsi>());
        servers.servers.push_back(
            std::make_unique<nrtssim::SimServer>(servers.sides.back()->handler(), 0, 3600 * 1000));
        if (!servers.servers.back()->start()) {
            std::fputs("bench_sync_servers: no simulated server\n", stderr);
            return 1;
        }
    }
    theServers = &servers;
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int n : {2, 4, 8}) {
        const std::string label = "speed-up of sync --servers, " + std::to_string(n) + " servers";
        const std::string atOnce = "BM_SyncServersAtOnce/" + std::to_string(n);
        const std::string oneByOne = "BM_SyncServersOneByOne/" + std::to_string(n);
        printRatio(reporter, label.c_str(), oneByOne.c_str(), atOnce.c_str());
    }
    benchmark::Shutdown();
    for (auto& s : servers.servers)
        s->stop();
    return 0;
}
