// parvane-cli sync: keeps an SDS archive of miniSEED day files complete with what the server
// holds, fetching only the spans the archive is missing.
#include "archive/ArchiveWriteLock.h"
#include "catalogue/CNRTSCHANINFO.h"
#include "catalogue/CNRTSINFO.h"
#include "catalogue/CNRTSSTAINFO.h"
#include "cli/CliArchiveStreams.h"
#include "cli/CliCatalogueLoad.h"
#include "cli/CliCommands.h"
#include "cli/CliQuestion.h"
#include "cli/CliSelectors.h"
#include "cli/CliSession.h"
#include "config/CommandLineTexts.h"
#include "jobs/ArchiveSync.h"
#include "util/util.h"

#include <QCoreApplication>
#include <QDir>

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

const char* const SYNC_COMMAND = "sync";

const char* const SYNC_USAGE = QT_TRANSLATE_NOOP(
    "CliSync",
    "Usage: parvane-cli sync --archive ROOT --host HOST[:PORT] [--port P] [--protocol isi|xfer]\n"
    "                        --channel [NET.]STA.CHA[.LOC] [--channel ...] [--network NN]\n"
    "                        [--since T] [--until T] [--record-length 4096|512]\n"
    "                        [--encoding steim2|steim1|int32] [--on-error retry|ignore|abort]\n"
    "                        [--connect-attempts N] [--connect-timeout SECONDS] [--dry-run]\n"
    "                        [--recheck AGE] [--index FILE|URI] [--quiet | --verbose]\n"
    "Keeps an SDS archive (ROOT/YEAR/NET/STA/CHA.D/NET.STA.LOC.CHA.D.YEAR.DOY, miniSEED day\n"
    "files) complete: for each channel it takes the spans the day files hold from the archive's\n"
    "index, asks the server for its data times, and fetches only what is missing, appending it\n"
    "to the day files. A second run right after the first fetches nothing. The archive's\n"
    "database (ROOT/archive.sqlite; see archive --help) holds the index, which only reads a day\n"
    "file again when it changed, and the ledger of why each span is missing: not fetched yet,\n"
    "refused (asked again by every run), older than the server's oldest data, or none on the\n"
    "server (a request the server completed brought nothing: asked again only with\n"
    "--recheck). An archive without a database has its gaps asked for once, then recorded.\n"
    "A partial record left at the end of a day file by a run that was killed is cut off first\n"
    "(and said so). A day file it cannot use (not miniSEED, another channel's records, shorter\n"
    "than one record, a symbolic link) is named and left alone, and its day is not archived\n"
    "(exit status 3). One sync or follow at a time writes into an archive\n"
    "(ROOT/.parvane-sync.lock): while one runs, another is refused, told which command it is\n"
    "with its process id and start time (UTC).\n"
    "\n"
    "  --archive ROOT        the archive's top folder (created when missing)\n"
    "  --host, --port, --protocol, --connect-attempts, --connect-timeout, --on-error\n"
    "                        as for fetch\n"
    "  --channel [NET.]STA.CHA[.LOC]\n"
    "                        the channels, as for fetch (wildcards allowed)\n"
    "  --network NN          the network code of the records (default XX)\n"
    "  --since T, --until T  the span to keep (as fetch's times; default: all the server\n"
    "                        holds, from its oldest to its newest sample)\n"
    "  --record-length N     bytes per record: 4096 (default) or 512\n"
    "  --encoding E          steim2 (default), steim1 or int32 (uncompressed)\n"
    "  --dry-run             print the spans that would be fetched (channel, first and last\n"
    "                        sample) on standard output and change no day file and no ledger\n"
    "                        entry (the index is brought up to date)\n"
    "  --recheck AGE         ask again for spans the server had none of when that request is\n"
    "                        AGE old (N, Ns, Nm, Nh or Nd; 0: every run; default: never)\n"
    "  --index FILE|URI      the archive's database (default ROOT/archive.sqlite); a damaged\n"
    "                        one is an error (exit status 2) until parvane-cli archive index\n"
    "                        --rebuild makes it anew. A PostgreSQL URI (postgresql://...; see\n"
    "                        archive index --help) for an archive several machines write:\n"
    "                        the streams written are locked there, not the whole archive\n"
    "\n"
    "Exit status as for fetch: 0 done (also when nothing was missing), 1 none of the channels\n"
    "on the server, 2 an error (another sync holds the archive, a file that cannot be written,\n"
    "a full disk, a database that cannot be used), 3 a transfer that ended early or a day not\n"
    "archived (its day file cannot be used), 128+N stopped by signal N.\n"
    "\n"
    "Example:\n"
    "  parvane-cli sync --archive /srv/sds --host nrts.example.org --network II \\\n"
    "      --channel '*.BH?' --since now-7d\n");

