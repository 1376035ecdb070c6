// bench_fetch: an end-to-end retrieval from the simulated server over loopback.
//
//   bench_fetch [--protocol isi|xfer] [--hours H] [--dir FOLDER] [--rounds N]
//
// Fetches H hours (default 24) of the three 100 sps channels BNCH.HHZ, HHN and HHE through the
// retrieval job into a scratch folder and reports the wall time, the samples stored per second
// and the peak memory of the process. Then it measures the time the simulator needs to send the
// same data to a client that only reads the packets and discards them, and reports the ratio of
// the two: the cost of the job (decoding, the temporary file, the conversion and the data files)
// over the bare transfer, in wall time and in the processor time of the process. With N rounds
// (default 1) the pair is measured N times, each fetch right beside its bare transfer, and the
// medians of the ratios close the report: on a busy machine one pair says little.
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
};

bool parse(int argc, char** argv, Options* o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--protocol" &&
            (std::strcmp(argv[i + 1], "isi") == 0 || std::strcmp(argv[i + 1], "xfer") == 0))
            o->xfer = std::strcmp(argv[i + 1], "xfer") == 0;
        else if (name == "--hours" && std::atoi(argv[i + 1]) > 0 && std::atoi(argv[i + 1]) <= 48)
            o->hours = std::atoi(argv[i + 1]);
        else if (name == "--dir")
            o->dir = QString::fromLocal8Bit(argv[i + 1]);
        else if (name == "--rounds" && std::atoi(argv[i + 1]) > 0 && std::atoi(argv[i + 1]) <= 99)
            o->rounds = std::atoi(argv[i + 1]);
        else
            return false;
    }
    return argc % 2 == 1;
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
    r->packets = o.xfer ? discardXfer(port, end) : discardIsi(port, end);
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

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, &o)) {
        std::fputs("usage: bench_fetch [--protocol isi|xfer] [--hours H] [--dir FOLDER] "
                   "[--rounds N]\n",
                   stderr);
        return 2;
    }
    nrtssim::simConfigureForBenchmark(o.hours + 1);
    netStartup();
    nrtssim::SimIsi isi;
    nrtssim::SimXferOptions xferOptions;
    xferOptions.record = false;
    nrtssim::SimXfer xfer(xferOptions);
    nrtssim::SimServer server(o.xfer ? xfer.handler() : isi.handler(), 0, 3600 * 1000);
    if (!server.start()) {
        std::perror("bench_fetch: simulated server");
        return 1;
    }
    const QString base = o.dir.isEmpty() ? QDir::tempPath() : o.dir;
    // The last sample of the window is the one at begin + hours; it is included.
    const double end = windowBegin() + o.hours * 3600.0 - 1.0 / kRate;
    const double samples = 3.0 * o.hours * 3600.0 * kRate;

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
