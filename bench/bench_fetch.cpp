// bench_fetch: an end-to-end retrieval from the simulated server over loopback.
//
//   bench_fetch [--protocol isi|xfer] [--hours H] [--dir FOLDER] [--rounds N] [--replay]
//
// Fetches H hours (default 24) of the three 100 sps channels BNCH.HHZ, HHN and HHE through the
// retrieval job into a scratch folder and reports the wall time, the samples stored per second
// and the peak memory of the process. Then it measures the time the simulator needs to send the
// same data to a client that only reads the packets and discards them, and reports the ratio of
// the two: the cost of the job (decoding, the temporary file, the conversion and the data files)
// over the bare transfer, in wall time and in the processor time of the process. With N rounds
// (default 1) the pair is measured N times, each fetch right beside its bare transfer, and the
// medians of the ratios close the report: on a busy machine one pair says little.
//
// With --replay the server's side of each exchange is recorded once through the simulator and
// then sent from memory, so that the time measured is the client's. One run reports packets/s
// and MB/s (bytes from the server) through the whole job, through the bare client read loop
// (packets read and dropped), and through a plain loopback reader of the same bytes, the limit
// of the machine; then the two ratios against that limit. Each recorded exchange is sent once,
// untimed, before the timed runs, so that all of them find the server's bytes alike. With N
// rounds the three are timed N times in turn; each round is listed, then the lines above are
// printed for the round of the median bare / raw ratio, and the median rate of the whole job.
#include "bench/Replay.h"
#include "catalogue/CNRTSINFO.h"
#include "config/AppConfig.h"
#include "jobs/RetrievalJobFactory.h"
#include "tools/nrtssim/SimCatalogue.h"
#include "tools/nrtssim/SimIsi.h"
#include "tools/nrtssim/SimServer.h"
#include "tools/nrtssim/SimXfer.h"
#include "util/util.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kChannels[] = {"HHZ", "HHN", "HHE"};
constexpr double kRate = 100.0;

struct Options {
    bool xfer = false;
    int hours = 24;
    QString dir;
    int rounds = 1;
    bool replay = false;
};

bool parse(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--replay") {
            o->replay = true;
            continue;
        }
        const char* value = i + 1 < argc ? argv[++i] : "";
        if (name == "--protocol" &&
            (std::strcmp(value, "isi") == 0 || std::strcmp(value, "xfer") == 0))
            o->xfer = std::strcmp(value, "xfer") == 0;
        else if (name == "--hours" && std::atoi(value) > 0 && std::atoi(value) <= 48)
            o->hours = std::atoi(value);
        else if (name == "--dir" && *value != '\0')
            o->dir = QString::fromLocal8Bit(value);
        else if (name == "--rounds" && std::atoi(value) > 0 && std::atoi(value) <= 99)
            o->rounds = std::atoi(value);
        else
            return false;
    }
    return true;
}

double windowBegin() {
    return double(nrtssim::kSimEpochUs) / 1e6;
}

// The bare transfer over ISI: the packets are read and dropped, not even decompressed.
long discardIsi(int port, double end) {
    IsiConnectionParams params;
    isiInitConnectionParams(&params);
    params.port = port;
    params.decompress = 0;
    ISI_DATA_REQUEST* req = isiAllocSimpleDataRequest(windowBegin(), end, "BNCH.HH?");
    isiSetCompress(req, ISI_COMP_IDA);
    IsiConnection* conn = isiInitiateDataRequest("127.0.0.1", &params, req);
    isiFreeDataRequest(req);
    long packets = 0;
    int status = ISI_READ_PACKET;
    while (conn != nullptr && isiReadGenericTS(conn, &status) != nullptr)
        ++packets;
    isiCloseConnection(conn);
    return packets;
}

