// parvane-cli sync: keeps an SDS archive of miniSEED day files complete with what the server
// holds, fetching only the spans the archive is missing.
#include "archive/ArchiveWriteLock.h"
#include "catalogue/CNRTSCHANINFO.h"
#include "catalogue/CNRTSINFO.h"
#include "catalogue/CNRTSSTAINFO.h"
#include "cli/CliArchiveOptions.h"
#include "cli/CliArchiveStreams.h"
#include "cli/CliCatalogueLoad.h"
#include "cli/CliCommands.h"
#include "cli/CliQuestion.h"
#include "cli/CliSelectors.h"
#include "cli/CliSession.h"
#include "cli/ServeSources.h"
#include "config/CommandLineTexts.h"
#include "jobs/ArchiveSync.h"
#include "util/util.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <thread>

namespace {

// Runs the sync command in stages: options become a SyncRequest, loadStreams turns a server's
// catalogue into streams, lockArchive takes the write lock, and syncStreams plans each stream,
// then prints the missing spans or hands the plans to runSync. With a servers file, syncServers
// drives the same stages for several servers at once, each with its own copy of the request in a
// ServerSync. The lock comes before planning, so that what is planned against the day files stays
// true while fetching. The stop flag cuts across all stages, and its exit status overrides the
// others in finish and summarise.
const char* const SYNC_COMMAND = "sync";
// The usage text spells out this default and the limit below as plain digits, so a change here
// needs the same change there.
constexpr int kDefaultParallel = 4;
constexpr int kMaxParallel = 64;

// QT_TRANSLATE_NOOP only marks the text for translators and leaves it in English here. Its context
// "CliSync" has to match the one runSyncCommand gives cliPrintHelp, or the translation is not
// found.
const char* const SYNC_USAGE = QT_TRANSLATE_NOOP(
    "CliSync",
    "Usage: parvane-cli sync --archive ROOT --host HOST[:PORT] [--port P] [--protocol isi|xfer]\n"
    "                        --channel [NET.]STA.CHA[.LOC] [--channel ...] [--network NN]\n"
    "                        [--since T] [--until T] [--record-length 4096|512]\n"
    "                        [--encoding steim2|steim1|int32] [--on-error retry|ignore|abort]\n"
    "                        [--connect-attempts N] [--connect-timeout SECONDS] [--dry-run]\n"
    "                        [--recheck AGE] [--index FILE|URI] [--quiet | --verbose]\n"
    "       parvane-cli sync --archive ROOT --servers FILE [--parallel N] [options above\n"
    "                        but --host, --port, --protocol, --channel, --network]\n"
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
    "  --servers FILE        sync every server of FILE into the archive in one run: one\n"
    "                        server a line, host[:port] isi|xfer network selectors...\n"
    "                        ('#' starts a comment; a malformed line is an error naming it).\n"
    "                        A stream two lines list is synced once, from the first of them.\n"
    "                        Ends with a line per server and the totals; the exit status is\n"
    "                        the worst of the servers': 2, then 3, then 1, then 0\n"
    "  --parallel N          servers synced at once with --servers: 1 to 64 (default 4)\n"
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

// Everything one sync needs to know. A plain run fills it once from the command line; a --servers
// run fills one as a template and copies it per server, replacing server, network, selectors,
// command and workFolder.
struct SyncRequest {
    CliServer server;
    CliVerbosity verbosity = CliVerbosity::Normal;
    std::vector<CliChannel> selectors;
    QString root;
    QByteArray network = "XX";
    // Infinities stand for an open end: a missing --since or --until then passes the order check
    // in readRequest without a special case.
    double since = -std::numeric_limits<double>::infinity();
    double until = std::numeric_limits<double>::infinity();
    MiniSeedFormat format;
    TransferQuestion::Answer onError = TransferQuestion::Retry;
    bool dryRun = false;
    // Microseconds, while the option is read in seconds. The default differs from 0, which asks
    // again in every run.
    int64_t recheckAgeUs = MissingLedger::kNeverRecheck;
    QString database;                  // --index
    // Owned bytes, because functions below keep a const char* into it for their messages; the
    // request must outlive those pointers.
    QByteArray command = SYNC_COMMAND; // the name its messages go under
    QString workFolder;                // the jobs' temporary files; empty: the archive's
    QString serversFile;               // --servers: the servers, not the one above
    int parallel = kDefaultParallel;   // servers synced at once
};

// Adds this command's options to the shared server options. In each row the first flag says that a
// value follows and the second that the option may be repeated: of the rows here only --dry-run
// takes no value and only --channel repeats.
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
                               {"--index", true, false},
                               {"--servers", true, false},
                               {"--parallel", true, false}});
    return table;
}

