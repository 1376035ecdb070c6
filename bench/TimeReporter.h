#ifndef PARVANE_BENCH_TIMEREPORTER_H
#define PARVANE_BENCH_TIMEREPORTER_H

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Console output plus the time per iteration of each benchmark (the median when runs are
// repeated), for the ratios printed at the end; a benchmark with arguments is named with them
// ("BM_Png/quality:80").
class TimeReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool single = run.run_type == Run::RT_Iteration;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!run.error_occurred && (single || median))
                seconds[nameOf(run)] = run.GetAdjustedRealTime();
        }
    }
    std::map<std::string, double> seconds;

private:
    static std::string nameOf(const Run& run) {
        const std::string& args = run.run_name.args;
        return args.empty() ? run.run_name.function_name : run.run_name.function_name + "/" + args;
    }
};

inline void printRatio(const TimeReporter& r, const char* label, const char* measured,
                       const char* baseline) {
    const auto m = r.seconds.find(measured);
    const auto b = r.seconds.find(baseline);
    if (m != r.seconds.end() && b != r.seconds.end() && b->second > 0)
        std::printf("%-58s %8.3f\n", label, m->second / b->second);
}

#endif