struct SyncRequest {
    CliServer server;
    CliVerbosity verbosity = CliVerbosity::Normal;
    std::vector<CliChannel> selectors;
    QString root;
    QByteArray network = "XX";
    double since = -std::numeric_limits<double>::infinity();
    double until = std::numeric_limits<double>::infinity();
    MiniSeedFormat format;
    TransferQuestion::Answer onError = TransferQuestion::Retry;
    bool dryRun = false;
    int64_t recheckAgeUs = MissingLedger::kNeverRecheck;
    QString database; // --index
};

std::vector<CliOption> syncOptions() {
    std::vector<CliOption> table = cliServerOptions();
    table.insert(table.end(), {{"--archive", true, false},
                               {"--channel", true, true},
                               {"--network", true, false},
                               {"--since", true, false},
                               {"--until", true, false},
                               {"--record-length", true, false},
                               {"--encoding", true, false},
                               {"--on-error", true, false},
                               {"--dry-run", false, false},
                               {"--recheck", true, false},
                               {"--index", true, false}});
    return table;
}

// The value of an option from choices (the first when it is not given); its index.
bool readPick(const QMap<QString, QStringList>& values, const char* name,
              const QStringList& choices, int* index, QString* error) {
    *index = int(choices.indexOf(values.value(QLatin1String(name), {choices.first()}).first()));
    if (*index < 0)
        *error = cliChoiceText(QLatin1String(name), choices);
    return *index >= 0;
}

bool readFormat(const QMap<QString, QStringList>& values, SyncRequest* request, QString* error) {
    int length = 0;
    int encoding = 0;
    int onError = 0;
    if (!readPick(values, "--record-length", {"4096", "512"}, &length, error) ||
        !readPick(values, "--encoding", {"steim2", "steim1", "int32"}, &encoding, error) ||
        !readPick(values, "--on-error", {"retry", "ignore", "abort"}, &onError, error))
        return false;
    request->format.recordLength = length == 0 ? 4096 : 512;
    const MiniSeedEncoding encodings[] = {MiniSeedEncoding::Steim2, MiniSeedEncoding::Steim1,
                                          MiniSeedEncoding::Int32};
    request->format.encoding = encodings[encoding];
    const TransferQuestion::Answer answers[] = {TransferQuestion::Retry, TransferQuestion::Ignore,
                                                TransferQuestion::Abort};
    request->onError = answers[onError];
    return true;
}

bool readRecheck(const QMap<QString, QStringList>& values, SyncRequest* request, QString* error) {
    const QString text = values.value(QStringLiteral("--recheck")).value(0);
    double seconds = 0;
    if (text.isEmpty())
        return true;
    if (!utilParseDuration(text.toLatin1().constData(), &seconds) ||
        seconds * 1e6 >= double(INT64_MAX)) {
        *error = QCoreApplication::translate("CliSync",
                                             "bad age '%1' for --recheck (N, Ns, Nm, Nh or Nd)")
                     .arg(text);
        return false;
    }
    request->recheckAgeUs = std::llround(seconds * 1e6);
    return true;
}

