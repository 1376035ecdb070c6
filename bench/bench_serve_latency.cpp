// parvane-cli serve following 60 channels at 100 sps (20 stations of three) of the simulated
// server in live mode, its clock at ten times real speed.
//
// BM_Latency: in process, the live session, serve's feed, ring and SeedLink server as the
// command puts them together, and a SeedLink client over the loopback asking for every station.
// Measured for each SeedLink packet: from the arrival of the ISI packet that brought its first
// sample (the packet's receive stamp on the steady clock) to the packet's arrival at the
// client; the median and 99th percentile, with --flush 1 and, as the baseline, with a flush
// interval longer than the run (only full records leave, as before --flush).
//
// BM_Processor: parvane-cli serve --flush 1 and parvane-cli follow of the same streams as
// processes side by side, each its own connection to the simulator, for the same wall time: the
// processor time (user + system, from wait4) of each as a share of one core, and their ratio.
#include "cli/ServeFeed.h"
#include "live/LiveSession.h"
#include "seedlink/seedlink.h"
#include "tools/nrtssim/SimCatalogue.h"
#include "tools/nrtssim/SimIsi.h"
#include "tools/nrtssim/SimServer.h"
#include "util/util.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kStations = 20;
constexpr double kSpeed = 10.0;
constexpr int kRunSeconds = 30;
constexpr int kWarmSeconds = 5; // packets that arrive sooner are not counted
constexpr size_t kSlPacket = 8 + SL_RECORD_LENGTH;

// Counters of every benchmark run, by name, for the ratios printed at the end.
class CounterReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            for (const auto& [name, counter] : run.counters)
                counters[run.benchmark_name() + ":" + name] = counter.value;
    }
    std::map<std::string, double> counters;
};

// The simulator, its clock as far behind the wall clock as it gains in a long run.
struct Simulator {
    Simulator() {
        nrtssim::SimIsiOptions options;
        options.samplesPerPacket = 100;
        const double start = utilCurrentTime() - kSpeed * 3600;
        options.live = std::make_shared<nrtssim::SimLive>(std::llround(start * 1e6), kSpeed,
                                                          6LL * 3600 * 1000000);
        server = std::make_unique<nrtssim::SimServer>(nrtssim::simIsiHandler(options), 0,
                                                      3600 * 1000, true);
        server->start();
    }
    std::unique_ptr<nrtssim::SimServer> server;
};

Simulator& simulator() {
    static Simulator s;
    return s;
}

std::vector<LiveStream> benchStreams() {
    std::vector<LiveStream> streams;
    for (const nrtssim::SimStation& s : nrtssim::simCatalogue()) {
        if (s.name.rfind("BN", 0) != 0)
            continue;
        for (const nrtssim::SimChannel& c : s.channels)
            streams.push_back({s.name, c.chn, c.loc});
    }
    return streams;
}

// Passes the packets on to serve's feed and keeps, per stream, the receive stamp of each by the
// index of its first sample.
class StampingSink : public LiveSink {
public:
    explicit StampingSink(ServeFeed* feed) : m_feed(feed) {}
    void packet(const LivePacket& p) override {
        const nrtssim::SimChannel* c =
            nrtssim::simFindChannel(p.stream.station, p.stream.channel, p.stream.location);
        const int64_t first =
            std::llround((p.start * 1e6 - double(c->beginUs)) / double(c->intervalUs));
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stamps[p.stream.station + "." + p.stream.channel][first] = p.received;
        }
        m_feed->packet(p);
    }
    void gap(const LiveStream& s, double from, double to) override { m_feed->gap(s, from, to); }
    void refused(const LiveStream& s, double first, double last,
                 const std::string& reason) override {
        m_feed->refused(s, first, last, reason);
    }
    void state(LiveState state, const std::string& message) override {
        m_feed->state(state, message);
    }
    // The receive stamp of the packet that held sample index of the stream; NaN when unknown.
    double stampOf(const std::string& stream, int64_t index) {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto& stamps = m_stamps[stream];
        auto it = stamps.upper_bound(index);
        return it == stamps.begin() ? std::nan("") : std::prev(it)->second;
    }

