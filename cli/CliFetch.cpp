// parvane-cli fetch: runs the retrieval job of the server's protocol on the channels and window
// of the command line and writes the wfdisc table and data files; says per channel what was
// written, and tells a complete transfer from one that ended early by its exit status.
#include "catalogue/CNRTSINFO.h"
#include "catalogue/PrintableCode.h"
#include "cli/CliCatalogueLoad.h"
#include "cli/CliCommands.h"
#include "cli/CliConnectTimer.h"
#include "cli/CliMiniSeedOutput.h"
#include "cli/CliProgress.h"
#include "cli/CliQuestion.h"
#include "cli/CliSelectors.h"
#include "cli/CliSession.h"
#include "cli/CliSummary.h"
#include "config/CommandLineTexts.h"
#include "jobs/RetrievalJob.h"
#include "jobs/RetrievalJobFactory.h"
#include "util/util.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <memory>

namespace {

// Handed to the message helpers and the catalogue loader, and to the job as lockHolder, so that
// other runs waiting for the folder are told this same word.
const char* const FETCH_COMMAND = "fetch";

// QT_TRANSLATE_NOOP only marks the text for extraction; the translation is looked up when
// runFetchCommand hands it to cliPrintHelp, whose context argument must stay "CliFetch" to match.
// The defaults quoted in the text are written by hand, so a change to a default in FetchRequest or
// readChoice has to be repeated here.
const char* const FETCH_USAGE = QT_TRANSLATE_NOOP(
    "CliFetch",
    "Usage: parvane-cli fetch --host HOST[:PORT] [--port P] [--protocol isi|xfer]\n"
    "                         --channel [NET.]STA.CHA[.LOC] [--channel ...]\n"
    "                         [--channel-file FILE]\n"
    "                         --begin T --end T --out FILE.wfdisc\n"
    "                         [--format wfdisc|mseed] [--network NN]\n"
    "                         [--byte-order little|big] [--on-error retry|ignore|abort]\n"
    "                         [--connect-attempts N] [--connect-timeout SECONDS]\n"
    "                         [--reconnect-pause SECONDS] [--overwrite] [--dry-run]\n"
    "                         [--quiet | --verbose]\n"
    "Fetches the channels for the time window and writes a CSS 3.0 wfdisc table with one\n"
    "data file per channel (STA.CHA.LOC.w) beside it. The window includes both ends: a sample\n"
    "at exactly --end is fetched, so back-to-back windows share one sample. At the end each\n"
    "channel's rows, samples, first and last sample and gaps are listed on standard error.\n"
    "Ctrl-C, SIGTERM and SIGHUP stop the transfer and convert what has arrived.\n"
    "Runs writing into one folder take turns at writing their output, in either format (the\n"
    "lock file .parvane.lock in the folder, which names the one writing to those that wait);\n"
    "what runs that were killed left there is removed.\n"
    "Without --overwrite, a table or miniSEED file that another run wrote there while this one\n"
    "was transferring is kept: this one then writes nothing, says so and exits with status 2.\n"
    "\n"
    "  --host HOST[:PORT]    the server's name or address, and its TCP port (required)\n"
    "  --port P              the TCP port when --host names none (default 39136)\n"
    "  --protocol isi|xfer   protocol the server speaks (default isi)\n"
    "  --channel [NET.]STA.CHA[.LOC]\n"
    "                        a stream to fetch; repeat the option or separate streams with\n"
    "                        commas. Without LOC (or with LOC --): the stream without a\n"
    "                        location code. NET, when given (then LOC too), must match\n"
    "                        --network. Each part may hold the wildcards ?, * and [...]\n"
    "                        (PAR1.BH?, *.HHZ, PAR2.BHZ.*), matched against the server's\n"
    "                        catalogue, letter case ignored; a selector with wildcards and\n"
    "                        no LOC takes every location. '--channel -' reads selectors\n"
    "                        from standard input\n"
    "  --channel-file FILE   selectors from FILE, one or more per line, '#' starts a comment\n"
    "  --begin T, --end T    the window (UTC): epoch seconds; 2011-05-03T12:34:23 (a blank\n"
    "                        for the T, a fraction and a final Z allowed); 2011-05-03;\n"
    "                        day of year 2011-123T12:34:23 or 2011:123-12:34:23.000 (the\n"
    "                        form 'times' prints); relative to now: now, now-1h, -30m, -2d\n"
    "                        (units s, m, h, d)\n"
    "  --out FILE.wfdisc     the wfdisc table to write; its folder must exist\n"
    "  --format wfdisc|mseed the output: a wfdisc table (default), or miniSEED, one file\n"
    "                        NET.STA.LOC.CHA.mseed per channel in the folder --out names\n"
    "                        (4096-byte records, Steim-2)\n"
    "  --network NN          the network code of the streams and of the miniSEED records\n"
    "                        (default XX)\n"
    "  --byte-order little|big\n"
    "                        byte order of the samples in the data files (default little)\n"
    "  --on-error retry|ignore|abort\n"
    "                        what to do when an ISI transfer breaks and reconnecting fails:\n"
    "                        ask for the rest again (default), convert what has arrived, or\n"
    "                        drop it\n"
    "  --connect-attempts N  give up after N failed connection attempts, with the protocol's\n"
    "                        delays between them (default 3; 0: without end)\n"
    "  --connect-timeout SECONDS\n"
    "                        give up when no connection is made within SECONDS (all attempts\n"
    "                        and the delays between them)\n"
    "  --reconnect-pause SECONDS\n"
    "                        pause before reconnecting after an ISI link broke (default 5)\n"
    "  --overwrite           replace an existing wfdisc table or miniSEED files (a table only\n"
    "                        once the whole fetch is written; data files no remaining table\n"
    "                        describes are removed)\n"
    "  --dry-run             print the streams and the window that would be requested, one\n"
    "                        stream per line on standard output, and exit; the streams are\n"
    "                        checked against the server's catalogue as the fetch checks them\n"
    "                        (those it lacks named, exit status 1 when it has none)\n"
    "  --quiet               errors only on standard error\n"
    "  --verbose             also the protocol clients' log lines on standard error, what each\n"
    "                        wildcard selected, and each packet as a line on standard output\n"
    "\n"
    "Progress shows on standard error as one line updated in place (stream, time reached,\n"
    "percent of the window, samples so far), only when standard error is a terminal.\n"
    "\n"
    "Exit status:\n"
    "  0  the whole request was transferred (gaps in the server's own data are no failure)\n"
    "  1  no data: nothing in the window, or the server has none of the channels asked for\n"
    "  2  an error (bad arguments, no connection, a file that cannot be written ...)\n"
    "  3  an incomplete transfer whose data was converted: the link broke and --on-error\n"
    "     ignore ended it, or the reconnection attempts ran out after data had arrived\n"
    "  128+N  stopped by signal N after converting what had arrived: 130 Ctrl-C (SIGINT),\n"
    "     143 SIGTERM, 129 SIGHUP, 141 a closed standard output (SIGPIPE)\n"
    "\n"
    "Examples:\n"
    "  parvane-cli fetch --host 127.0.0.1 --channel PAR1.BHZ --channel PAR1.HHZ.00 \\\n"
    "      --begin 2021-01-01T00:00:00 --end 2021-01-01T00:05:00 --out par1.wfdisc\n"
    "  parvane-cli fetch --host 127.0.0.1:14002 --protocol xfer \\\n"
    "      --channel PAR2.BHZ.00,PAR2.HNZ.00 --begin 1609459200 --end 1609459500 \\\n"
    "      --out par2.wfdisc --byte-order big --overwrite\n"
    "  parvane-cli fetch --host 127.0.0.1 --channel 'PAR1.BH?' --begin now-1h --end now \\\n"
    "      --out last-hour.wfdisc --dry-run\n");

// The command line in checked form. readRequest fills all of it but channels, which
// expandSelectors adds; after that it is passed on as const. The initial values here are what an
// absent option leaves in place.
struct FetchRequest {
    CliServer server;
    CliVerbosity verbosity = CliVerbosity::Normal;
    std::vector<CliChannel> selectors; // as given
    // Empty until expandSelectors has run, and not empty once that has returned CLI_EXIT_OK; the
    // comparisons of stream counts in printSummary and finish rely on this.
    std::vector<CliChannel> channels;  // the streams to request (wildcards expanded)
    double begin = 0;
    // readRequest lets a request through only when end lies after begin, so the window has a
    // length above zero.
    double end = 0;
    QString out; // absolute path: the table, or the folder of the miniSEED files
    bool mseed = false;
    QByteArray network = "XX";
    bool overwrite = false;
    // Index into the choices "little", "big" of readRequest: 0 is little, 1 is big. It goes
    // unchanged into the job's outputByteOrder.
    int byteOrder = 0;
    TransferQuestion::Answer onError = TransferQuestion::Retry;
    // In seconds, as the option gives it; the protocol constant is in milliseconds, hence the
    // division here and the multiplication in runFetch.
    double reconnectPause = ISI_DEFAULT_PAUSE_MS / 1000.0;
    bool dryRun = false;
};

// Extends the server options shared with other commands. The first flag is true for options
// followed by a value, the second for the two whose values readSelectors loops over. An option
// read elsewhere in this file must be listed here or in cliServerOptions, since the map of values
// is built from this table.
std::vector<CliOption> fetchOptions() {
    std::vector<CliOption> table = cliServerOptions();
    table.insert(table.end(), {{"--channel", true, true},
                               {"--channel-file", true, true},
                               {"--begin", true, false},
                               {"--end", true, false},
                               {"--out", true, false},
                               {"--byte-order", true, false},
                               {"--on-error", true, false},
                               {"--reconnect-pause", true, false},
                               {"--overwrite", false, false},
                               {"--format", true, false},
                               {"--network", true, false},
                               {"--dry-run", false, false}});
    return table;
}

// Reads one end of the window. The caller passes now in, so that both ends are measured from the
// same instant.
bool readTime(const QMap<QString, QStringList>& values, const char* name, double now, double* t,
              QString* error) {
    // An option missing from the map yields an empty list here, so an absent end of the window is
    // reported as required and does not reach readCliTime.
    if (values.value(QLatin1String(name)).isEmpty()) {
        *error = cliRequiredText(QLatin1String(name));
        return false;
    }
    return readCliTime(values, name, now, t, error);
}

// Turns a word into its position in choices; the first choice is the default when the option is
// absent. The order of the list is therefore part of the contract with the caller: "--on-error
// abort" gives 2, which readRequest uses to pick answers[2]. The match is exact, letter case
// included.
bool readChoice(const QMap<QString, QStringList>& values, const char* name,
                const QStringList& choices, int* index, QString* error) {
    const QString text = values.value(QLatin1String(name), {choices.first()}).first();
    *index = int(choices.indexOf(text));
    // indexOf gives -1 for a word not in the list, and *index keeps that value, so a caller must
    // not use it after false.
    if (*index < 0)
        *error = cliChoiceText(QLatin1String(name), choices);
    return *index >= 0;
}

// The selectors of --channel (standard input for "-") and --channel-file.
bool readSelectors(const QMap<QString, QStringList>& values, FetchRequest* request,
                   QString* error) {
    // Texts from both options are gathered in one list and parsed in a single call, the --channel
    // values first and the files' lines after them, so selectors from either source follow the
    // same rules.
    QStringList selectors;
    for (const QString& value : values.value(QStringLiteral("--channel"))) {
        // "-" is passed on as the path, and the same reader that handles --channel-file takes the
        // selectors from standard input.
        if (value == QLatin1String("-")) {
            if (!readCliChannelFile(value, &selectors, error))
                return false;
        } else {
            selectors.append(value);
        }
    }
    for (const QString& path : values.value(QStringLiteral("--channel-file"))) {
        if (!readCliChannelFile(path, &selectors, error))
            return false;
    }
    if (!parseCliChannels(selectors, &request->selectors, error))
        return false;
    // Tested after parsing and not by looking for the option, so a selector file holding only
    // comments is refused in the same way as a command line without --channel.
    if (request->selectors.empty()) {
        *error = cliRequiredText(QStringLiteral("--channel"));
        return false;
    }
    return true;
}

// Checks --out and makes it absolute. request->mseed must be set before the call, because it
// decides whether --out names a folder or a table.
bool readOutput(const QMap<QString, QStringList>& values, FetchRequest* request, QString* error) {
    const QString out = values.value(QStringLiteral("--out")).value(0);
    if (out.isEmpty()) {
        *error = cliRequiredText(QStringLiteral("--out"));
        return false;
    }
    request->overwrite = values.contains(QStringLiteral("--overwrite"));
    // Only the folder can be checked for miniSEED: the file names depend on the streams, which are
    // not known until the wildcards are expanded. Existing files are looked for later, by
    // mseed.check in runFetch.
    if (request->mseed) {
        if (!QFileInfo(out).isDir()) {
            *error = QCoreApplication::translate(
                "CliFetch", "--out must name an existing folder for --format mseed");
            return false;
        }
        request->out = QFileInfo(out).absoluteFilePath();
        return true;
    }
    if (!out.endsWith(QLatin1String(".wfdisc"), Qt::CaseInsensitive)) {
        *error = QCoreApplication::translate("CliFetch", "--out must name a .wfdisc file");
        return false;
    }
    const QFileInfo info(out);
    // Only the table's folder has to exist, as it is not created here; for "par1.wfdisc" that is
    // the current folder.
    if (!info.absoluteDir().exists()) {
        *error =
            QCoreApplication::translate("CliFetch", "the folder of %1 does not exist").arg(out);
        return false;
    }
    // Refuses before any connection is made, so that a long transfer is not spent on output that
    // may not be written. A table that turns up during the transfer is covered by replaceOutput in
    // makeJob.
    if (info.exists() && !values.contains(QStringLiteral("--overwrite"))) {
        *error = cliExistsText(out);
        return false;
    }
    request->out = info.absoluteFilePath();
    return true;
}

// Without the option the request keeps its default pause and the check is passed over.
bool readReconnectPause(const QMap<QString, QStringList>& values, FetchRequest* request,
                        QString* error) {
    if (!values.contains(QStringLiteral("--reconnect-pause")))
        return true;
    bool ok = false;
    request->reconnectPause = values[QStringLiteral("--reconnect-pause")].first().toDouble(&ok);
    if (!ok || request->reconnectPause < 0 || request->reconnectPause > 3600) {
        *error = QCoreApplication::translate(
            "CliFetch", "--reconnect-pause must be a number of seconds from 0 to 3600");
        return false;
    }
    return true;
}

// Parses and checks the whole command line without contacting the server. On false, *error holds
// the text for the user and the request may be half filled, so it must not be used.
bool readRequest(const QStringList& args, FetchRequest* request, QString* error) {
    QMap<QString, QStringList> values;
    int onError = 0;
    int format = 0;
    // The clock is read once for both ends: "--begin now-1h --end now" then spans exactly 3600
    // seconds, however long the parsing takes.
    const double now = utilCurrentTime();
    // The chain stops at the first step that fails, so *error describes one problem, the earliest.
    // parseCliOptions has to come first, since the other steps read the map it fills.
    if (!parseCliOptions(args, fetchOptions(), &values, error) ||
        !readCliServer(values, &request->server, error) ||
        !readCliVerbosity(values, &request->verbosity, error) ||
        !readSelectors(values, request, error) ||
        !readTime(values, "--begin", now, &request->begin, error) ||
        !readTime(values, "--end", now, &request->end, error) ||
        !readChoice(values, "--byte-order", {"little", "big"}, &request->byteOrder, error) ||
        !readChoice(values, "--on-error", {"retry", "ignore", "abort"}, &onError, error) ||
        !readChoice(values, "--format", {"wfdisc", "mseed"}, &format, error) ||
        !readReconnectPause(values, request, error))
        return false;
    // Must stand in the same order as the words given to readChoice for --on-error, because the
    // index of the word selects the answer.
    const TransferQuestion::Answer answers[] = {TransferQuestion::Retry, TransferQuestion::Ignore,
                                                TransferQuestion::Abort};
    request->onError = answers[onError];
    request->dryRun = values.contains(QStringLiteral("--dry-run"));
    // 1 is the position of "mseed" in the --format choices above. It has to be stored before
    // readOutput is called at the end.
    request->mseed = format == 1;
    request->network = values.value(QStringLiteral("--network"), {"XX"}).first().toLatin1();
    // Put as a negation so that equal times are refused, and a NaN too, for which every comparison
    // is false.
    if (!(request->end > request->begin)) {
        *error = QCoreApplication::translate("CliFetch", "--end must be after --begin");
        return false;
    }
    return readOutput(values, request, error);
}

// Tells whether expandSelectors loads the catalogue. printDryRun asks the same question to learn
// whether that has been done, so both must keep using this test.
bool hasWildcards(const std::vector<CliChannel>& selectors) {
    for (const CliChannel& c : selectors) {
        if (c.wildcard)
            return true;
    }
    return false;
}

QString streamList(const std::vector<CliChannel>& channels) {
    QStringList names;
    for (const CliChannel& c : channels)
        names.append(printableText(c.text()));
    return names.join(QStringLiteral(", "));
}

// Expands the wildcard selectors against the server's catalogue (one list request), saying
// what each selected with --verbose. CLI_EXIT_OK, or the exit status.
int expandSelectors(FetchRequest* request, CNRTSINFO* catalogue) {
    // Without wildcards nothing is asked of the server at this point: the selectors become streams
    // as given, and names the server lacks come to light only later, in printDryRun or after the
    // job has ended.
    if (hasWildcards(request->selectors)) {
        const int status = cliLoadCatalogue(FETCH_COMMAND, request->server, false, catalogue);
        if (status != CLI_EXIT_OK)
            return status;
    }
    // Collects the texts of selectors that matched nothing. They are compared with selector.text()
    // below, so that a selector is either listed with what it selected or warned about, not both.
    QStringList unmatched;
    request->channels =
        expandCliChannels(request->selectors, request->network, *catalogue, &unmatched);
    // Each wildcard is expanded a second time on its own, from the catalogue in memory, because
    // request->channels no longer tells which selector a stream came from. The list named none is
    // discarded: the first expansion has already reported the misses.
    for (const CliChannel& selector : request->selectors) {
        QStringList none;
        if (selector.wildcard && !unmatched.contains(selector.text()))
            cliDetail(
                FETCH_COMMAND,
                QCoreApplication::translate("CliFetch", "%1 selects %2")
                    .arg(selector.text(), streamList(expandCliChannels({selector}, request->network,
                                                                       *catalogue, &none))));
    }
    // A selector without a match is no failure as long as another one yielded a stream: with
    // "PAR1.BH?" matching and "PAR9.*" not, the fetch goes on with PAR1 alone.
    for (const QString& selector : unmatched)
        cliNote(FETCH_COMMAND,
                QCoreApplication::translate("CliFetch", "warning: no channel of %1 matches %2")
                    .arg(cliServerName(request->server), selector));
    // From here on the callees may count on at least one stream.
    if (request->channels.empty()) {
        cliError(FETCH_COMMAND, QCoreApplication::translate("CliFetch", "no channel to fetch"));
        return CLI_EXIT_NO_DATA;
    }
    return CLI_EXIT_OK;
}

// Names a stream the server does not have: as an error when such streams were all that was
// asked for, else as a warning.
void sayUnknown(const FetchRequest& request, const QString& stream, bool onlyUnknown) {
    const QString text = QCoreApplication::translate("CliFetch", "%1 has no channel %2")
                             .arg(cliServerName(request.server), printableText(stream));
    if (onlyUnknown)
        cliError(FETCH_COMMAND, text);
    else
        cliWarning(FETCH_COMMAND, text);
}

// Prints the streams and the window the fetch would request, checked against the server's
// catalogue (loaded here when no wildcard had it loaded) as the fetch checks them: the streams
// the server does not have are named, and when it has none of them, the status is 1.
int printDryRun(const FetchRequest& request, CNRTSINFO* catalogue) {
    // With a wildcard the catalogue is already in memory, so a dry run makes one list request in
    // either case.
    if (!hasWildcards(request.selectors)) {
        const int status = cliLoadCatalogue(FETCH_COMMAND, request.server, false, catalogue);
        if (status != CLI_EXIT_OK)
            return status;
    }
    // The streams are sorted into both lists before anything is said, since sayUnknown must know
    // whether any stream is left in order to choose between warning and error.
    std::vector<CliChannel> known;
    QStringList unknown;
    for (const CliChannel& c : request.channels) {
        if (catalogueHasChannel(*catalogue, c))
            known.push_back(c);
        else
            unknown.append(c.text());
    }
    for (const QString& stream : unknown)
        sayUnknown(request, stream, known.empty());
    // When nothing is known, each stream has just been named as an error, so no further message is
    // given.
    if (known.empty())
        return CLI_EXIT_NO_DATA;
    // The window is the same for each stream, so its two ends are formatted once, before the loop.
    char beg[UTIL_ATTODT_BUFLEN];
    char end[UTIL_ATTODT_BUFLEN];
    utilAttodt(request.begin, 0, beg);
    utilAttodt(request.end, 0, end);
    for (const CliChannel& c : known) {
        // A failed write ends the listing. If a stop signal was behind it, such as SIGPIPE from a
        // reader that closed the pipe, the status is the signal's (128 + 13 = 141); otherwise it
        // is the general error status.
        if (!cliPrintLine(printableCode(c.text()) + ' ' + beg + ' ' + end))
            return cliStoppedBySignal() ? cliSignalExitStatus() : CLI_EXIT_ERROR;
    }
    return CLI_EXIT_OK;
}

// The job for the command line's channels, window and output, as the desktop program's
// get-data command makes it.
std::unique_ptr<RetrievalJob> makeJob(const FetchRequest& request) {
    // Holds just the streams to request and is not the server's catalogue that the other functions
    // pass around. It is destroyed when this function returns, so the job must not refer to it
    // afterwards.
    CNRTSINFO catalogue;
    for (const CliChannel& c : request.channels)
        catalogue.AddChannel(c.sta, c.chn, c.loc, 0.0, true, 1);
    RetrievalRequest job;
    job.server = cliServerRecord(request.server);
    // Set after the assignment above, which replaces the whole server record and would overwrite a
    // network code stored earlier.
    job.server.network = QString::fromLatin1(request.network);
    job.timeBeg = request.begin;
    job.timeEnd = request.end;
    // The two formats fill these fields differently. For "/data/par1.wfdisc", outputFile is that
    // path and wfdDir is "/data"; for miniSEED into "/data", outputFile is empty and wfdDir is
    // "/data" itself.
    job.outputFile = request.mseed ? QString() : request.out;
    job.wfdDir = request.mseed ? request.out : QFileInfo(request.out).absolutePath();
    job.outputByteOrder = request.byteOrder;
    job.outputFormat = request.mseed ? 1 : 0;
    // What another fetch wrote into the folder since readOutput looked is never lost.
    job.replaceOutput = request.overwrite;
    job.lockHolder = QLatin1String(FETCH_COMMAND);
    // The job watches the same flag that the connect timer in runFetch raises, which is how a
    // timeout ends it. finish then has to find out which of the causes it was.
    return createRetrievalJob(catalogue, job, &cliStopFlag());
}

// What the fetch wrote, per stream asked for.
struct Outcome {
    // One entry for each requested stream found in the output, in the order of the request; rows
    // and samples below are the totals over these entries.
    std::vector<CliStreamSummary> written;
    QStringList empty; // streams asked for without a row
    int rows = 0;
    int64_t samples = 0;

