// parvane-soak: many retrievals through the jobs against the simulated server, with faults drawn
// at random, each result checked sample by sample against the server's values.
//
//   parvane-soak [--fetches N] [--seed S] [--first K] [--timeout-ms T] [--dir FOLDER]
//
// With --dir the scratch folder is made in FOLDER and the folder of every fetch that went wrong
// is kept there for a look.
// Fetch k uses the random numbers of seed S and k, so that --seed S --first k --fetches 1 runs
// fetch k alone again. The seed may also come from PARVANE_SOAK_SEED. T is the client's time-out
// for any one wait (default 300 ms): stalls of the server end there. Exits 0 when every fetch
// ended as it should and no sample was lost, duplicated or wrong, every row describes its bytes
// and every byte belongs to a row, and no temporary file was left.
#include "catalogue/CNRTSINFO.h"
#include "config/AppConfig.h"
#include "iacp/iacp.h"
#include "jobs/RetrievalJobFactory.h"
#include "jobs/RetrievalSettings.h"
#include "tools/nrtssim/SimServer.h"
#include "tools/soak/ProcessGauges.h"
#include "tools/soak/SoakCheck.h"
#include "tools/soak/SoakPlan.h"
#include "util/util.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace {

// A fetch that runs this long has hung: it is stopped and counted.
constexpr unsigned long kFetchLimitMs = 120000;

// The defaults make a run of fetches 0 to 299 with a client time-out of 300 ms.
struct Options {
    long fetches = 300;
    uint64_t seed = 0;
    // Tells a seed that was given from none at all, so that seed 0 can be asked for; without it
    // main draws one.
    bool seeded = false;
    long first = 0;
    int timeoutMs = 300;
    QString dir;
    bool keep = false; // the folders of fetches that went wrong are kept (with --dir)
};

// Reads the arguments as pairs of name and value. The environment is read first, so --seed wins
// over PARVANE_SOAK_SEED. An unknown name ends the parse with false.
bool parse(int argc, char** argv, Options* o) {
    if (const char* env = std::getenv("PARVANE_SOAK_SEED")) {
        o->seed = std::strtoull(env, nullptr, 10);
        o->seeded = true;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--fetches")
            o->fetches = std::atol(value);
        else if (name == "--seed") {
            o->seed = std::strtoull(value, nullptr, 10);
            o->seeded = true;
        } else if (name == "--first")
            o->first = std::atol(value);
        else if (name == "--timeout-ms")
            o->timeoutMs = std::atoi(value);
        else if (name == "--dir") {
            o->dir = QString::fromLocal8Bit(value);
            o->keep = true;
        } else
            return false;
    }
    // A name without a value makes argc even: with three arguments argc is 4, the loop takes one
    // pair and the leftover name is refused here. Text that is no number reads as 0, which is
    // refused for the number of fetches and the time-out.
    return argc % 2 == 1 && o->fetches > 0 && o->first >= 0 && o->timeoutMs > 0;
}

// The sink of the quiet logger: the clients' messages are discarded, so the faults provoked on
// purpose do not flood the report.
void dropMessage(void*, const char*) {}

// Builds the settings shared by the fetches of both protocols, with the one time-out T for either
// client. The logger is kept by pointer and must outlive the jobs.
RetrievalSettings soakSettings(int timeoutMs, LogioHandle* logger) {
    RetrievalSettings s;
    s.connectAttempts = 0; // the clients retry by themselves, as the desktop program lets them
    s.isi.attributes.timeout = uint32_t(timeoutMs);
    s.isi.attributes.retryDelay = 10;
    s.isi.pauseMsec = 10;
    s.isi.logger = logger;
    s.xfer.retryDelaysMs = {0, 10, 10, 10};
    s.xfer.recvTimeoutMs = timeoutMs;
    s.xfer.sendTimeoutMs = timeoutMs;
    return s;
}

// What one fetch left behind besides its files. The defaults count as a failure: an ending of None
// equals neither Done nor NoData, the two that main accepts.
struct FetchRun {
    RetrievalJob::Ending ending = RetrievalJob::Ending::None;
    bool hung = false;
    QString lastError;
    std::array<int, soak::kFaultKinds> faults{};
};