private:
    ServeFeed* m_feed;
    std::mutex m_mutex;
    std::map<std::string, std::map<int64_t, double>> m_stamps;
};

int connectLoopback(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool readAll(int fd, char* p, size_t n) {
    while (n > 0) {
        const ssize_t got = recv(fd, p, n, 0);
        if (got <= 0)
            return false;
        p += got;
        n -= size_t(got);
    }
    return true;
}

// The start (microseconds since 1970, to 0.0001 s) and sample count of a miniSEED 2 record's
// fixed header (big-endian).
void recordStart(const unsigned char* r, int64_t* startUs, int* samples) {
    auto u16 = [r](int at) { return int(r[at]) << 8 | int(r[at + 1]); };
    const int year = u16(20);
    const int doy = u16(22);
    int64_t days = 0;
    for (int y = 1970; y < year; ++y)
        days += (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 366 : 365;
    days += doy - 1;
    *startUs = ((days * 24 + r[24]) * 60 + r[25]) * 60 * 1000000LL + int64_t(r[26]) * 1000000 +
               int64_t(u16(28)) * 100;
    *samples = u16(30);
}

double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return std::nan("");
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// One run of kRunSeconds: the latencies (seconds) of the SeedLink packets that arrived after the
// warm-up.
std::vector<double> runServed(double flushSeconds, const std::string& folder) {
    LogioHandle log{};
    logioInitStream(&log, stderr, "bench_serve_latency");
    logioSetThreshold(&log, LOG_WARNING);
    SlRingParams ringParams;
    ringParams.folder = folder;
    ringParams.maxBytes = 256 << 20;
    ringParams.logger = &log;
    SlRing* ring = slRingOpen(ringParams);
    SlServerParams serverParams;
    serverParams.port = 0;
    serverParams.logger = &log;
    SlServer* server = slServerStart(serverParams, ring);
    ServeFeed feed(ring, "XX", QStringLiteral("sim"));
    StampingSink sink(&feed);
    LiveOptions options;
    options.host = "127.0.0.1";
    options.port = simulator().server->port();
    options.isi.logger = &log;
    for (const LiveStream& s : benchStreams()) {
        QString problem;
        feed.addStream(s, std::nan(""), &problem);
        slRingDeclare(ring, "XX", s.station);
        options.selectors.push_back(s.station + "." + s.channel);
    }
    // The client, before the data: every station from now on.
    const int fd = connectLoopback(slServerPort(server));
    std::string hello = "BATCH\r\n";
    char ok[4];
    send(fd, hello.data(), hello.size(), MSG_NOSIGNAL);
    readAll(fd, ok, sizeof ok);
    hello.clear();
    for (int k = 1; k < kStations; ++k) {
        char station[8];
        std::snprintf(station, sizeof station, "BN%02d", k);
        hello += std::string("STATION ") + station + " XX\r\nDATA\r\n";
    }
    hello += "STATION BNCH XX\r\nDATA\r\nEND\r\n";
    send(fd, hello.data(), hello.size(), MSG_NOSIGNAL);

    LiveSession session(std::move(options), &sink);
    session.start();
    std::atomic<bool> stop{false};
    std::thread flusher([&] {
        const auto tickMs = (unsigned long)(std::min(0.2, flushSeconds / 5) * 1000);
        while (!stop.load()) {
            sleepMsec(tickMs);
            feed.flushWaiting(liveSteadySeconds(), flushSeconds);
        }
    });
    std::vector<double> latencies;
    const double begin = liveSteadySeconds();
    char packet[kSlPacket];
    while (liveSteadySeconds() - begin < kRunSeconds && readAll(fd, packet, sizeof packet)) {
        const double arrived = liveSteadySeconds();
        if (arrived - begin < kWarmSeconds)
            continue;
        int64_t startUs = 0;
        int samples = 0;
        const auto* record = reinterpret_cast<const unsigned char*>(packet + 8);
        recordStart(record, &startUs, &samples);
        const std::string station = std::string(packet + 8 + 8, 5);
        const std::string name =
            station.substr(0, station.find(' ')) + "." + std::string(packet + 8 + 15, 3);
        const nrtssim::SimChannel* c = nrtssim::simFindChannel(name.substr(0, name.find('.')),
                                                               name.substr(name.find('.') + 1), "");
        if (c == nullptr)
            continue;
        const int64_t first = std::llround(double(startUs - c->beginUs) / double(c->intervalUs));
        const double stamp = sink.stampOf(name, first);
        if (std::isfinite(stamp))
            latencies.push_back(arrived - stamp);
    }
    stop.store(true);
    flusher.join();
    close(fd);
    session.stop();
    slServerStop(server);
    slRingClose(ring);
    return latencies;
}

void BM_Latency(benchmark::State& state) {
    const double flushSeconds = double(state.range(0)) / 1000;
    const std::string folder = "/tmp/parvane-bench-serve-latency-" + std::to_string(getpid());
    std::vector<double> latencies;
    for (auto _ : state) {
        std::filesystem::remove_all(folder);
        latencies = runServed(flushSeconds, folder);
    }
    std::filesystem::remove_all(folder);
    if (latencies.empty())
        state.SkipWithError("no SeedLink packet arrived");
    state.counters["p50_s"] = percentile(latencies, 0.5);
    state.counters["p99_s"] = percentile(latencies, 0.99);
    state.counters["packets"] = double(latencies.size());
}

double cpuSeconds(const rusage& usage) {
    return double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1e6 +
           double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) / 1e6;
}

pid_t startCli(const std::vector<std::string>& args) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv{const_cast<char*>("parvane-cli")};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(PARVANE_CLI, argv.data());
        _exit(127);
    }
    return pid;
}