bool readRequest(const QStringList& args, SyncRequest* request, QString* error) {
    QMap<QString, QStringList> values;
    const double now = utilCurrentTime();
    if (!parseCliOptions(args, syncOptions(), &values, error) ||
        !readCliServer(values, &request->server, error) ||
        !readCliVerbosity(values, &request->verbosity, error) ||
        !parseCliChannels(values.value(QStringLiteral("--channel")), &request->selectors, error) ||
        !readCliTime(values, "--since", now, &request->since, error) ||
        !readCliTime(values, "--until", now, &request->until, error) ||
        !readFormat(values, request, error) || !readRecheck(values, request, error))
        return false;
    request->dryRun = values.contains(QStringLiteral("--dry-run"));
    request->root = values.value(QStringLiteral("--archive")).value(0);
    request->network = values.value(QStringLiteral("--network"), {"XX"}).first().toLatin1();
    if (request->root.isEmpty()) {
        *error = cliRequiredText(QStringLiteral("--archive"));
        return false;
    }
    request->root = QDir(request->root).absolutePath();
    request->database = cliArchiveDatabasePath(values, request->root);
    if (request->selectors.empty()) {
        *error = cliRequiredText(QStringLiteral("--channel"));
        return false;
    }
    if (request->until < request->since) {
        *error = QCoreApplication::translate("CliSync", "--until must not be before --since");
        return false;
    }
    return true;
}

QByteArray planTimeText(double t) {
    char text[UTIL_ATTODT_BUFLEN];
    utilAttodt(t, 0, text);
    return QByteArray(text);
}

// What each stream's plan says before anything is fetched: streams left out, files refused
// or repaired.
void reportPlans(const std::vector<ArchiveStreamPlan>& plans) {
    for (const ArchiveStreamPlan& p : plans) {
        if (!p.problem.isEmpty())
            cliNote(
                SYNC_COMMAND,
                QCoreApplication::translate("CliSync", "warning: %1; not synced").arg(p.problem));
        for (const SdsRefusedFile& f : p.holdings.refused)
            cliWarning(SYNC_COMMAND, f.text());
        for (const QString& line : p.holdings.cut)
            cliNote(SYNC_COMMAND, line);
    }
}

int printDryRun(const std::vector<ArchiveStreamPlan>& plans) {
    for (const ArchiveStreamPlan& p : plans) {
        for (const ArchiveSpan& s : p.missing) {
            if (!cliPrintLine(p.stream.codes.text().toLatin1() + ' ' + planTimeText(s.from) + ' ' +
                              planTimeText(s.to)))
                return cliStoppedBySignal() ? cliSignalExitStatus() : CLI_EXIT_ERROR;
        }
    }
    return CLI_EXIT_OK;
}

void printResults(const std::vector<ArchiveStreamPlan>& plans,
                  const std::vector<ArchiveStreamResult>& results) {
    for (size_t i = 0; i < plans.size(); ++i) {
        const ArchiveStreamResult& r = results[i];
        if (!plans[i].problem.isEmpty() || r.spans == 0)
            continue;
        const int spans = int(r.spans);
        const int gaps = int(r.gaps);
        cliNote(SYNC_COMMAND,
                QCoreApplication::translate("CliSync",
                                            "%1: %2 of %3 fetched, %4 samples, %5 the server did "
                                            "not have")
                    .arg(plans[i].stream.codes.text(), QString::number(r.spansWithData),
                         spans == 1
                             ? QCoreApplication::translate("CliSync", "%n span", nullptr, spans)
                             : QCoreApplication::translate("CliSync", "%n spans", nullptr, spans),
                         QString::number(r.samples),
                         gaps == 1
                             ? QCoreApplication::translate("CliSync", "%n gap", nullptr, gaps)
                             : QCoreApplication::translate("CliSync", "%n gaps", nullptr, gaps)));
    }
}