// Serves the plan from a simulator in this process, runs one retrieval job against it and waits
// for the job's end. The files are left in dir for checkFetch to judge; only the ending, the last
// error and the faults come back.
FetchRun runFetch(const soak::FetchPlan& plan, const QString& dir,
                  const RetrievalSettings& settings) {
    // Only one of the two is made, and the code after the run tells the protocol by which one is
    // set. They are declared before the server and so are destroyed after it, as its handler comes
    // from them.
    std::unique_ptr<nrtssim::SimIsi> isi;
    std::unique_ptr<nrtssim::SimXfer> xfer;
    nrtssim::SimServer::Handler serve;
    if (plan.xfer) {
        xfer = std::make_unique<nrtssim::SimXfer>(plan.xferOptions);
        serve = xfer->handler();
    } else {
        isi = std::make_unique<nrtssim::SimIsi>(plan.isi);
        serve = isi->handler();
    }
    // Refused connections: the server starts listening only after the job has begun, so that
    // its first attempts find no one at the port.
    int port = 0;
    // Listening on port 0 lets the system choose a free port. The socket is closed at once, so the
    // number is known to the job while nobody answers there. Without refusals port stays 0 and the
    // server's own port is asked for after its start.
    if (plan.refusals > 0)
        netCloseSocket(netListen("127.0.0.1", 0, &port));
    // The limit given here is 130000 ms, ten seconds more than the job may run, so the wait for
    // the job ends first.
    nrtssim::SimServer server(serve, port, int(kFetchLimitMs) + 10000);
    FetchRun run;
    if (plan.refusals == 0 && !server.start()) {
        run.lastError = QStringLiteral("the simulated server could not start");
        return run;
    }
    CNRTSINFO catalogue;
    for (const soak::StreamRef& s : plan.streams)
        catalogue.AddChannel(QString::fromStdString(s.sta), QString::fromStdString(s.chn),
                             QString::fromStdString(s.loc), 1.0, true, 1);
    RetrievalRequest request;
    request.timeBeg = plan.beg;
    request.timeEnd = plan.end;
    request.wfdDir = dir;
    request.outputFile = dir + QStringLiteral("/soak.wfdisc");
    request.outputByteOrder = plan.byteOrder;
    request.server.host = QStringLiteral("127.0.0.1");
    // A server that starts late has not started yet at this point, so the port chosen beforehand
    // is used.
    request.server.port = plan.refusals > 0 ? port : server.port();
    request.server.protocol = plan.xfer ? PROTOCOL_XFER : PROTOCOL_ISI;
    // Shared with the job by pointer and declared before it, so it is still there when the job is
    // destroyed.
    std::atomic<int> stop{0};
    std::unique_ptr<RetrievalJob> job = createRetrievalJob(catalogue, request, &stop);
    job->setSettings(settings);
    // The direct connection runs the lambda in the thread that emits. A queued call would need an
    // event loop in this thread, and main runs none. Texts of type 2 are kept, a later one
    // replacing the earlier.
    QObject::connect(
        job.get(), &RetrievalJob::Thread_signal, job.get(),
        [&run](const QString& text, int, int type) {
            if (type == 2)
                run.lastError = text;
        },
        Qt::DirectConnection);
    job->start();
    if (plan.refusals > 0) {
        // The job is already running here, so its attempts meet a closed port during the sleep:
        // refusals of 3 gives 60 ms.
        QThread::msleep(20UL * unsigned(plan.refusals));
        if (!server.start())
            run.lastError = QStringLiteral("the simulated server could not start late");
    }
    // After two minutes the job is marked as hung and asked to stop through the shared flag. The
    // second wait has no limit, because the job uses objects of this function and must have
    // finished before they go.
    if (!job->wait(kFetchLimitMs)) {
        run.hung = true;
        stop = 1;
        job->wait();
    }
    run.ending = job->ending();
    // The server is stopped before the simulator is asked for its faulted connections, so that the
    // list covers the whole run. A late start counts as one refusal, however many units of 20 ms
    // it lasted.
    server.stop();
    run.faults =
        soak::committedFaults(plan, plan.refusals > 0 ? 1 : 0,
                              isi ? isi->faultedConnections() : xfer->faultedConnections());
    return run;
}

