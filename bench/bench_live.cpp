// bench_live: the processor time of parvane-cli follow keeping an SDS archive of live streams.
//
//   bench_live [--seconds S] [--stations N] [--speed F]
//
// The simulated server in live mode (its clock F times real speed, default 10, never reaching
// the wall clock within the run) serves N
// stations (default 20) of three 100 sps channels: 60 channels. parvane-cli follow writes them
// all into an empty SDS archive for S seconds of wall time (default 30), from the newest data,
// and is then stopped with SIGINT. Reported: follow's processor time (user + system) as a share
// of one core over the run, the same for the simulator serving the data (the baseline, in this
// process), and their ratio.
#include "tools/nrtssim/SimCatalogue.h"
#include "tools/nrtssim/SimIsi.h"
#include "tools/nrtssim/SimServer.h"
#include "util/util.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

double cpuSeconds(const rusage& usage) {
    return double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1e6 +
           double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) / 1e6;
}

double selfCpu() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return cpuSeconds(usage);
}

// Starts parvane-cli follow of every BN* channel into archive; its process id.
pid_t startFollow(int port, const std::string& archive) {
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string host = "127.0.0.1:" + std::to_string(port);
        execl(PARVANE_CLI, "parvane-cli", "follow", "--host", host.c_str(), "--channel", "BN*.HH?",
              "--archive", archive.c_str(), "--quiet", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

long option(int argc, char** argv, const char* name, long fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return std::strtol(argv[i + 1], nullptr, 10);
    }
    return fallback;
}

} // namespace

int main(int argc, char** argv) {
    const long seconds = option(argc, argv, "--seconds", 30);
    const long stations = option(argc, argv, "--stations", 20);
    const double speed = double(option(argc, argv, "--speed", 10));
    nrtssim::simConfigureForBenchmark(3, int(stations));
    netStartup();
    char dir[] = "/tmp/bench_live.XXXXXX";
    if (mkdtemp(dir) == nullptr)
        return 1;
    nrtssim::SimIsiOptions options;
    // The simulated clock starts as far behind the wall clock as it gains in the run, so that
    // follow never refuses its packets as lying ahead of the clock.
    const double start = utilCurrentTime() - speed * double(seconds + 60);
    options.live =
        std::make_shared<nrtssim::SimLive>(std::llround(start * 1e6), speed, 6LL * 3600 * 1000000);
    nrtssim::SimServer server(nrtssim::simIsiHandler(options), 0, int(seconds + 60) * 1000, true);
    if (!server.start())
        return 1;
    const double simBefore = selfCpu();
    const int64_t started = utilMonotonicMsec();
    const pid_t follow = startFollow(server.port(), std::string(dir) + "/sds");
    sleepMsec(static_cast<unsigned long>(seconds * 1000));
    kill(follow, SIGINT);
    int status = 0;
    rusage usage{};
    wait4(follow, &status, 0, &usage);
    const double wall = double(utilMonotonicMsec() - started) / 1000.0;
    const double followShare = cpuSeconds(usage) / wall;
    const double simShare = (selfCpu() - simBefore) / wall;
    server.stop();
    std::printf("%ld channels at 100 sps, clock %.0fx, %.1f s of wall time (exit status %d)\n",
                stations * 3, speed, wall, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    std::printf("%-58s %7.2f %%\n", "follow: processor time, share of one core", followShare * 100);
    std::printf("%-58s %7.2f %%\n", "baseline: the simulator serving the data", simShare * 100);
    if (simShare > 0)
        std::printf("%-58s %8.3f\n", "follow / simulator", followShare / simShare);
    std::error_code error;
    std::filesystem::remove_all(dir, error);
    return 0;
}