// The value of an option from choices (the first when it is not given); its index.
bool readPick(const QMap<QString, QStringList>& values, const char* name,
              const QStringList& choices, int* index, QString* error) {
    *index = int(choices.indexOf(values.value(QLatin1String(name), {choices.first()}).first()));
    // indexOf gives -1 for a value outside the choices, so *index may be used to look up a table
    // only after this function returned true.
    if (*index < 0)
        *error = cliChoiceText(QLatin1String(name), choices);
    return *index >= 0;
}

// Turns three choice options into the request's fields. Each index from readPick is a position in
// the list of names passed to it, so the lists of names and the arrays of values must keep the
// same order: "--encoding int32" gives 2, and encodings[2] is Int32.
bool readFormat(const QMap<QString, QStringList>& values, SyncRequest* request, QString* error) {
    int length = 0;
    int encoding = 0;
    int onError = 0;
    if (!readPick(values, "--record-length", {"4096", "512"}, &length, error) ||
        !readPick(values, "--encoding", {"steim2", "steim1", "int32"}, &encoding, error) ||
        !readPick(values, "--on-error", {"retry", "ignore", "abort"}, &onError, error))
        return false;
    // Index 0 is also what an absent option gives, so 4096 is the default as well as the first
    // choice.
    request->format.recordLength = length == 0 ? 4096 : 512;
    const MiniSeedEncoding encodings[] = {MiniSeedEncoding::Steim2, MiniSeedEncoding::Steim1,
                                          MiniSeedEncoding::Int32};
    request->format.encoding = encodings[encoding];
    const TransferQuestion::Answer answers[] = {TransferQuestion::Retry, TransferQuestion::Ignore,
                                                TransferQuestion::Abort};
    request->onError = answers[onError];
    return true;
}

