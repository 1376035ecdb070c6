// vantler's live window following 60 channels at 100 sps of the simulated server in live mode,
// its clock at ten times real speed, through a real live session over the loopback, shown
// offscreen at 1600 x 1000 with the scrolling view. Measured over a fixed stretch of wall time
// (a minute: ten minutes of data): the processor time of the window's thread as a share of one
// core, and the latency from the moment a packet's bytes were received (its receive stamp, on
// the steady clock) to the end of the first paint that shows it (median and 99th percentile).
// The baseline in the same run is the same feed taken from the queue into the rings with
// nothing drawn (for a third of the time); the ratio of the two is printed.
#include "TimeReporter.h"
#include "live/LiveSession.h"
#include "tools/nrtssim/SimCatalogue.h"
#include "tools/nrtssim/SimIsi.h"
#include "tools/nrtssim/SimServer.h"
#include "util/util.h"
#include "vantler/live/LiveScrollView.h"
#include "vantler/live/LiveWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <time.h>
#include <vector>

namespace {

constexpr int kStations = 20; // of three channels each
constexpr double kSpeed = 10.0;
constexpr int kDrawnMs = 60000;
constexpr int kBaselineMs = 20000;

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double quantile(std::vector<double> v, double q) {
    if (v.empty())
        return 0;
    const auto at = v.begin() + std::ptrdiff_t(q * double(v.size() - 1));
    std::nth_element(v.begin(), at, v.end());
    return *at;
}

// The simulated server, live at kSpeed, for the whole run; its clock starts as far behind the
// wall clock as it gains in that time, so that no packet lies ahead of the window's clock.
nrtssim::SimServer& server() {
    static nrtssim::SimServer* s = [] {
        constexpr int kLifetimeMs = (kDrawnMs + kBaselineMs) * 2;
        const double start = utilCurrentTime() - kSpeed * kLifetimeMs / 1000.0;
        nrtssim::SimIsiOptions options;
        options.live = std::make_shared<nrtssim::SimLive>(std::llround(start * 1e6), kSpeed,
                                                          6LL * 3600 * 1000000);
        auto* created =
            new nrtssim::SimServer(nrtssim::simIsiHandler(options), 0, kLifetimeMs, true);
        created->start();
        return created;
    }();
    return *s;
}

// Runs the window (drawn or not) for runMs; sets the counters.
void runWindow(benchmark::State& state, bool drawn, int runMs) {
    for (auto _ : state) {
        LiveTarget target;
        target.host = "127.0.0.1";
        target.port = server().port();
        target.selectors = {"BN*.HH?"};
        LiveWindow window(QStringLiteral("bench"), makeSessionSource(target));
        window.resize(1600, 1000);
        std::vector<double> latencies;
        int frames = 0;
        QObject::connect(&window, &LiveWindow::packetsShown,
                         [&](const std::vector<double>& received) {
                             const double now = liveSteadySeconds();
                             ++frames;
                             for (double stamp : received)
                                 latencies.push_back(now - stamp);
                         });
        if (drawn)
            window.show();
        else
            window.findChild<LiveScrollView*>("scrollView")->setPaused(true);
        const double cpu0 = threadCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        window.start();
        QTimer::singleShot(runMs, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        const double cpu = threadCpuSeconds() - cpu0;
        const double seconds = double(wall.elapsed()) / 1000;
        state.SetIterationTime(cpu);
        state.counters["core_share_pct"] = 100 * cpu / seconds;
        state.counters["channels"] = double(window.channels().channels().size());
        if (drawn) {
            state.counters["latency_median_ms"] = 1000 * quantile(latencies, 0.5);
            state.counters["latency_p99_ms"] = 1000 * quantile(latencies, 0.99);
            state.counters["packets_shown"] = double(latencies.size());
            state.counters["frames"] = frames;
        }
    }
}

void BM_LiveWindowScrolling(benchmark::State& state) {
    runWindow(state, true, kDrawnMs);
}
void BM_LiveQueueIntoRings(benchmark::State& state) {
    runWindow(state, false, kBaselineMs);
}
BENCHMARK(BM_LiveWindowScrolling)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveQueueIntoRings)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    nrtssim::simConfigureForBenchmark(3, kStations);
    netStartup();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatio(reporter, "processor time: window drawing / queue into rings only",
               "BM_LiveWindowScrolling", "BM_LiveQueueIntoRings");
    return 0;
}