// Puts the plan on one line for the report of a failed fetch. Fault kinds appear as their enum
// numbers, followed by their parameters.
QString describe(const soak::FetchPlan& plan) {
    QString streams;
    for (const soak::StreamRef& s : plan.streams)
        streams += QString::fromStdString(" " + s.sta + "." + s.chn + "." + s.loc);
    QString faults = QStringLiteral("refused %1").arg(plan.refusals);
    if (plan.xfer) {
        for (const nrtssim::SimXferFault& f : plan.xferOptions.faults)
            faults += QStringLiteral(", xfer fault %1/%2").arg(int(f.kind)).arg(f.value);
    } else {
        for (const nrtssim::SimIsiFault& f : plan.isi.faults)
            faults +=
                QStringLiteral(", isi fault %1/%2/%3").arg(int(f.kind)).arg(f.packets).arg(f.code);
    }
    // Each stream brings its own leading blank, which is why the pattern has none before %3.
    return QStringLiteral("%1, %2,%3, %4 to %5; %6")
        .arg(plan.xfer ? "XFER" : "ISI", plan.byteOrder != 0 ? "big-endian" : "little-endian",
             streams, QString::number(plan.beg, 'f', 3), QString::number(plan.end, 'f', 3), faults);
}

// Sums over all fetches of the run. A hung fetch is also counted in notAsExpected, so hung is a
// part of that number and not an addition to it.
struct Totals {
    long fetches = 0, notAsExpected = 0, hung = 0;
    int64_t expected = 0, stored = 0, lost = 0, duplicated = 0, wrong = 0, orphanBytes = 0;
    long badRows = 0, tempLeft = 0;
    std::array<long, soak::kFaultKinds> faults{};
};