    // Gives text such as "1200 samples in 1 row of 1 channel". Singular and plural are separate
    // source texts because, without a loaded translation, Qt only puts the number in place of %n
    // and does not change the noun.
    QString amount() const {
        const int channels = int(written.size());
        return QCoreApplication::translate("CliFetch", "%1 samples in %2 of %3")
            .arg(QString::number(samples),
                 rows == 1 ? QCoreApplication::translate("CliFetch", "%n row", nullptr, rows)
                           : QCoreApplication::translate("CliFetch", "%n rows", nullptr, rows),
                 channels == 1
                     ? QCoreApplication::translate("CliFetch", "%n channel", nullptr, channels)
                     : QCoreApplication::translate("CliFetch", "%n channels", nullptr, channels));
    }
};

// Reads back the table the job wrote (none when it wrote none: a table there is another
// run's) and lists each stream asked for.
Outcome readOutcome(const FetchRequest& request, const RetrievalJob& job,
                    const CliMiniSeedOutput* mseed) {
    // The summary is taken from the files on disk and not from counts kept during the transfer, so
    // it shows what was really written.
    const RetrievalJob::Ending ending = job.ending();
    // Output is read for a finished job, and for a failed one that still converted what had
    // arrived. With any other ending the table stays empty, so each stream lands in outcome.empty
    // and rows remains 0, which finish relies on.
    const bool converted =
        ending == RetrievalJob::Ending::Done ||
        (ending == RetrievalJob::Ending::Failed && job.incomplete() && !job.localFailure());
    Outcome outcome;
    // For miniSEED only the files the job lists as its own are summarised; for wfdisc the table at
    // --out is read. A null mseed selects the table.
    const std::vector<CliStreamSummary> table =
        !converted ? std::vector<CliStreamSummary>{}
        : mseed    ? mseed->summaries(request.channels, job.miniSeedFiles())
                   : summariseWfdisc(request.out);
    // Goes by the streams requested and not by the table, so that a stream without a row is
    // noticed and the order of the command line is kept.
    for (const CliChannel& c : request.channels) {
        const CliStreamSummary* found = nullptr;
        for (const CliStreamSummary& s : table) {
            // Letter case is ignored because selectors may be typed in either case. The loop does
            // not stop at a match, so the last of several equal entries would count.
            if (s.stream.compare(c.text(), Qt::CaseInsensitive) == 0)
                found = &s;
        }
        if (found == nullptr) {
            outcome.empty.append(c.text());
            continue;
        }
        outcome.written.push_back(*found);
        outcome.rows += found->rows;
        outcome.samples += found->samples;
    }
    return outcome;
}

// The streams without data that the server does not have (one list request, or the catalogue
// already loaded); none when the catalogue cannot be had.
QStringList unknownStreams(const FetchRequest& request, const QStringList& empty,
                           CNRTSINFO* catalogue) {
    QStringList unknown;
    // The order of the tests saves requests: nothing is asked when each stream has data, and the
    // server is asked only when no stations are loaded yet. If that fails the list stays empty,
    // and the streams are then reported as having no data in the window.
    if (empty.isEmpty() ||
        (catalogue->stations.isEmpty() && !cliTryLoadCatalogue(request.server, catalogue)))
        return unknown;
    for (const CliChannel& c : request.channels) {
        if (empty.contains(c.text()) && !catalogueHasChannel(*catalogue, c))
            unknown.append(c.text());
    }
    return unknown;
}

// One line per stream asked for; the streams the server does not have are named as a warning,
// and as an error when they were all that was asked for.
void printSummary(const FetchRequest& request, const Outcome& outcome, const QStringList& unknown) {
    for (const CliStreamSummary& s : outcome.written)
        cliNote(FETCH_COMMAND, describeSummary(s));
    // unknown is drawn from request.channels, so equal sizes mean that the server has none of
    // them: 2 of 2 are said as errors, 1 of 2 as a warning.
    const bool onlyUnknown = unknown.size() == int(request.channels.size());
    for (const QString& stream : outcome.empty) {
        // The stream exists on the server but has no sample in the window, which is a plain result
        // and not a warning.
        if (!unknown.contains(stream)) {
            cliNote(FETCH_COMMAND,
                    QCoreApplication::translate("CliFetch", "%1: no data in the window")
                        .arg(printableText(stream)));
            continue;
        }
        sayUnknown(request, stream, onlyUnknown);
    }
}

// Why an incomplete transfer ended early, in words.
QString whyIncomplete(const RetrievalJob& job, const CliQuestion& question) {
    // The most precise reason is tried first: a refusal text from the last attempt, then attempts
    // that ran out, then a failed job. What remains is put down to --on-error ignore, which holds
    // only for a job whose incomplete() is true; the callers check that first.
    if (question.gaveUp() && !job.refusal().isEmpty())
        return QCoreApplication::translate("CliFetch",
                                           "the reconnection attempts ran out; the last: ") +
               job.refusal();
    if (question.gaveUp())
        return QCoreApplication::translate("CliFetch",
                                           "the link broke and the reconnection attempts ran out");
    if (job.ending() == RetrievalJob::Ending::Failed)
        return QCoreApplication::translate("CliFetch", "the link broke and could not be repaired");
    return QCoreApplication::translate("CliFetch",
                                       "the link broke and --on-error ignore ended the transfer");
}

// The exit status for how the job ended, with the last word on standard error.
int finish(const FetchRequest& request, const RetrievalJob& job, const CliQuestion& question,
           bool timedOut, int percent, CNRTSINFO* catalogue, const CliMiniSeedOutput* mseed) {
    // The output is read back first, because both the messages and the choice between statuses
    // below need the row count.
    const Outcome outcome = readOutcome(request, job, mseed);
    const RetrievalJob::Ending ending = job.ending();
    // Asked for apart from timedOut, since both causes go through one stop flag. If both happened,
    // the signal decides the exit status, as it is tested first.
    const bool stopped = cliStoppedBySignal();
    // A file that could not be written is said as that, never as missing data.
    const bool connected = !timedOut && !job.localFailure() &&
                           ending != RetrievalJob::Ending::Aborted &&
                           (ending != RetrievalJob::Ending::ConnectFailed ||
                            job.connectProblem() == ConnectProblem::UnknownStreams);
    // The lines per stream are meaningful only if the server answered. That includes a connection
    // it turned down because it does not know the streams.
    if (connected) {
        // After a signal the server is not asked for its catalogue again, so that the program ends
        // promptly; streams without data are then all said to have none in the window.
        const QStringList unknown =
            stopped ? QStringList() : unknownStreams(request, outcome.empty, catalogue);
        printSummary(request, outcome, unknown);
        // Depends on request.channels not being empty: after a signal unknown has size 0, and an
        // empty request would make this comparison true.
        if (unknown.size() == int(request.channels.size()))
            return CLI_EXIT_NO_DATA; // nothing else was asked
    }
    // The time and percentage come from the last sample found in the output, not from the progress
    // display, so they describe what the user can really read.
    if (stopped) {
        const double last = latestSample(outcome.written);
        cliError(FETCH_COMMAND,
                 describeStop(cliStopSignalName(), last,
                              windowPercent(last, request.begin, request.end), outcome.amount()));
        return cliSignalExitStatus();
    }
    // Must precede the switch: the timer ended the job through the stop flag, so the timeout is
    // reported from here and not from the job's own ending.
    if (timedOut) {
        cliError(FETCH_COMMAND, cliConnectTimeoutText(request.server));
        return CLI_EXIT_ERROR;
    }
    // Cases that break out of the switch share the message and status for an incomplete transfer
    // at the end; the others return their own.
    switch (ending) {
    // A job can reach Done and still be incomplete, when --on-error ignore ended it after the link
    // broke; only a complete one gives status 0.
    case RetrievalJob::Ending::Done:
        if (!job.incomplete()) {
            cliNote(FETCH_COMMAND,
                    describeDone(outcome.amount(), request.out, job.skippedPackets()));
            return CLI_EXIT_OK;
        }
        break;
    // An empty window gives status 1, and the lines for each stream come from printSummary. If the
    // link broke before any data came, it is unknown whether the window is empty, so that counts
    // as an error.
    case RetrievalJob::Ending::NoData:
        if (!job.incomplete())
            return CLI_EXIT_NO_DATA;
        cliError(FETCH_COMMAND,
                 whyIncomplete(job, question) +
                     QCoreApplication::translate("CliFetch", " before any data came"));
        return CLI_EXIT_ERROR;
    // Streams unknown to the server share the status for no data; any other connection problem is
    // an error.
    case RetrievalJob::Ending::ConnectFailed:
        cliError(FETCH_COMMAND, cliConnectProblemText(request.server, job.connectProblem(),
                                                      job.errorDetail(), job.connectAttempts()));
        return job.connectProblem() == ConnectProblem::UnknownStreams ? CLI_EXIT_NO_DATA
                                                                      : CLI_EXIT_ERROR;
    case RetrievalJob::Ending::Aborted:
        cliError(FETCH_COMMAND, QCoreApplication::translate(
                                    "CliFetch", "transfer from %1 aborted; nothing was written")
                                    .arg(cliServerName(request.server)));
        return CLI_EXIT_ERROR;
    // Reached by a failed job. If a local file could not be written, readOutcome has read nothing,
    // so rows is 0 and the status is an error even when some data had arrived. Only converted rows
    // lead on to the incomplete status.
    default:
        if (!job.errorDetail().isEmpty())
            cliError(FETCH_COMMAND, job.errorDetail());
        if (!(job.incomplete() && outcome.rows > 0))
            return CLI_EXIT_ERROR;
        break;
    }
    // This percentage is the progress display's figure for what was received, while the amount
    // comes from the output files.
    cliError(FETCH_COMMAND,
             QCoreApplication::translate(
                 "CliFetch", "incomplete: %1 at %2% of the window; what had arrived was "
                             "converted: %3")
                 .arg(whyIncomplete(job, question))
                 .arg(percent)
                 .arg(outcome.amount()));
    return CLI_EXIT_INCOMPLETE;
}

// Runs one job to its end and returns the exit status. question, progress and timer are declared
// before job because the job and its signal handlers point at them: locals are destroyed in
// reverse order, so the job goes first.
int runFetch(const FetchRequest& request, CNRTSINFO* catalogue) {
    RetrievalSettings settings;
    settings.connectAttempts = request.server.connectAttempts;
    settings.isi.logger = cliLogger();
    // Adding 0.5 makes the truncating cast round to the nearest millisecond: a product of 289.9999
    // becomes 290 and not 289, and 2.5 seconds becomes 2500.
    settings.isi.pauseMsec = static_cast<uint32_t>(request.reconnectPause * 1000.0 + 0.5);
    CliQuestion question(request.onError, request.server.connectAttempts,
                         settings.isi.attributes.retryDelay);
    CliFetchProgress progress(request.channels);
    // Watches the connection phase only. On the early return below its destructor ends it, so no
    // extra call is needed there.
    CliConnectTimer timer(request.server.connectTimeout, &cliStopFlag());
    std::unique_ptr<RetrievalJob> job = makeJob(request);
    const CliMiniSeedOutput mseed(request.out, request.network);
    QString error;
    // Looks for miniSEED files already present, which readOutput could not do without the expanded
    // streams. It stands before job->start() so that a refusal costs no transfer.
    if (request.mseed && !mseed.check(request.channels, request.overwrite, &error)) {
        cliError(FETCH_COMMAND, error);
        return CLI_EXIT_ERROR;
    }
    // Settings, question and signal handlers are all in place before start(), as the job may use
    // them from its first moment.
    job->setSettings(settings);
    job->setQuestion(&question);
    // The connections are direct because this thread blocks in wait() and runs no event loop: a
    // queued call would not be delivered while the job runs. The lambdas therefore run in
    // whichever thread emits the signal.
    QObject::connect(
        job.get(), &RetrievalJob::Thread_signal, job.get(),
        [](const QString& text, int, int type) {
            // Only texts of type 2 are shown, as errors; the other types are dropped here.
            if (type == 2)
                cliError(FETCH_COMMAND, text);
        },
        Qt::DirectConnection);
    // progress is updated from the emitting thread without a lock here. This thread touches it
    // again only after wait() has returned, and that order must be kept.
    QObject::connect(
        job.get(), &RetrievalJob::packetArrived, job.get(),
        [&progress](const QString& stream, double t, int samples, int percent) {
            progress.packet(stream, t, samples, percent);
        },
        Qt::DirectConnection);
    // The connect timeout covers everything up to the accepted request, not just the TCP
    // connection. Later reconnections are not bound by it, since the timer does not fire again
    // after connected().
    QObject::connect(
        job.get(), &RetrievalJob::requestAccepted, job.get(), [&timer] { timer.connected(); },
        Qt::DirectConnection);
    QObject::connect(
        job.get(), &RetrievalJob::notice, job.get(),
        [](const QString& text) { cliNote(FETCH_COMMAND, text); }, Qt::DirectConnection);
    job->start();
    job->wait();
    // Needed for a job that ended without an accepted request: it keeps the timer from firing
    // after the job is over. If it fired earlier, expired() still says so.
    timer.connected();
    // Closes the progress line before finish() writes its messages to the same stream.
    progress.finish();
    // The address of mseed is passed only for that format, because readOutcome takes a null
    // pointer to mean that a wfdisc table was written.
    return finish(request, *job, question, timer.expired(), progress.percent(), catalogue,
                  request.mseed ? &mseed : nullptr);
}

} // namespace

// Entry point of the command; the return value is the process's exit status.
int runFetchCommand(const QStringList& args) {
    // Looked for before parsing, so --help works beside options that are wrong or missing.
    if (args.contains(QStringLiteral("--help"))) {
        cliPrintHelp("CliFetch", FETCH_USAGE);
        return CLI_EXIT_OK;
    }
    // Installed before the first contact with the server, so that a signal during the catalogue
    // request is caught as well as one during the transfer.
    installCliStopHandlers();
    FetchRequest request;
    QString error;
    if (!readRequest(args, &request, &error)) {
        cliError(FETCH_COMMAND, seeHelpText(error));
        return CLI_EXIT_ERROR;
    }
    // Has to come before expandSelectors, whose details on wildcards depend on the verbosity.
    setCliVerbosity(request.verbosity);
    // One catalogue serves the whole run: wildcards load it in expandSelectors, and the dry run or
    // the final check for unknown streams uses it again or fills it if it is still empty.
    CNRTSINFO catalogue;
    const int status = expandSelectors(&request, &catalogue);
    if (status != CLI_EXIT_OK)
        return status;
    if (request.dryRun)
        return printDryRun(request, &catalogue);
    return runFetch(request, &catalogue);
}