// Says which days are not archived (their day files refused); true when there are any.
bool reportUnarchived(const std::vector<ArchiveStreamPlan>& plans) {
    int days = 0;
    for (const ArchiveStreamPlan& p : plans)
        days += reportUnarchivedDays(SYNC_COMMAND, p);
    return days > 0;
}

// The last word of a sync that left days unarchived.
int unarchivedEnd() {
    cliError(SYNC_COMMAND, QCoreApplication::translate(
                               "CliSync", "incomplete: not every day is archived; move the day "
                                          "files named away and run again"));
    return CLI_EXIT_INCOMPLETE;
}

// The exit status for how the sync ended, with the last word on standard error; unarchived:
// days are not archived.
int finish(const SyncRequest& request, const ArchiveBooks& books, const ArchiveSync& sync,
           int64_t samples, bool unarchived) {
    if (cliStoppedBySignal()) {
        cliError(SYNC_COMMAND, QCoreApplication::translate(
                                   "CliSync", "stopped by %1; what had arrived was written (%2 "
                                              "samples); run again to fetch the rest")
                                   .arg(cliStopSignalName())
                                   .arg(samples));
        return cliSignalExitStatus();
    }
    switch (sync.ending()) {
    case RetrievalJob::Ending::Done:
        if (sync.incomplete()) {
            cliError(SYNC_COMMAND, QCoreApplication::translate(
                                       "CliSync", "incomplete: the link broke; %1 samples written; "
                                                  "run again to fetch the rest")
                                       .arg(samples));
            return CLI_EXIT_INCOMPLETE;
        }
        cliNote(SYNC_COMMAND,
                QCoreApplication::translate("CliSync", "done: %1 samples appended to %2")
                    .arg(samples)
                    .arg(request.root));
        return unarchived ? unarchivedEnd() : CLI_EXIT_OK;
    case RetrievalJob::Ending::ConnectFailed:
        cliError(SYNC_COMMAND, cliConnectProblemText(request.server, sync.connectProblem(),
                                                     sync.errorDetail(), sync.connectAttempts()));
        return CLI_EXIT_ERROR;
    case RetrievalJob::Ending::Aborted:
        cliError(SYNC_COMMAND, QCoreApplication::translate("CliSync", "transfer aborted"));
        return CLI_EXIT_ERROR;
    default:
        if (books.db.damaged())
            cliArchiveDatabaseError(SYNC_COMMAND, books, sync.errorDetail());
        else if (!sync.errorDetail().isEmpty())
            cliError(SYNC_COMMAND, sync.errorDetail());
        // A file that cannot be written (a full disk) is an error, however far the transfer got.
        if (sync.localFailure())
            return CLI_EXIT_ERROR;
        return sync.incomplete() && samples > 0 ? CLI_EXIT_INCOMPLETE : CLI_EXIT_ERROR;
    }
}

int runSync(const SyncRequest& request, ArchiveBooks* books,
            const std::vector<ArchiveStreamPlan>& plans) {
    ArchiveSync::Params params;
    params.server = cliServerRecord(request.server);
    params.root = request.root;
    params.index = books->index.get();
    params.ledger = books->ledger.get();
    params.format = request.format;
    params.settings.connectAttempts = request.server.connectAttempts;
    params.settings.isi.logger = cliLogger();
    params.stop = &cliStopFlag();
    CliQuestion question(request.onError, request.server.connectAttempts,
                         params.settings.isi.attributes.retryDelay);
    params.question = &question;
    params.onJob = [](RetrievalJob& job) {
        QObject::connect(
            &job, &RetrievalJob::Thread_signal, &job,
            [](const QString& text, int, int type) {
                if (type == 2)
                    cliDetail(SYNC_COMMAND, text);
            },
            Qt::DirectConnection);
    };
    ArchiveSync sync(params);
    const std::vector<ArchiveStreamResult> results = sync.run(plans);
    printResults(plans, results);
    const bool unarchived = reportUnarchived(plans);
    int64_t samples = 0;
    for (const ArchiveStreamResult& r : results)
        samples += r.samples;
    return finish(request, *books, sync, samples, unarchived);
}