// The bare transfer over XFER: the waveform messages are received, decoded and dropped.
long discardXfer(int port, double end) {
    auto req = std::make_unique<XferRequest>();
    auto cnf = std::make_unique<XferConfig>();
    auto pkt = std::make_unique<XferPacket>();
    std::memset(req.get(), 0, sizeof(XferRequest));
    req->protocol = XFER_PROTOCOL;
    req->type = XFER_WAVREQ;
    req->wav.format = XFER_WAVGEN1;
    req->wav.nsta = 1;
    std::strcpy(req->wav.sta[0].name, "BNCH");
    req->wav.sta[0].nchn = 3;
    for (int c = 0; c < 3; ++c) {
        std::strcpy(req->wav.sta[0].chn[c].name, kChannels[c]);
        req->wav.sta[0].chn[c].beg = windowBegin();
        req->wav.sta[0].chn[c].end = end;
    }
    const int sd = Xfer_Connect2("127.0.0.1", port, req.get(), cnf.get(), 0);
    long packets = 0;
    while (sd >= 0 && Xfer_RecvWav(sd, cnf.get(), pkt.get()) == 0)
        ++packets;
    if (sd >= 0)
        netCloseSocket(sd);
    return packets;
}

// The bare transfer of the protocol asked for; the packets read.
long discard(const Options& o, int port, double end) {
    return o.xfer ? discardXfer(port, end) : discardIsi(port, end);
}

// Runs the job for the three channels; returns how it ended.
RetrievalJob::Ending fetch(const Options& o, int port, const QString& dir, double end) {
    CNRTSINFO catalogue;
    for (const char* chn : kChannels)
        catalogue.AddChannel("BNCH", chn, "  ", kRate, true, 1);
    RetrievalRequest request;
    request.timeBeg = windowBegin();
    request.timeEnd = end;
    request.wfdDir = dir;
    request.outputFile = dir + "/bench.wfdisc";
    request.server.host = "127.0.0.1";
    request.server.port = port;
    request.server.protocol = o.xfer ? PROTOCOL_XFER : PROTOCOL_ISI;
    std::atomic<int> stop{0};
    std::unique_ptr<RetrievalJob> job = createRetrievalJob(catalogue, request, &stop);
    job->start();
    job->wait();
    return job->ending();
}

// Rows of the table written and the samples they hold.
void countRows(const QString& table, long* rows, double* samples) {
    *rows = 0;
    *samples = 0;
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.size() < 87)
            continue;
        ++*rows;
        *samples += line.mid(79, 8).trimmed().toDouble();
    }
}

