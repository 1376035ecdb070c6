// The rings of vantler's live window for 200 streams at 100 sps fed a day of samples (1.73
// billion), in packets of 100 s as a backfill brings them: the bytes the rings hold at the end
// and the time taken to feed them, within this machine's memory budget (a quarter of its
// physical memory, as the window keeps them) and, as the baseline in the same run, without a
// budget (a day each). The ratios of the two are printed.
#include "TimeReporter.h"
#include "vantler/SampleBudget.h"
#include "vantler/live/LiveChannels.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kStreams = 200;
constexpr double kRate = 100.0;
constexpr int kDay = 86400;
constexpr int kPacketSeconds = 100;
constexpr double kStart = 1700000000.0;

std::map<std::string, double>& heldBytes() {
    static std::map<std::string, double> bytes;
    return bytes;
}

// The packets of every stream for the kPacketSeconds from second s.
std::vector<LiveEvent> packetsAt(int s) {
    std::vector<LiveEvent> events(kStreams);
    for (int i = 0; i < kStreams; ++i) {
        LivePacket& p = events[size_t(i)].packet;
        const char* channels[] = {"BHZ", "BHN", "BHE"};
        p.stream = LiveStream{"S" + std::to_string(i / 3), channels[i % 3], ""};
        p.start = kStart + s;
        p.interval = 1.0 / kRate;
        p.ints.resize(size_t(kPacketSeconds * kRate));
        for (size_t k = 0; k < p.ints.size(); ++k)
            p.ints[k] = int32_t((int64_t(s) * 100 + int64_t(k)) % 2000) - 1000;
    }
    return events;
}

void feedDay(benchmark::State& state, const char* name, int64_t budget) {
    for (auto _ : state) {
        LiveChannels channels(kDay, budget);
        for (int s = 0; s < kDay; s += kPacketSeconds)
            channels.apply(packetsAt(s));
        state.counters["GB_held"] = double(channels.bytes()) / 1e9;
        state.counters["hours_kept"] = channels.keptSeconds() / 3600;
        heldBytes()[name] = double(channels.bytes());
    }
}

void BM_RingsWithoutBudget(benchmark::State& state) {
    feedDay(state, "BM_RingsWithoutBudget", std::numeric_limits<int64_t>::max());
}

void BM_RingsWithinBudget(benchmark::State& state) {
    state.counters["GB_budget"] = double(memoryBudgetFor(physicalMemoryBytes())) / 1e9;
    feedDay(state, "BM_RingsWithinBudget", memoryBudgetFor(physicalMemoryBytes()));
}

} // namespace

BENCHMARK(BM_RingsWithoutBudget)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_RingsWithinBudget)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatio(reporter, "time: within budget / without", "BM_RingsWithinBudget",
               "BM_RingsWithoutBudget");
    const auto within = heldBytes().find("BM_RingsWithinBudget");
    const auto without = heldBytes().find("BM_RingsWithoutBudget");
    if (within != heldBytes().end() && without != heldBytes().end() && without->second > 0)
        std::printf("%-58s %8.3f\n", "bytes held: within budget / without",
                    within->second / without->second);
    return 0;
}