// The format must hold exactly one %s. The flush makes progress visible at once when the output
// goes to a file or a pipe, and keeps it if the program is killed.
void print(const char* format, const QString& text) {
    std::printf(format, text.toLocal8Bit().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    utilBoundHeapArenas(UTIL_PROGRAM_HEAP_ARENAS); // as the programs do
    Options o;
    // A bad command line exits with 2, apart from the 1 of a run that failed.
    if (!parse(argc, argv, &o)) {
        std::fputs("usage: parvane-soak [--fetches N] [--seed S] [--first K] [--timeout-ms T] "
                   "[--dir FOLDER]\n",
                   stderr);
        return 2;
    }
    // A drawn seed is printed on the next line, so that a run started without one can be repeated
    // too.
    if (!o.seeded)
        o.seed = std::random_device()();
    std::printf("parvane-soak: seed %llu, fetches %ld to %ld, client time-out %d ms\n",
                static_cast<unsigned long long>(o.seed), o.first, o.first + o.fetches - 1,
                o.timeoutMs);
    netStartup();
    iacpSetMinTimeout(uint32_t(o.timeoutMs));
    // The settings hold a pointer to this logger, so it lives in main until the last fetch is
    // over.
    LogioHandle quiet;
    logioInit(&quiet, nullptr, dropMessage, "soak");
    const RetrievalSettings settings = soakSettings(o.timeoutMs, &quiet);
    QTemporaryDir root(o.dir.isEmpty() ? QDir::tempPath() + "/parvane-soak-XXXXXX"
                                       : o.dir + "/parvane-soak-XXXXXX");
    if (!root.isValid()) {
        std::fputs("parvane-soak: cannot make the scratch folder\n", stderr);
        return 1;
    }
    // With --dir the scratch folder itself stays after the run; without it everything is removed
    // when root is destroyed.
    root.setAutoRemove(!o.keep);
    print("  before the first fetch: %s\n", soak::ProcessGauges::read(root.path()).text());
    QElapsedTimer clock;
    clock.start();
    Totals t;
    for (long k = o.first; k < o.first + o.fetches; ++k) {
        // The generator starts anew for every fetch, so a fetch does not depend on those before
        // it. Seed 2 and fetch 5 give 2000011; an overflow merely wraps, as the arithmetic is
        // unsigned. The time-out goes into the draw as well, so repeating a fetch needs the same
        // --timeout-ms.
        std::mt19937_64 random(o.seed * 1000003ULL + uint64_t(k));
        const soak::FetchPlan plan = soak::drawFetch(random, o.timeoutMs);
        const QString dir = root.filePath(QString::number(k));
        QDir().mkpath(dir);
        const FetchRun run = runFetch(plan, dir, settings);
        const soak::FetchCheck check = soak::checkFetch(plan, dir, dir + "/soak.wfdisc");
        // Hidden files are included, as a temporary file may have a name that begins with a dot.
        // This has to be counted before the folder is removed below.
        const int tempLeft =
            int(QDir(dir).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden).size());
        // When the server has no sample to give for the request, NoData is the right ending and
        // Done counts as a failure.
        const RetrievalJob::Ending wanted =
            check.expected > 0 ? RetrievalJob::Ending::Done : RetrievalJob::Ending::NoData;
        // A hung fetch fails even if its ending, reached after the stop, is the wanted one.
        const bool asExpected = !run.hung && run.ending == wanted;
        ++t.fetches;
        t.notAsExpected += asExpected ? 0 : 1;
        t.hung += run.hung ? 1 : 0;
        t.expected += check.expected;
        t.stored += check.stored;
        t.lost += check.lost;
        t.duplicated += check.duplicated;
        t.wrong += check.wrong;
        t.badRows += check.badRows;
        t.orphanBytes += check.orphanBytes;
        t.tempLeft += tempLeft;
        for (int f = 0; f < soak::kFaultKinds; ++f)
            t.faults[size_t(f)] += run.faults[size_t(f)];
        // One deviation of any kind is enough for a report, even when the job ended as wanted.
        if (!asExpected || check.lost || check.duplicated || check.wrong || check.badRows ||
            check.orphanBytes || tempLeft) {
            print("fetch %s\n",
                  QStringLiteral("%1 (%2): ended %3%4")
                      .arg(k)
                      .arg(describe(plan))
                      .arg(int(run.ending))
                      .arg(run.lastError.isEmpty() ? QString() : " \"" + run.lastError + "\""));
            for (const QString& problem : check.problems)
                print("    %s\n", problem);
        }
        const bool failed = !asExpected || check.lost || check.duplicated || check.wrong ||
                            check.badRows || check.orphanBytes || tempLeft;
        // Folders are removed as the run goes on, so the disk holds little more than the current
        // fetch and the failed ones kept with --dir.
        if (failed && o.keep)
            print("    kept in %s\n", dir);
        else
            QDir(dir).removeRecursively();
        // The reading after the first fetch gives a base for the later ones, which follow after
        // every hundred fetches done: with --first 250 the next comes after fetch 349.
        if (k == o.first)
            print("  after the first fetch:  %s\n", soak::ProcessGauges::read(root.path()).text());
        else if ((k - o.first + 1) % 100 == 0)
            print("%s\n", QStringLiteral("  after %1 fetches: %2")
                              .arg(k - o.first + 1)
                              .arg(soak::ProcessGauges::read(root.path()).text()));
    }
    print("  after the last fetch:   %s\n", soak::ProcessGauges::read(root.path()).text());
    long injected = 0;
    QString kinds;
    for (int f = 0; f < soak::kFaultKinds; ++f) {
        injected += t.faults[size_t(f)];
        kinds += QStringLiteral("%1%2 %3")
                     .arg(f == 0 ? "" : ", ")
                     .arg(t.faults[size_t(f)])
                     .arg(soak::faultName(soak::FaultKind(f)));
    }
    std::printf("fetches: %ld (not ending as expected: %ld, of them hung: %ld)\n", t.fetches,
                t.notAsExpected, t.hung);
    std::printf("samples: %lld expected, %lld stored\n", static_cast<long long>(t.expected),
                static_cast<long long>(t.stored));
    print("faults injected: %s\n", QStringLiteral("%1 (%2)").arg(injected).arg(kinds));
    std::printf("samples lost: %lld\n", static_cast<long long>(t.lost));
    std::printf("samples duplicated: %lld\n", static_cast<long long>(t.duplicated));
    std::printf("samples wrong or not asked for: %lld\n", static_cast<long long>(t.wrong));
    std::printf("rows that do not describe their bytes: %ld\n", t.badRows);
    std::printf("bytes of data files that no row describes: %lld\n",
                static_cast<long long>(t.orphanBytes));
    std::printf("temporary files left: %ld\n", t.tempLeft);
    std::printf("time: %.1f s\n", double(clock.elapsed()) / 1000.0);
    // Hung fetches need no test of their own, being part of notAsExpected. The faults and the
    // gauges are only reported and do not affect the exit code.
    const bool clean = t.notAsExpected == 0 && t.lost == 0 && t.duplicated == 0 && t.wrong == 0 &&
                       t.badRows == 0 && t.orphanBytes == 0 && t.tempLeft == 0;
    return clean ? 0 : 1;
}