// Leaves recheckAgeUs at its default when the option is absent. An age of "2h" is 7200 seconds and
// is stored as 7200000000 microseconds.
bool readRecheck(const QMap<QString, QStringList>& values, SyncRequest* request, QString* error) {
    const QString text = values.value(QStringLiteral("--recheck")).value(0);
    double seconds = 0;
    if (text.isEmpty())
        return true;
    // INT64_MAX becomes 2^63 as a double, one more than an int64_t can hold, so the comparison
    // must be >= to keep llround below within range.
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

// --servers FILE and --parallel N; the connection bounds of every server into request->server.
bool readServersOptions(const QMap<QString, QStringList>& values, SyncRequest* request,
                        QString* error) {
    // These options describe a single server, which the lines of the servers file do instead.
    // Refusing them keeps a user from believing they apply to each line.
    for (const char* alone : {"--host", "--port", "--protocol", "--channel", "--network"}) {
        if (values.contains(QLatin1String(alone))) {
            *error = QCoreApplication::translate("CliSync", "%1 goes with --host, not --servers")
                         .arg(QLatin1String(alone));
            return false;
        }
    }
    QMap<QString, QStringList> bounds = values;
    // The host is a filler in a copy of the options, there so that readCliServer can read the
    // connection bounds with the usual checks. It is not synced from: readServerSyncs replaces the
    // server of each run with the one on its line.
    bounds[QStringLiteral("--host")] = QStringList{QStringLiteral("localhost")};
    if (!readCliServer(bounds, &request->server, error))
        return false;
    request->serversFile = values.value(QStringLiteral("--servers")).value(0);
    const QString parallel = values.value(QStringLiteral("--parallel")).value(0);
    bool ok = true;
    if (!parallel.isEmpty())
        request->parallel = parallel.toInt(&ok);
    // toInt gives 0 and clears ok for text that is not a number. Without the option ok stays true
    // and the default of 4 passes. The lower bound matters because runParallel would start no
    // thread for 0 and do no work.
    if (!ok || request->parallel < 1 || request->parallel > kMaxParallel) {
        *error =
            QCoreApplication::translate("CliSync", "--parallel must be 1 to %1").arg(kMaxParallel);
        return false;
    }
    return true;
}

// Decides between the two forms of the command. Later code tells them apart by serversFile being
// non-empty, which is set only on the --servers path.
bool readServerChoice(const QMap<QString, QStringList>& values, SyncRequest* request,
                      QString* error) {
    if (values.contains(QStringLiteral("--servers")))
        return readServersOptions(values, request, error);
    // Refused rather than ignored, since a plain run has one server and nothing to do in parallel.
    if (values.contains(QStringLiteral("--parallel"))) {
        *error = QCoreApplication::translate("CliSync", "--parallel goes with --servers");
        return false;
    }
    return readCliServer(values, &request->server, error);
}

// Reads and checks the whole command line, stopping at the first problem with its text in *error.
// Nothing here touches the network or the archive, so a bad option costs nothing.
bool readRequest(const QStringList& args, SyncRequest* request, QString* error) {
    QMap<QString, QStringList> values;
    // Read once for both times, so that relative ones share a moment: --since now-7d with --until
    // now spans exactly seven days.
    const double now = utilCurrentTime();
    // The order counts: parseCliOptions fills values, which the other readers look up, and the ||
    // chain ends at the first failure so that its error text is not overwritten.
    if (!parseCliOptions(args, syncOptions(), &values, error) ||
        !readServerChoice(values, request, error) ||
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
    // Made absolute before the database path is derived from it, so that the lock, the database,
    // the day files and the messages all name the same folder.
    request->root = QDir(request->root).absolutePath();
    request->database = cliArchiveDatabase(values, request->root);
    // With --servers the selectors come from the file's lines, so an empty list is an error only
    // for a plain run.
    if (request->selectors.empty() && request->serversFile.isEmpty()) {
        *error = cliRequiredText(QStringLiteral("--channel"));
        return false;
    }
    // Equal times are accepted; only a span that runs backwards is refused.
    if (request->until < request->since) {
        *error = QCoreApplication::translate("CliSync", "--until must not be before --since");
        return false;
    }
    return true;
}

// utilAttodt writes into the caller's buffer, which must have UTIL_ATTODT_BUFLEN bytes. The
// QByteArray copies the text, so it outlives the local array.
QByteArray planTimeText(double t) {
    char text[UTIL_ATTODT_BUFLEN];
    utilAttodt(t, 0, text);
    return QByteArray(text);
}

// What each stream's plan says before anything is fetched: streams left out, files refused
// or repaired.
void reportPlans(const char* command, const std::vector<ArchiveStreamPlan>& plans) {
    // A plan can carry a problem and also refused or repaired files, so the three are reported
    // independently. A problem leaves out the whole stream, while a refused file concerns its own
    // day.
    for (const ArchiveStreamPlan& p : plans) {
        if (!p.problem.isEmpty())
            cliNote(
                command,
                QCoreApplication::translate("CliSync", "warning: %1; not synced").arg(p.problem));
        for (const SdsRefusedFile& f : p.holdings.refused)
            cliWarning(command, f.text());
        for (const QString& line : p.holdings.cut)
            cliNote(command, line);
    }
}

// Writes the spans to standard output, apart from the notes, so that they can be piped: one line
// per span with the stream's codes, first time and last time. No missing span means no output and
// still CLI_EXIT_OK.
int printDryRun(const std::vector<ArchiveStreamPlan>& plans) {
    for (const ArchiveStreamPlan& p : plans) {
        for (const ArchiveSpan& s : p.missing) {
            // A failed write ends the listing at once. When a stop signal came in, the exit status
            // tells of the signal instead of an output error.
            if (!cliPrintLine(p.stream.codes.text().toLatin1() + ' ' + planTimeText(s.from) + ' ' +
                              planTimeText(s.to)))
                return cliStoppedBySignal() ? cliSignalExitStatus() : CLI_EXIT_ERROR;
        }
    }
    return CLI_EXIT_OK;
}

void printResults(const char* command, const std::vector<ArchiveStreamPlan>& plans,
                  const std::vector<ArchiveStreamResult>& results) {
    // results[i] belongs to plans[i]: both vectors must have the same length and order. Streams
    // left out or with nothing to fetch get no line, so a long channel list shows only what was
    // worked on.
    for (size_t i = 0; i < plans.size(); ++i) {
        const ArchiveStreamResult& r = results[i];
        if (!plans[i].problem.isEmpty() || r.spans == 0)
            continue;
        const int spans = int(r.spans);
        const int gaps = int(r.gaps);
        // The four-argument form of arg replaces all markers in one pass, so a percent sign inside
        // one value is not taken for a marker of the next. Singular and plural are separate texts
        // because, without a translation loaded, Qt fills in %n but does not choose a plural form.
        cliNote(command,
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
bool reportUnarchived(const char* command, const std::vector<ArchiveStreamPlan>& plans) {
    // Goes through every plan without stopping early, since reportUnarchivedDays also names the
    // days; the sum only serves the yes or no answer.
    int days = 0;
    for (const ArchiveStreamPlan& p : plans)
        days += reportUnarchivedDays(command, p);
    return days > 0;
}

// The last word of a sync that left days unarchived.
int unarchivedEnd(const char* command) {
    cliError(command, QCoreApplication::translate(
                          "CliSync", "incomplete: not every day is archived; move the day "
                                     "files named away and run again"));
    return CLI_EXIT_INCOMPLETE;
}

// The exit status for how the sync ended, with the last word on standard error; unarchived:
// days are not archived.
int finish(const SyncRequest& request, const ArchiveBooks& books, const ArchiveSync& sync,
           int64_t samples, bool unarchived) {
    const char* const command = request.command.constData();
    // Checked before the ending, because a stopped sync also ends in some way and would otherwise
    // be reported as that ending rather than as the signal. The samples already written are kept,
    // and the next run plans only what is still missing.
    if (cliStoppedBySignal()) {
        cliError(command, QCoreApplication::translate(
                              "CliSync", "stopped by %1; what had arrived was written (%2 "
                                         "samples); run again to fetch the rest")
                              .arg(cliStopSignalName())
                              .arg(samples));
        return cliSignalExitStatus();
    }
    switch (sync.ending()) {
    case RetrievalJob::Ending::Done:
        // Done does not mean complete: a broken link can still leave the job at this ending, so
        // incomplete() has to be asked before success is reported.
        if (sync.incomplete()) {
            cliError(command, QCoreApplication::translate(
                                  "CliSync", "incomplete: the link broke; %1 samples written; "
                                             "run again to fetch the rest")
                                  .arg(samples));
            return CLI_EXIT_INCOMPLETE;
        }
        // The number is filled in before the path, so a percent sign in the folder's name cannot
        // be mistaken for a marker.
        cliNote(command, QCoreApplication::translate("CliSync", "done: %1 samples appended to %2")
                             .arg(samples)
                             .arg(request.root));
        // The transfer itself succeeded here, yet refused day files leave holes in the archive, so
        // the status becomes incomplete instead of 0.
        return unarchived ? unarchivedEnd(command) : CLI_EXIT_OK;
    case RetrievalJob::Ending::ConnectFailed:
        cliError(command, cliConnectProblemText(request.server, sync.connectProblem(),
                                                sync.errorDetail(), sync.connectAttempts()));
        return CLI_EXIT_ERROR;
    case RetrievalJob::Ending::Aborted:
        cliError(command, QCoreApplication::translate("CliSync", "transfer aborted"));
        return CLI_EXIT_ERROR;
    default:
        // A damaged database gets its own message, which takes the place of the plain error text;
        // the exit status is decided separately below.
        if (books.db.damaged())
            cliArchiveDatabaseError(command, books, sync.errorDetail());
        else if (!sync.errorDetail().isEmpty())
            cliError(command, sync.errorDetail());
        // A file that cannot be written (a full disk) is an error, however far the transfer got.
        if (sync.localFailure())
            return CLI_EXIT_ERROR;
        // Incomplete is reported only if the link broke after something was written. With 0
        // samples there is no progress to continue from, so it counts as an error.
        return sync.incomplete() && samples > 0 ? CLI_EXIT_INCOMPLETE : CLI_EXIT_ERROR;
    }
}

// Fetches what the plans lack and reports the result. Whatever params points to (index and ledger
// in books, the question, the stop flag) has to stay alive while sync runs, which is why books
// belongs to the caller and question is declared before sync.
int runSync(const SyncRequest& request, ArchiveBooks* books,
            const std::vector<ArchiveStreamPlan>& plans, int64_t* samples) {
    const char* const command = request.command.constData();
    ArchiveSync::Params params;
    params.server = cliServerRecord(request.server);
    params.root = request.root;
    params.workFolder = request.workFolder;
    params.index = books->index.get();
    params.ledger = books->ledger.get();
    params.format = request.format;
    params.settings.connectAttempts = request.server.connectAttempts;
    params.settings.isi.logger = cliLogger();
    // The address is passed, not the value, so a signal that arrives during the transfer is seen
    // by the running sync.
    params.stop = &cliStopFlag();
    CliQuestion question(request.onError, request.server.connectAttempts,
                         params.settings.isi.attributes.retryDelay);
    params.question = &question;
    params.onJob = [command](RetrievalJob& job) {
        // The direct connection runs the lambda in the thread that emits the signal, so messages
        // appear without an event loop. With the job as context object, the connection goes away
        // with the job.
        QObject::connect(
            &job, &RetrievalJob::Thread_signal, &job,
            [command](const QString& text, int, int type) {
                if (type == 2)
                    cliDetail(command, text);
            },
            Qt::DirectConnection);
    };
    ArchiveSync sync(params);
    const std::vector<ArchiveStreamResult> results = sync.run(plans);
    printResults(command, plans, results);
    const bool unarchived = reportUnarchived(command, plans);
    // Adds to the caller's count instead of setting it, so the callers start it at 0. It is filled
    // before finish, whose messages and exit status depend on it.
    for (const ArchiveStreamResult& r : results)
        *samples += r.samples;
    return finish(request, *books, sync, *samples, unarchived);
}

// Plans and fetches the streams of the request's server, the archive's lock held (or a dry
// run), through a connection of its own to the archive's database; *samples: those appended.
int syncStreams(const SyncRequest& request, const std::vector<ArchiveStream>& streams,
                int64_t* samples) {
    const char* const command = request.command.constData();
    QString error;
    ArchiveBooks books;
    // Opened per call, so each worker of a --servers run has its own ArchiveBooks. Both pointers
    // in planning lead into it and are valid only until this function returns.
    if (!openArchiveBooks(command, request.root, request.database, request.dryRun, &books))
        return CLI_EXIT_ERROR;
    ArchivePlanning planning;
    planning.index = books.index.get();
    planning.ledger = books.ledger.get();
    // One moment for all streams, so that the ages compared with --recheck do not shift while a
    // long list is planned.
    planning.nowUs = std::llround(utilCurrentTime() * 1e6);
    planning.recheckAgeUs = request.recheckAgeUs;
    // This flag, together with the early return for a dry run below, is what keeps a dry run from
    // changing the day files and the ledger.
    planning.write = !request.dryRun;
    std::vector<ArchiveStreamPlan> plans(streams.size());
    size_t missing = 0;
    size_t leftOut = 0;
    for (size_t i = 0; i < streams.size(); ++i) {
        // Two kinds of failure part here: a false return is a database error and ends the whole
        // sync, while a stream that cannot be synced carries its reason in plan.problem and the
        // others go on.
        if (!planArchiveStream(planning, request.root, streams[i], request.since, request.until,
                               &plans[i], &error)) {
            cliArchiveDatabaseError(command, books, error);
            return CLI_EXIT_ERROR;
        }
        missing += plans[i].missing.size();
        leftOut += plans[i].problem.isEmpty() ? 0 : 1;
    }
    reportPlans(command, plans);
    // The callers pass at least one stream; with an empty list 0 would equal 0 and this error
    // would appear. With 3 streams and 2 left out, the sync goes on with the third.
    if (leftOut == plans.size()) {
        cliError(command,
                 QCoreApplication::translate("CliSync", "none of the channels can be synced"));
        return CLI_EXIT_ERROR;
    }
    // Comes after the plans are reported but before the test for nothing missing, so a dry run
    // prints spans or nothing and does not claim that the archive is complete.
    if (request.dryRun)
        return printDryRun(plans);
    if (missing == 0) {
        // Nothing to fetch is not the same as complete: days whose files were refused are not in
        // the missing spans, so they are looked for before success is reported.
        if (reportUnarchived(command, plans))
            return unarchivedEnd(command);
        const int channels = int(plans.size());
        cliNote(command,
                QCoreApplication::translate("CliSync",
                                            "nothing to fetch: %1 holds all the server has of %2")
                    .arg(request.root, channels == 1
                                           ? QCoreApplication::translate("CliSync", "%n channel",
                                                                         nullptr, channels)
                                           : QCoreApplication::translate("CliSync", "%n channels",
                                                                         nullptr, channels)));
        return CLI_EXIT_OK;
    }
    return runSync(request, &books, plans, samples);
}

// The streams of the request's server its selectors choose, from its catalogue: CLI_EXIT_OK,
// or the exit status after saying why there are none.
int loadStreams(const SyncRequest& request, std::vector<ArchiveStream>* streams) {
    // Fills *streams only when the catalogue was loaded, so a server that failed has an empty
    // list. claimStreams relies on that: such a server claims nothing, and a later line listing
    // the same stream gets it.
    const char* const command = request.command.constData();
    CNRTSINFO catalogue;
    const int status = cliLoadCatalogue(command, request.server, true, &catalogue);
    if (status != CLI_EXIT_OK)
        return status;
    for (const SelectedStream& s : selectArchiveStreams(command, request.selectors, request.network,
                                                        request.server, catalogue))
        streams->push_back(s.stream);
    // The server answered but the selectors match nothing on it, which has its own status, apart
    // from a connection error.
    if (streams->empty()) {
        cliError(command, QCoreApplication::translate("CliSync", "no channel to sync"));
        return CLI_EXIT_NO_DATA;
    }
    return CLI_EXIT_OK;
}

// Takes the archive's lock for writing the streams (the lock file, or the streams' in a
// PostgreSQL index) unless the request is a dry run; false after saying why not.
bool lockArchive(const SyncRequest& request, const std::vector<ArchiveStream>& streams,
                 ArchiveWriteLock* lock) {
    // A dry run returns true without holding anything, so it can run beside a sync that is
    // writing; true therefore does not prove that the lock is held.
    if (request.dryRun)
        return true;
    std::vector<MiniSeedCodes> written;
    for (const ArchiveStream& s : streams)
        written.push_back(s.codes);
    QString error;
    // Registered under the plain command name even for a --servers run, because a single lock
    // covers all of its servers.
    if (lock->acquire(request.root, request.database, written, QLatin1String(SYNC_COMMAND), &error))
        return true;
    cliError(SYNC_COMMAND, error);
    return false;
}

// One server of a --servers run: what it is to sync and how its sync ended.
struct ServerSync {
    SyncRequest request;
    std::vector<ArchiveStream> streams;
    // Stays OK unless a stage reports otherwise, so a server whose streams all went to earlier
    // lines counts as synced with nothing to fetch.
    int status = CLI_EXIT_OK;
    int64_t samples = 0;
};

// How bad an exit status is: an error worst, then an incomplete sync, then no data.
int exitRank(int status) {
    // Needed because the numbers are not in order of severity: an error is 2 and an incomplete
    // sync 3, so taking the largest number would hide the error. Unlisted values, such as those
    // for a signal, rank with errors.
    switch (status) {
    case CLI_EXIT_OK:
        return 0;
    case CLI_EXIT_NO_DATA:
        return 1;
    case CLI_EXIT_INCOMPLETE:
        return 2;
    default:
        return 3;
    }
}

// Runs work(0) ... work(count - 1) on up to parallel threads at once.
void runParallel(size_t count, int parallel, const std::function<void(size_t)>& work) {
    // The shared counter hands each index to exactly one thread, and a thread that finishes early
    // takes the next. With 10 items and 4 threads, the first four take 0 to 3 and whichever is
    // done first takes 4. The work must not throw, since an exception leaving a std::thread ends
    // the program.
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (size_t t = 0; t < std::min(count, size_t(parallel)); ++t)
        threads.emplace_back([&] {
            for (size_t i = next++; i < count; i = next++)
                work(i);
        });
    // The lambdas hold references to next, count and work on this stack, so all threads must be
    // joined before returning. The join also makes what they wrote visible to the caller.
    for (std::thread& t : threads)
        t.join();
}

// The requests of the servers file's lines, each under the name "sync HOST:PORT".
bool readServerSyncs(const SyncRequest& request, std::vector<ServerSync>* runs) {
    std::vector<ServeSource> sources;
    QString error;
    if (!readServeSources(request.serversFile, request.server, &sources, &error,
                          ServeProtocols::IsiOrXfer)) {
        cliError(SYNC_COMMAND, error);
        return false;
    }
    if (sources.empty()) {
        cliError(
            SYNC_COMMAND,
            QCoreApplication::translate("CliSync", "%1 names no server").arg(request.serversFile));
        return false;
    }
    for (size_t i = 0; i < sources.size(); ++i) {
        ServerSync run;
        // The copy carries over what the servers share, such as the span, the record format,
        // --dry-run and --recheck; the lines below replace what belongs to one server.
        run.request = request;
        run.request.server = sources[i].server;
        run.request.network = sources[i].network;
        run.request.selectors = sources[i].selectors;
        run.request.command =
            QByteArray(SYNC_COMMAND) + ' ' + cliServerName(sources[i].server).toUtf8();
        // A folder per line of the list, server-1, server-2 and so on, keeps the temporary files
        // of servers synced at the same time apart.
        run.request.workFolder =
            archiveSyncWorkFolder(request.root) + QStringLiteral("/server-%1").arg(i + 1);
        runs->push_back(run);
    }
    return true;
}

// A stream two servers list is synced once, from the first of them in the file: the later
// servers leave it out and say so.
void claimStreams(std::vector<ServerSync>* runs) {
    // Keyed by the stream's codes. The pointers lead into *runs, which must not grow or shrink
    // while this map is in use.
    std::map<QString, const ServerSync*> owners;
    for (ServerSync& run : *runs) {
        std::vector<ArchiveStream> own;
        for (const ArchiveStream& s : run.streams) {
            const auto claimed = owners.emplace(s.codes.text(), &run);
            if (claimed.second) {
                own.push_back(s);
                continue;
            }
            cliNote(run.request.command.constData(),
                    QCoreApplication::translate("CliSync",
                                                "warning: %1 is synced from %2, listed before; "
                                                "not synced from this server")
                        .arg(s.codes.text(), cliServerName(claimed.first->second->request.server)));
        }
        run.streams = own;
    }
}

// The line of the summary for one server.
QString serverOutcome(const ServerSync& run) {
    switch (run.status) {
    case CLI_EXIT_OK:
        return run.samples > 0 ? QCoreApplication::translate("CliSync", "done, %1 samples appended")
                                     .arg(run.samples)
                               : QCoreApplication::translate("CliSync", "nothing to fetch");
    case CLI_EXIT_NO_DATA:
        return QCoreApplication::translate("CliSync", "none of the channels on the server");
    case CLI_EXIT_INCOMPLETE:
        return QCoreApplication::translate("CliSync", "incomplete, %1 samples appended")
            .arg(run.samples);
    default:
        // The default also covers statuses from a signal. The count is shown even here, because
        // samples appended before the failure stay in the archive.
        return QCoreApplication::translate("CliSync", "failed, %1 samples appended")
            .arg(run.samples);
    }
}

// One line per server, then the totals; the worst exit status of the servers.
int summarise(const SyncRequest& request, const std::vector<ServerSync>& runs) {
    int worst = CLI_EXIT_OK;
    int64_t samples = 0;
    int done = 0;
    for (const ServerSync& run : runs) {
        cliNote(SYNC_COMMAND,
                QStringLiteral("%1 (%2): %3")
                    .arg(cliServerName(run.request.server),
                         QString::fromLatin1(run.request.network), serverOutcome(run)));
        // The strict comparison keeps the first of equally bad statuses. For 0, 3, 2, 1 the worst
        // goes from 0 to 3, then to 2 because an error outranks an incomplete sync, and stays
        // there.
        worst = exitRank(run.status) > exitRank(worst) ? run.status : worst;
        samples += run.samples;
        done += run.status == CLI_EXIT_OK ? 1 : 0;
    }
    cliNote(SYNC_COMMAND, QCoreApplication::translate(
                              "CliSync", "%1 of %2 servers synced, %3 samples appended to %4")
                              .arg(done)
                              .arg(runs.size())
                              .arg(samples)
                              .arg(request.root));
    // A signal wins over the servers' statuses, as in finish for a single server.
    return cliStoppedBySignal() ? cliSignalExitStatus() : worst;
}

// sync --servers: the catalogues of every server loaded, each stream given to the first server
// listing it, then the one lock taken for all of them, and every server's streams planned and
// fetched, up to request.parallel servers at once, each through its own connection to the
// archive's database (SQLite serialises their transactions; a busy database is waited for).
int syncServers(const SyncRequest& request) {
    std::vector<ServerSync> runs;
    if (!readServerSyncs(request, &runs))
        return CLI_EXIT_ERROR;
    // runs has its final size before the threads start and each worker changes only its own
    // element, so no mutex is needed. The lock is not held yet, because which streams to lock is
    // known only from the catalogues.
    runParallel(runs.size(), request.parallel, [&runs](size_t i) {
        runs[i].status = loadStreams(runs[i].request, &runs[i].streams);
    });
    // Runs after all loads have finished and in the order of the file, so the owner of a stream
    // does not depend on which server answered first. It also ensures that no two workers append
    // to the same stream's day files.
    claimStreams(&runs);
    std::vector<ArchiveStream> streams;
    for (const ServerSync& run : runs)
        streams.insert(streams.end(), run.streams.begin(), run.streams.end());
    // Without streams there is nothing to lock or open, and the summary gives the status each load
    // ended with.
    if (streams.empty())
        return summarise(request, runs);
    ArchiveWriteLock lock;
    if (!lockArchive(request, streams, &lock))
        return CLI_EXIT_ERROR;
    {
        // Made (or checked) once, before the workers open it.
        ArchiveBooks books;
        // The inner scope ends the use of this ArchiveBooks before the workers open theirs. A
        // database that cannot be used is thus reported once and not by each server.
        if (!openArchiveBooks(SYNC_COMMAND, request.root, request.database, request.dryRun, &books))
            return CLI_EXIT_ERROR;
    }
    // Clears temporary files left by an earlier run. It must come after the lock and before the
    // workers, which put their own files under this folder; a dry run holds no lock and leaves the
    // folder alone.
    if (!request.dryRun)
        QDir(archiveSyncWorkFolder(request.root)).removeRecursively();
    runParallel(runs.size(), request.parallel, [&runs](size_t i) {
        ServerSync& run = runs[i];
        // Skips servers whose catalogue failed, keeping that status for the summary, and those
        // left without streams, which syncStreams would report as an error. After a signal,
        // servers still waiting for a thread are not started.
        if (run.status == CLI_EXIT_OK && !run.streams.empty() && !cliStoppedBySignal())
            run.status = syncStreams(run.request, run.streams, &run.samples);
    });
    return summarise(request, runs);
}

} // namespace

int runSyncCommand(const QStringList& args) {
    // Looked for before the options are parsed, so help is shown even when the rest of the command
    // line is wrong.
    if (args.contains(QStringLiteral("--help"))) {
        cliPrintHelp("CliSync", SYNC_USAGE);
        return CLI_EXIT_OK;
    }
    // Installed before any connection or write, so that an early signal sets the stop flag that
    // the later stages check.
    installCliStopHandlers();
    SyncRequest request;
    QString error;
    if (!readRequest(args, &request, &error)) {
        cliError(SYNC_COMMAND, seeHelpText(error));
        return CLI_EXIT_ERROR;
    }
    setCliVerbosity(request.verbosity);
    if (!request.serversFile.isEmpty())
        return syncServers(request);
    std::vector<ArchiveStream> streams;
    // The catalogue comes before the lock, since the lock may be taken per stream and needs their
    // codes. A server that cannot be reached thus does not block the archive for others.
    const int status = loadStreams(request, &streams);
    if (status != CLI_EXIT_OK)
        return status;
    // Declared at this level so that it stays in scope until syncStreams has returned; in a
    // narrower block the lock object would be gone before the day files are written.
    ArchiveWriteLock lock;
    if (!lockArchive(request, streams, &lock))
        return CLI_EXIT_ERROR;
    // Only here to receive the count: finish has already printed it, and a plain run has no
    // summary that needs it.
    int64_t samples = 0;
    return syncStreams(request, streams, &samples);
}
