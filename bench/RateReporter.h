#ifndef PARVANE_BENCH_RATEREPORTER_H
#define PARVANE_BENCH_RATEREPORTER_H

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Console output plus the rate of each benchmark in its counter named `counter` ("samples/s"
// unless given; the median when runs are repeated), for the ratios printed at the end.
class RateReporter : public benchmark::ConsoleReporter {
public:
    explicit RateReporter(std::string counter = "samples/s") : counter_(std::move(counter)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto rate = run.counters.find(counter_);
            const bool single = run.run_type == Run::RT_Iteration;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!run.error_occurred && rate != run.counters.end() && (single || median)) {
                rates[run.run_name.function_name] = rate->second.value;
                // With arguments: under the whole name too ("BM_Served/10/real_time").
                rates[run.benchmark_name()] = rate->second.value;
            }
        }
    }

    // Prints "label ratio", the rate of `measured` over that of `baseline`, when both ran.
    void printRatio(const char* label, const char* measured, const char* baseline) const {
        const auto mine = rates.find(measured);
        const auto ref = rates.find(baseline);
        if (mine != rates.end() && ref != rates.end() && ref->second > 0)
            std::printf("%-45s %.2f\n", label, mine->second / ref->second);
    }

    std::map<std::string, double> rates;

private:
    std::string counter_;
};

#endif
