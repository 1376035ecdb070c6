// bench_sync: an archive sync against a fetch of the same data, from the simulated server.
//
//   bench_sync [--hours H]
//
// Syncs H hours (default 24) of the three 100 sps channels BNCH.HHZ, HHN and HHE over ISI into
// an empty SDS archive (miniSEED, 4096-byte Steim-2 records), beside a fetch of the same window
// through the same retrieval job into a wfdisc table, and reports both wall times and their
// ratio; then the time of a second sync right after the first, which finds nothing missing.
#include "archive/ArchiveDatabase.h"
#include "catalogue/CNRTSINFO.h"
#include "jobs/ArchiveSync.h"
#include "jobs/RetrievalJobFactory.h"
#include "output/SdsArchiveLock.h"
#include "tools/nrtssim/SimCatalogue.h"
#include "tools/nrtssim/SimIsi.h"
#include "tools/nrtssim/SimServer.h"
#include "util/util.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* const kChannels[] = {"HHZ", "HHN", "HHE"};
const double kBegin = double(nrtssim::kSimEpochUs) / 1e6;

ServerRecord server(int port) {
    ServerRecord s;
    s.host = "127.0.0.1";
    s.port = port;
    s.protocol = PROTOCOL_ISI;
    return s;
}

// Seconds a wfdisc fetch of the window takes; negative when it did not end with Done.
double timeFetch(int port, const QString& dir, double end) {
    CNRTSINFO catalogue;
    for (const char* chn : kChannels)
        catalogue.AddChannel("BNCH", chn, "  ", 100.0, true, 1);
    RetrievalRequest request;
    request.server = server(port);
    request.timeBeg = kBegin;
    request.timeEnd = end;
    request.wfdDir = dir;
    request.outputFile = dir + "/bench.wfdisc";
    std::atomic<int> stop{0};
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<RetrievalJob> job = createRetrievalJob(catalogue, request, &stop);
    job->start();
    job->wait();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    return job->ending() == RetrievalJob::Ending::Done ? seconds : -seconds;
}

// Seconds a sync of the window into root takes, planning included; *samples: samples written.
double timeSync(int port, const QString& root, double end, int64_t* samples) {
    QElapsedTimer timer;
    timer.start();
    SdsArchiveLock lock;
    QString error;
    ArchiveDatabase db;
    if (!lock.acquire(root, QStringLiteral("sync"), &error) ||
        !db.open(archiveDatabasePath(root), &error))
        return -1;
    TsIndex index(&db);
    MissingLedger ledger(&db);
    ArchivePlanning planning;
    planning.index = &index;
    planning.ledger = &ledger;
    planning.nowUs = std::llround(utilCurrentTime() * 1e6);
    planning.write = true;
    std::vector<ArchiveStreamPlan> plans;
    for (const char* chn : kChannels) {
        ArchiveStream s;
        s.codes = {"XX", "BNCH", "", chn};
        s.rate = 100.0;
        s.serverFirst = kBegin;
        s.serverLast = end;
        plans.emplace_back();
        if (!planArchiveStream(planning, root, s, kBegin, end, &plans.back(), &error))
            return -1;
    }
    std::atomic<int> stop{0};
    ArchiveSync::Params params;
    params.server = server(port);
    params.root = root;
    params.stop = &stop;
    params.index = &index;
    params.ledger = &ledger;
    ArchiveSync sync(params);
    *samples = 0;
    for (const ArchiveStreamResult& r : sync.run(plans))
        *samples += r.samples;
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    int hours = 24;
    if (argc == 3 && std::strcmp(argv[1], "--hours") == 0)
        hours = std::atoi(argv[2]);
    if (argc != 1 && (argc != 3 || hours <= 0 || hours > 48)) {
        std::fputs("usage: bench_sync [--hours H]\n", stderr);
        return 2;
    }
    nrtssim::simConfigureForBenchmark(hours + 1);
    netStartup();
    nrtssim::SimIsi isi;
    nrtssim::SimServer sim(isi.handler(), 0, 3600 * 1000);
    QTemporaryDir scratch;
    if (!sim.start() || !scratch.isValid()) {
        std::fputs("bench_sync: no simulated server or scratch folder\n", stderr);
        return 1;
    }
    const double end = kBegin + hours * 3600.0 - 0.01;
    const double fetch = timeFetch(sim.port(), scratch.path(), end);
    int64_t first = 0;
    int64_t second = 0;
    const double sync = timeSync(sim.port(), scratch.filePath("sds"), end, &first);
    const double again = timeSync(sim.port(), scratch.filePath("sds"), end, &second);
    sim.stop();
    std::printf("bench_sync: %d h of 3 channels at 100 sps over ISI\n", hours);
    std::printf("  fetch into wfdisc:       %8.2f s%s\n", std::abs(fetch),
                fetch < 0 ? " (did not end with Done)" : "");
    std::printf("  sync into an empty SDS:  %8.2f s  (%lld samples)\n", sync,
                static_cast<long long>(first));
    std::printf("  ratio sync / fetch:      %8.2f\n", sync / std::abs(fetch));
    std::printf("  second sync:             %8.3f s  (%lld samples)\n", again,
                static_cast<long long>(second));
    return fetch > 0 && first == int64_t(3 * hours * 360000) && second == 0 ? 0 : 1;
}