// Stops a process with SIGINT; its processor time.
double stopCli(pid_t pid) {
    kill(pid, SIGINT);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return cpuSeconds(usage);
}

void BM_Processor(benchmark::State& state) {
    const std::string folder = "/tmp/parvane-bench-serve-cpu-" + std::to_string(getpid());
    const std::string host = "127.0.0.1:" + std::to_string(simulator().server->port());
    double serveShare = 0;
    double followShare = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(folder);
        const int64_t started = utilMonotonicMsec();
        const pid_t serve =
            startCli({"serve", "--host", host, "--channel", "BN*.HH?", "--ring", folder + "/ring",
                      "--ring-size", "256M", "--listen", "127.0.0.1:0", "--flush", "1", "--quiet"});
        const pid_t follow = startCli({"follow", "--host", host, "--channel", "BN*.HH?",
                                       "--archive", folder + "/sds", "--quiet"});
        sleepMsec(kRunSeconds * 1000);
        const double serveCpu = stopCli(serve);
        const double followCpu = stopCli(follow);
        const double wall = double(utilMonotonicMsec() - started) / 1000;
        serveShare = serveCpu / wall;
        followShare = followCpu / wall;
    }
    std::filesystem::remove_all(folder);
    state.counters["serve_core_%"] = serveShare * 100;
    state.counters["follow_core_%"] = followShare * 100;
}

BENCHMARK(BM_Latency)
    ->Arg(1000)
    ->Arg(86400000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_Processor)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

void printRatio(const CounterReporter& r, const char* label, const std::string& measured,
                const std::string& baseline) {
    const auto m = r.counters.find(measured);
    const auto b = r.counters.find(baseline);
    if (m != r.counters.end() && b != r.counters.end() && b->second > 0)
        std::printf("%-58s %8.3f\n", label, m->second / b->second);
}

} // namespace

int main(int argc, char** argv) {
    nrtssim::simConfigureForBenchmark(3, kStations);
    netStartup();
    benchmark::Initialize(&argc, argv);
    CounterReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string flush = "BM_Latency/1000/iterations:1/real_time:";
    const std::string full = "BM_Latency/86400000/iterations:1/real_time:";
    printRatio(reporter, "p50 latency, --flush 1 / full records only", flush + "p50_s",
               full + "p50_s");
    printRatio(reporter, "p99 latency, --flush 1 / full records only", flush + "p99_s",
               full + "p99_s");
    const std::string cpu = "BM_Processor/iterations:1/real_time:";
    printRatio(reporter, "processor time, serve / follow", cpu + "serve_core_%",
               cpu + "follow_core_%");
    benchmark::Shutdown();
    return 0;
}
