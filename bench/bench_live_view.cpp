// vantler's live window following 60 channels at 100 sps, fed at ten times real time by a
// stand-in source on its own thread (one packet of a second per channel every 100 ms), shown
// offscreen at 1600 x 1000 with the scrolling view. Measured over a fixed stretch of wall time:
// the processor time of the window (the process's time less the feeding thread's) as a share of
// one core, and the latency from a packet's hand-over to the sink to the end of the first paint
// that shows it (median and 99th percentile). The baseline in the same run is the same feed
// taken from the queue into the rings with nothing drawn; the ratio of the two is printed.
#include "TimeReporter.h"
#include "vantler/live/LiveScrollView.h"
#include "vantler/live/LiveWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <time.h>
#include <vector>

namespace {

constexpr int kChannels = 60;
constexpr double kRate = 100.0;
constexpr double kSpeed = 10.0;
constexpr int kRunMs = 20000;
constexpr double kT0 = 1700000000.0;

double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Hands a second of every channel to the sink each 1 / kSpeed seconds, remembering when each
// packet's last sample was handed over.
class PacedSource : public LiveSource {
public:
    struct Sent {
        double end;  // time of its last sample
        double when; // steady clock at the hand-over
    };

    ~PacedSource() override { stop(); }
    void start(LiveSink* sink) override {
        m_thread = std::thread([this, sink] { run(sink); });
    }
    void stop() override {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    double cpu() const { return m_cpu; }
    // The hand-overs of channel c up to time `shown`, taken out.
    std::vector<double> takeShown(int c, double shown) {
        std::vector<double> when;
        const std::lock_guard<std::mutex> lock(m_mutex);
        auto& q = m_sent[size_t(c)];
        while (!q.empty() && q.front().end <= shown) {
            when.push_back(q.front().when);
            q.pop_front();
        }
        return when;
    }

private:
    void run(LiveSink* sink) {
        std::vector<LivePacket> packets(kChannels);
        for (int c = 0; c < kChannels; ++c) {
            packets[size_t(c)].stream = LiveStream{"S" + std::to_string(c), "BHZ", ""};
            packets[size_t(c)].interval = 1 / kRate;
            packets[size_t(c)].ints.resize(size_t(kRate));
        }
        const auto begin = std::chrono::steady_clock::now();
        for (int64_t second = 0; !m_stop; ++second) {
            std::this_thread::sleep_until(
                begin + std::chrono::microseconds(int64_t(double(second) * 1e6 / kSpeed)));
            for (int c = 0; c < kChannels; ++c) {
                LivePacket& p = packets[size_t(c)];
                p.start = kT0 + double(second);
                for (int i = 0; i < int(kRate); ++i)
                    p.ints[size_t(i)] =
                        int32_t(1000 * std::sin(0.01 * double(second * 100 + i) * (c + 1)));
                sink->packet(p);
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_sent[size_t(c)].push_back({p.end(), steadySeconds()});
            }
        }
        m_cpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    }

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<double> m_cpu{0};
    std::mutex m_mutex;
    std::deque<Sent> m_sent[kChannels];
};

double quantile(std::vector<double> v, double q) {
    if (v.empty())
        return 0;
    const auto at = v.begin() + std::ptrdiff_t(q * double(v.size() - 1));
    std::nth_element(v.begin(), at, v.end());
    return *at;
}

// Runs the window (drawn or not) for kRunMs; sets the counters.
void runWindow(benchmark::State& state, bool drawn) {
    for (auto _ : state) {
        auto* source = new PacedSource;
        LiveWindow window(QStringLiteral("bench"), std::unique_ptr<LiveSource>(source));
        window.resize(1600, 1000);
        std::vector<double> latencies;
        auto* scroll = window.findChild<LiveScrollView*>("scrollView");
        QObject::connect(scroll, &LiveScrollView::painted, [&] {
            const double now = steadySeconds();
            for (int c = 0; c < kChannels && size_t(c) < window.channels().channels().size(); ++c)
                for (double when :
                     source->takeShown(c, window.channels().channels()[size_t(c)].ring->newest()))
                    latencies.push_back(now - when);
        });
        if (drawn)
            window.show();
        else
            scroll->setPaused(true);
        const double cpu0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        QElapsedTimer wall;
        wall.start();
        window.start();
        QTimer::singleShot(kRunMs, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        source->stop();
        const double cpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0 - source->cpu();
        const double seconds = double(wall.elapsed()) / 1000;
        state.SetIterationTime(cpu);
        state.counters["core_share_pct"] = 100 * cpu / seconds;
        state.counters["channels"] = double(window.channels().channels().size());
        if (drawn) {
            state.counters["latency_median_ms"] = 1000 * quantile(latencies, 0.5);
            state.counters["latency_p99_ms"] = 1000 * quantile(latencies, 0.99);
            state.counters["packets_shown"] = double(latencies.size());
        }
    }
}

void BM_LiveWindowScrolling(benchmark::State& state) {
    runWindow(state, true);
}
void BM_LiveQueueIntoRings(benchmark::State& state) {
    runWindow(state, false);
}
BENCHMARK(BM_LiveWindowScrolling)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveQueueIntoRings)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatio(reporter, "processor time: window drawing / queue into rings only",
               "BM_LiveWindowScrolling", "BM_LiveQueueIntoRings");
    return 0;
}