// Processor time of the whole process (every thread, the simulated server's too), in seconds.
double processCpuSeconds() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& tv) { return double(tv.tv_sec) + tv.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long peakMemoryKiB() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One fetch through the job and the bare transfer of the same data, and what they gave.
struct Round {
    RetrievalJob::Ending ending = RetrievalJob::Ending::None;
    double fetchSec = 0, fetchCpu = 0, bareSec = 0, bareCpu = 0;
    long rows = 0, packets = 0;
    double stored = 0;
};

// Measures one round in a fresh scratch folder under base; false when the folder cannot be made.
bool measure(const Options& o, int port, const QString& base, double end, Round* r) {
    QTemporaryDir scratch(base + "/bench_fetch-XXXXXX");
    if (!scratch.isValid())
        return false;
    QElapsedTimer timer;
    timer.start();
    double cpuStart = processCpuSeconds();
    r->ending = fetch(o, port, scratch.path(), end);
    r->fetchSec = timer.nsecsElapsed() / 1e9;
    r->fetchCpu = processCpuSeconds() - cpuStart;
    countRows(scratch.path() + "/bench.wfdisc", &r->rows, &r->stored);

    timer.restart();
    cpuStart = processCpuSeconds();
    r->packets = discard(o, port, end);
    r->bareSec = timer.nsecsElapsed() / 1e9;
    r->bareCpu = processCpuSeconds() - cpuStart;
    return true;
}

void report(const Options& o, double samples, const Round& r) {
    std::printf("bench_fetch: %s, %d h of 3 channels at 100 sps (%.0f samples), job %s\n",
                o.xfer ? "XFER" : "ISI", o.hours, samples,
                r.ending == RetrievalJob::Ending::Done ? "Done" : "did not end with Done");
    std::printf("  fetch through the job: %8.2f s  %12.0f samples/s  peak memory %ld KiB\n",
                r.fetchSec, samples / r.fetchSec, peakMemoryKiB());
    std::printf("  stored: %ld rows holding %.0f samples\n", r.rows, r.stored);
    std::printf("  bare transfer:         %8.2f s  %12.0f samples/s  (%ld packets discarded)\n",
                r.bareSec, samples / r.bareSec, r.packets);
    std::printf("  ratio fetch / bare transfer: %.2f\n", r.fetchSec / r.bareSec);
    // On a machine shared with other work the wall times move with its load; the processor
    // time of the process (server included) does much less.
    std::printf("  processor time: fetch %.2f s, bare transfer %.2f s, ratio %.2f\n", r.fetchCpu,
                r.bareCpu, r.fetchCpu / r.bareCpu);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The pairs of fetch and bare transfer against the simulator; 0 when every round stored all.
int compare(const Options& o, nrtssim::SimServer::Handler simulator, const QString& base,
            double end, double samples) {
    nrtssim::SimServer server(std::move(simulator), 0, 3600 * 1000);
    if (!server.start()) {
        std::perror("bench_fetch: simulated server");
        return 1;
    }
    bool allStored = true;
    std::vector<double> wallRatios, cpuRatios;
    for (int k = 0; k < o.rounds; ++k) {
        Round r;
        if (!measure(o, server.port(), base, end, &r)) {
            std::fputs("bench_fetch: cannot make the scratch folder\n", stderr);
            return 1;
        }
        if (o.rounds > 1)
            std::printf("round %d of %d\n", k + 1, o.rounds);
        report(o, samples, r);
        allStored = allStored && r.ending == RetrievalJob::Ending::Done && r.stored == samples;
        wallRatios.push_back(r.fetchSec / r.bareSec);
        cpuRatios.push_back(r.fetchCpu / r.bareCpu);
    }
    server.stop();
    if (o.rounds > 1)
        std::printf("median of %d rounds: ratio fetch / bare transfer %.2f, processor time ratio "
                    "%.2f\n",
                    o.rounds, median(wallRatios), median(cpuRatios));
    return allStored ? 0 : 1;
}

// --- Replay ------------------------------------------------------------------------------------

// Bytes from the server over the seconds they took, and the processor time of the client (the
// process's less the playback server's).
struct Rate {
    double sec = 0;
    size_t bytes = 0;
    double clientCpu = 0;
    double megabytesPerSec() const { return double(bytes) / sec / 1e6; }
};

void printRate(const char* what, const Rate& r, long packets) {
    std::printf("%s: %.1f MB/s, %.0f packets/s\n", what, r.megabytesPerSec(), packets / r.sec);
}

// Waits (at most 10 s) until the playback servers have served more than `served` connections.
void awaitServed(const bench::PlaybackCount& count, int served) {
    for (int k = 0; k < 1000 && count.served.load() <= served; ++k)
        sleepMsec(10);
}

// Times one client against a playback server; its processor time is counted once the server
// has finished the connection too.
template <typename Client> Rate timeClient(const bench::PlaybackCount& count, Client client) {
    QElapsedTimer timer;
    timer.start();
    const double cpu = processCpuSeconds(), server = count.cpuSeconds.load();
    const int served = count.served.load();
    Rate r;
    r.bytes = client();
    r.sec = timer.nsecsElapsed() / 1e9;
    awaitServed(count, served);
    r.clientCpu = processCpuSeconds() - cpu - (count.cpuSeconds.load() - server);
    return r;
}

// The exchanges of the job and of the bare read loop, recorded through the simulator.
struct Recorded {
    std::shared_ptr<const bench::Conversation> job, bare;
};

bool record(const Options& o, nrtssim::SimServer::Handler simulator, const QString& base,
            double end, Recorded* out) {
    bench::Recorder recorder(std::move(simulator));
    nrtssim::SimServer server(recorder.handler(), 0, 3600 * 1000);
    QTemporaryDir scratch(base + "/bench_fetch-XXXXXX");
    if (!scratch.isValid() || !server.start())
        return false;
    const bool done = fetch(o, server.port(), scratch.path(), end) == RetrievalJob::Ending::Done;
    out->job = std::make_shared<const bench::Conversation>(recorder.conversation(0));
    discard(o, server.port(), end);
    out->bare = std::make_shared<const bench::Conversation>(recorder.conversation(1));
    return done && !out->bare->server.empty();
}

// Sends each recorded exchange once to the plain loopback reader, untimed. The first send of
// freshly recorded bytes costs the sending side several times the processor time of any later
// one (about 150 ms instead of 10-30 ms for 81 MB here), which would otherwise fall on whichever
// client came first: the job and the bare read loop, never the raw reader after them.
void warmUp(const bench::PlaybackCount& count, const Recorded& recorded, int jobPort,
            int barePort) {
    const int served = count.served.load();
    bench::readRaw(jobPort, *recorded.job);
    awaitServed(count, served);
    bench::readRaw(barePort, *recorded.bare);
    awaitServed(count, served + 1);
}

// One round of the replay: the whole job, the bare read loop and the plain loopback reader, in
// that order, each against the same recorded bytes.
struct ReplayRound {
    Rate job, bare, raw;
    long packets = 0;
    bool stored = false; // the job ended with Done and stored every sample
};

void printRates(const Options& o, const ReplayRound& r) {
    printRate("whole job", r.job, r.packets);
    printRate("bare read loop", r.bare, r.packets);
    printRate("raw loopback", r.raw, r.packets);
    std::printf("whole job / raw loopback: %.2f\n",
                r.job.megabytesPerSec() / r.raw.megabytesPerSec());
    std::printf("bare read loop / raw loopback: %.2f\n",
                r.bare.megabytesPerSec() / r.raw.megabytesPerSec());
    // On a machine shared with other work the wall times move with its load.
    std::printf("client processor time: whole job %.3f s, bare read loop %.3f s, raw loopback "
                "%.3f s (%s, %.0f MB)\n",
                r.job.clientCpu, r.bare.clientCpu, r.raw.clientCpu, o.xfer ? "XFER" : "ISI",
                double(r.job.bytes) / 1e6);
}

// The round of the median bare / raw ratio (the lower middle one of an even count), so that the
// lines printed for it belong together.
const ReplayRound& medianRound(const std::vector<ReplayRound>& rounds) {
    const auto ratio = [](const ReplayRound& r) {
        return r.bare.megabytesPerSec() / r.raw.megabytesPerSec();
    };
    std::vector<const ReplayRound*> sorted;
    for (const ReplayRound& r : rounds)
        sorted.push_back(&r);
    std::sort(sorted.begin(), sorted.end(),
              [&](const ReplayRound* a, const ReplayRound* b) { return ratio(*a) < ratio(*b); });
    return *sorted[(sorted.size() - 1) / 2];
}

void reportReplay(const Options& o, const std::vector<ReplayRound>& rounds) {
    if (rounds.size() == 1) {
        printRates(o, rounds.front());
        return;
    }
    for (size_t k = 0; k < rounds.size(); ++k) {
        const ReplayRound& r = rounds[k];
        std::printf("round %zu of %zu: whole job %.1f, bare read loop %.1f, raw loopback %.1f "
                    "MB/s; bare / raw %.2f; bare read loop's processor time %.3f s\n",
                    k + 1, rounds.size(), r.job.megabytesPerSec(), r.bare.megabytesPerSec(),
                    r.raw.megabytesPerSec(), r.bare.megabytesPerSec() / r.raw.megabytesPerSec(),
                    r.bare.clientCpu);
    }
    std::printf("the round of the median bare / raw ratio:\n");
    printRates(o, medianRound(rounds));
    std::vector<double> jobRates;
    for (const ReplayRound& r : rounds)
        jobRates.push_back(r.job.megabytesPerSec());
    std::printf("median whole job: %.1f MB/s\n", median(jobRates));
}

// The whole job, the bare read loop and the plain loopback reader, one after the other, against
// the recorded exchanges sent from memory.
ReplayRound replayRound(const Options& o, const bench::PlaybackCount& count,
                        const Recorded& recorded, const nrtssim::SimServer& jobServer,
                        const nrtssim::SimServer& bareServer, const QString& base, double end,
                        double samples) {
    ReplayRound round;
    QTemporaryDir scratch(base + "/bench_fetch-XXXXXX");
    if (!scratch.isValid())
        return round;
    RetrievalJob::Ending ending = RetrievalJob::Ending::None;
    round.job = timeClient(count, [&] {
        ending = fetch(o, jobServer.port(), scratch.path(), end);
        return recorded.job->serverBytes();
    });
    round.bare = timeClient(count, [&] {
        round.packets = discard(o, bareServer.port(), end);
        return recorded.bare->serverBytes();
    });
    round.raw =
        timeClient(count, [&] { return bench::readRaw(bareServer.port(), *recorded.bare); });
    long rows = 0;
    double stored = 0;
    countRows(scratch.path() + "/bench.wfdisc", &rows, &stored);
    round.stored = ending == RetrievalJob::Ending::Done && stored == samples;
    if (!round.stored)
        std::printf("bench_fetch --replay: the job %s, %.0f of %.0f samples stored\n",
                    ending == RetrievalJob::Ending::Done ? "ended with Done"
                                                         : "did not end with Done",
                    stored, samples);
    return round;
}

// N rounds of the job, the bare read loop and the plain loopback reader against the recorded
// exchanges sent from memory; 0 when the job stored every sample in every round.
int replay(const Options& o, nrtssim::SimServer::Handler simulator, const QString& base, double end,
           double samples) {
    Recorded recorded;
    if (!record(o, std::move(simulator), base, end, &recorded)) {
        std::fputs("bench_fetch: the recording fetch did not end with Done\n", stderr);
        return 1;
    }
    auto count = std::make_shared<bench::PlaybackCount>();
    nrtssim::SimServer jobServer(bench::playback(recorded.job, count), 0, 3600 * 1000);
    nrtssim::SimServer bareServer(bench::playback(recorded.bare, count), 0, 3600 * 1000);
    if (!jobServer.start() || !bareServer.start())
        return 1;
    warmUp(*count, recorded, jobServer.port(), bareServer.port());
    // perf record -k CLOCK_MONOTONIC and perf report --time <this>, leave out the recording.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("played back from CLOCK_MONOTONIC %ld.%06ld s on\n", long(now.tv_sec),
                now.tv_nsec / 1000);
    std::vector<ReplayRound> rounds;
    bool allStored = true;
    for (int k = 0; k < o.rounds; ++k) {
        rounds.push_back(
            replayRound(o, *count, recorded, jobServer, bareServer, base, end, samples));
        allStored = allStored && rounds.back().stored;
    }
    std::printf("bench_fetch --replay: %s, %d h of 3 channels at 100 sps, %ld packets, %d "
                "round(s), every sample stored by the job: %s\n",
                o.xfer ? "XFER" : "ISI", o.hours, rounds.front().packets, o.rounds,
                allStored ? "yes" : "no");
    reportReplay(o, rounds);
    return allStored ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, &o)) {
        std::fputs("usage: bench_fetch [--protocol isi|xfer] [--hours H] [--dir FOLDER] "
                   "[--rounds N] [--replay]\n",
                   stderr);
        return 2;
    }
    nrtssim::simConfigureForBenchmark(o.hours + 1);
    netStartup();
    nrtssim::SimIsi isi;
    nrtssim::SimXferOptions xferOptions;
    xferOptions.record = false;
    nrtssim::SimXfer xfer(xferOptions);
    nrtssim::SimServer::Handler simulator = o.xfer ? xfer.handler() : isi.handler();
    const QString base = o.dir.isEmpty() ? QDir::tempPath() : o.dir;
    // The last sample of the window is the one at begin + hours; it is included.
    const double end = windowBegin() + o.hours * 3600.0 - 1.0 / kRate;
    const double samples = 3.0 * o.hours * 3600.0 * kRate;
    return o.replay ? replay(o, std::move(simulator), base, end, samples)
                    : compare(o, std::move(simulator), base, end, samples);
}