int syncStreams(const SyncRequest& request, const std::vector<ArchiveStream>& streams) {
    ArchiveWriteLock lock; // the archive's lock file, or the streams' in a PostgreSQL index
    QString error;
    std::vector<MiniSeedCodes> written;
    for (const ArchiveStream& s : streams)
        written.push_back(s.codes);
    if (!request.dryRun && !lock.acquire(request.root, request.database, written,
                                         QLatin1String(SYNC_COMMAND), &error)) {
        cliError(SYNC_COMMAND, error);
        return CLI_EXIT_ERROR;
    }
    ArchiveBooks books;
    if (!openArchiveBooks(SYNC_COMMAND, request.root, request.database, request.dryRun, &books))
        return CLI_EXIT_ERROR;
    ArchivePlanning planning;
    planning.index = books.index.get();
    planning.ledger = books.ledger.get();
    planning.nowUs = std::llround(utilCurrentTime() * 1e6);
    planning.recheckAgeUs = request.recheckAgeUs;
    planning.write = !request.dryRun;
    std::vector<ArchiveStreamPlan> plans(streams.size());
    size_t missing = 0;
    size_t leftOut = 0;
    for (size_t i = 0; i < streams.size(); ++i) {
        if (!planArchiveStream(planning, request.root, streams[i], request.since, request.until,
                               &plans[i], &error)) {
            cliArchiveDatabaseError(SYNC_COMMAND, books, error);
            return CLI_EXIT_ERROR;
        }
        missing += plans[i].missing.size();
        leftOut += plans[i].problem.isEmpty() ? 0 : 1;
    }
    reportPlans(plans);
    if (leftOut == plans.size()) {
        cliError(SYNC_COMMAND,
                 QCoreApplication::translate("CliSync", "none of the channels can be synced"));
        return CLI_EXIT_ERROR;
    }
    if (request.dryRun)
        return printDryRun(plans);
    if (missing == 0) {
        if (reportUnarchived(plans))
            return unarchivedEnd();
        const int channels = int(plans.size());
        cliNote(SYNC_COMMAND,
                QCoreApplication::translate("CliSync",
                                            "nothing to fetch: %1 holds all the server has of %2")
                    .arg(request.root, channels == 1
                                           ? QCoreApplication::translate("CliSync", "%n channel",
                                                                         nullptr, channels)
                                           : QCoreApplication::translate("CliSync", "%n channels",
                                                                         nullptr, channels)));
        return CLI_EXIT_OK;
    }
    return runSync(request, &books, plans);
}

} // namespace

int runSyncCommand(const QStringList& args) {
    if (args.contains(QStringLiteral("--help"))) {
        cliPrintHelp("CliSync", SYNC_USAGE);
        return CLI_EXIT_OK;
    }
    installCliStopHandlers();
    SyncRequest request;
    QString error;
    if (!readRequest(args, &request, &error)) {
        cliError(SYNC_COMMAND, seeHelpText(error));
        return CLI_EXIT_ERROR;
    }
    setCliVerbosity(request.verbosity);
    CNRTSINFO catalogue;
    const int status = cliLoadCatalogue(SYNC_COMMAND, request.server, true, &catalogue);
    if (status != CLI_EXIT_OK)
        return status;
    std::vector<ArchiveStream> streams;
    for (const SelectedStream& s : selectArchiveStreams(SYNC_COMMAND, request.selectors,
                                                        request.network, request.server, catalogue))
        streams.push_back(s.stream);
    if (streams.empty()) {
        cliError(SYNC_COMMAND, QCoreApplication::translate("CliSync", "no channel to sync"));
        return CLI_EXIT_NO_DATA;
    }
    return syncStreams(request, streams);
}
