// parvane-cli fetch: runs the retrieval job of the server's protocol on the channels and window
// of the command line and writes the wfdisc table and data files.
#include "app/CliCommands.h"
#include "app/CliQuestion.h"
#include "app/CliSession.h"
#include "catalogue/CNRTSINFO.h"
#include "jobs/RetrievalJobFactory.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <memory>

namespace {

const char* const COMMAND = "fetch";

const char* const FETCH_USAGE =
    "Usage: parvane-cli fetch --host H [--port P] [--protocol isi|xfer]\n"
    "                         --channel STA.CHN[.LOC] [--channel ...]\n"
    "                         --begin T --end T --out FILE.wfdisc\n"
    "                         [--byte-order little|big] [--on-error retry|ignore|abort]\n"
    "                         [--connect-attempts N] [--overwrite]\n"
    "Fetches the channels for the time window and writes a CSS 3.0 wfdisc table with one\n"
    "data file per channel (STA.CHN.LOC.w) beside it. Progress goes to standard output, errors\n"
    "to standard error. Ctrl-C stops the transfer and converts what has arrived.\n"
    "\n"
    "  --host H              server name or address (required)\n"
    "  --port P              TCP port (default 39136)\n"
    "  --protocol isi|xfer   protocol the server speaks (default isi)\n"
    "  --channel STA.CHN[.LOC]\n"
    "                        a stream to fetch; repeat the option or separate streams with\n"
    "                        commas. Without LOC (or with LOC --): the stream without a\n"
    "                        location code\n"
    "  --begin T, --end T    the window: epoch seconds or an ISO-8601 UTC time such as\n"
    "                        2011-05-03T12:34:23\n"
    "  --out FILE.wfdisc     the wfdisc table to write; its folder must exist\n"
    "  --byte-order little|big\n"
    "                        byte order of the samples in the data files (default little)\n"
    "  --on-error retry|ignore|abort\n"
    "                        what to do when an ISI transfer breaks and reconnecting fails:\n"
    "                        ask for the rest again (default), convert what has arrived, or\n"
    "                        drop it\n"
    "  --connect-attempts N  give up after N failed connection attempts, with the protocol's\n"
    "                        delays between them (default 3; 0: without end)\n"
    "  --overwrite           replace an existing wfdisc table\n"
    "\n"
    "Exit status: 0 after \"Done\", 1 after \"No data available\", 2 on any error.\n"
    "\n"
    "Examples:\n"
    "  parvane-cli fetch --host 127.0.0.1 --channel PAR1.BHZ --channel PAR1.HHZ.00 \\\n"
    "      --begin 2021-01-01T00:00:00 --end 2021-01-01T00:05:00 --out demo/par1.wfdisc\n"
    "  parvane-cli fetch --host 127.0.0.1 --protocol xfer --port 14002 \\\n"
    "      --channel PAR2.BHZ.00,PAR2.HNZ.00 --begin 1609459200 --end 1609459500 \\\n"
    "      --out par2.wfdisc --byte-order big --overwrite\n";

// The validated command line. readRequest fills it piece by piece, and makeJob, finish and the
// command itself then only read it.
struct FetchRequest {
    CliServer server;
    std::vector<CliChannel> channels;
    double begin = 0;
    double end = 0;
    QString out; // absolute path
    // Index into the choices of --byte-order: 0 is little, 1 is big.
    int byteOrder = 0;
    TransferQuestion::Answer onError = TransferQuestion::Retry;
};

// Extends the server options, so parseCliOptions accepts both groups in any order. The two flags
// of an entry are takesValue and repeatable: only --channel may be repeated, and only --overwrite
// stands without a value.
std::vector<CliOption> fetchOptions() {
    std::vector<CliOption> table = cliServerOptions();
    table.insert(table.end(), {{"--channel", true, true},
                               {"--begin", true, false},
                               {"--end", true, false},
                               {"--out", true, false},
                               {"--byte-order", true, false},
                               {"--on-error", true, false},
                               {"--overwrite", false, false}});
    return table;
}

bool readTime(const QMap<QString, QStringList>& values, const char* name, double* t,
              QString* error) {
    // An absent option gives an empty list, and value(0) of that gives an empty string. A missing
    // --begin and an empty "--begin=" therefore get the same message.
    const QString text = values.value(QLatin1String(name)).value(0);
    if (text.isEmpty()) {
        *error = QStringLiteral("%1 is required").arg(QLatin1String(name));
        return false;
    }
    if (!parseCliTime(text, t)) {
        *error = QStringLiteral("bad time '%1' for %2: expected epoch seconds or an ISO-8601 "
                                "UTC time such as 2011-05-03T12:34:23")
                     .arg(text, QLatin1String(name));
        return false;
    }
    return true;
}

// The position of the text in choices is the result, and the first choice is the default. With
// {"little", "big"}, "big" gives 1, an absent option gives 0, and "Big" gives -1 and an error
// because the comparison is case-sensitive.
bool readChoice(const QMap<QString, QStringList>& values, const char* name,
                const QStringList& choices, int* index, QString* error) {
    const QString text = values.value(QLatin1String(name), {choices.first()}).first();
    *index = int(choices.indexOf(text));
    if (*index < 0)
        *error = QStringLiteral("%1 must be %2").arg(QLatin1String(name), choices.join('|'));
    return *index >= 0;
}

// Checks the output path without creating anything, and sets request->out only when every check
// has passed.
bool readOutput(const QMap<QString, QStringList>& values, FetchRequest* request, QString* error) {
    const QString out = values.value(QStringLiteral("--out")).value(0);
    if (out.isEmpty()) {
        *error = QStringLiteral("--out is required");
        return false;
    }
    if (!out.endsWith(QLatin1String(".wfdisc"), Qt::CaseInsensitive)) {
        *error = QStringLiteral("--out must name a .wfdisc file");
        return false;
    }
    // A relative name is resolved against the working folder: for demo/par1.wfdisc the folder demo
    // must already exist there.
    const QFileInfo info(out);
    if (!info.absoluteDir().exists()) {
        *error = QStringLiteral("the folder of %1 does not exist").arg(out);
        return false;
    }
    // The presence of the key is enough, because the parser stores an empty value for a flag.
    if (info.exists() && !values.contains(QStringLiteral("--overwrite"))) {
        *error = QStringLiteral("%1 exists; give --overwrite to replace it").arg(out);
        return false;
    }
    // Kept absolute because makeJob derives the folder of the data files from it.
    request->out = info.absoluteFilePath();
    return true;
}

// Stops at the first bad option, whose message stays in error. On false the request may be partly
// filled and must not be used.
bool readRequest(const QStringList& args, FetchRequest* request, QString* error) {
    QMap<QString, QStringList> values;
    int onError = 0;
    if (!parseCliOptions(args, fetchOptions(), &values, error) ||
        !readCliServer(values, &request->server, error) ||
        !parseCliChannels(values.value(QStringLiteral("--channel")), &request->channels, error) ||
        !readTime(values, "--begin", &request->begin, error) ||
        !readTime(values, "--end", &request->end, error) ||
        !readChoice(values, "--byte-order", {"little", "big"}, &request->byteOrder, error) ||
        !readChoice(values, "--on-error", {"retry", "ignore", "abort"}, &onError, error))
        return false;
    // The order must match the choice list of --on-error above, since onError is an index into
    // both: "ignore" gives 1 and so TransferQuestion::Ignore. Reordering one list alone would
    // silently swap the answers.
    const TransferQuestion::Answer answers[] = {TransferQuestion::Retry, TransferQuestion::Ignore,
                                                TransferQuestion::Abort};
    request->onError = answers[onError];
    // parseCliChannels accepts an empty list and leaves the vector empty, so a missing --channel
    // is caught here.
    if (request->channels.empty()) {
        *error = QStringLiteral("--channel is required");
        return false;
    }
    // A window of no length is refused as well: the same time for --begin and --end fails this
    // test.
    if (!(request->end > request->begin)) {
        *error = QStringLiteral("--end must be after --begin");
        return false;
    }
    // Comes last, so the file system is consulted only for a command line that is otherwise
    // acceptable.
    return readOutput(values, request, error);
}

// The job for the command line's channels, window and output, as the desktop program's
// get-data command makes it.
std::unique_ptr<RetrievalJob> makeJob(const FetchRequest& request) {
    // This catalogue is built from the command line alone; no catalogue is asked of the server to
    // make the job.
    CNRTSINFO catalogue;
    for (const CliChannel& c : request.channels)
        catalogue.AddChannel(c.sta, c.chn, c.loc, 0.0, true, 1);
    RetrievalRequest job;
    job.server = cliServerRecord(request.server);
    job.timeBeg = request.begin;
    job.timeEnd = request.end;
    job.outputFile = request.out;
    // The data files go to the folder of the table: for /tmp/demo/par1.wfdisc that is /tmp/demo.
    job.wfdDir = QFileInfo(request.out).absolutePath();
    job.outputByteOrder = request.byteOrder;
    job.lang = 0;
    // Passes the same flag that the signal handler raises, which is how Ctrl-C reaches the running
    // job.
    return createRetrievalJob(catalogue, job, &cliStopFlag());
}

// Receives each message of the job. Type 2 goes to standard error without its percentage; the
// other types go to standard output as progress.
void printMessage(const QString& text, int percent, int type) {
    if (type == 2) {
        cliError(COMMAND, text);
        return;
    }
    std::printf("%s (%d%%)\n", text.toUtf8().constData(), percent);
    // Output to a pipe or file is buffered in blocks; flushing shows each progress line as it
    // comes.
    std::fflush(stdout);
}

// The exit status for how the job ended, with a last word on standard error where needed.
int finish(const FetchRequest& request, RetrievalJob::Ending ending, const CliQuestion& question) {
    const QString server = cliServerName(request.server);
    // Aborted is left out because its own message below says that nothing was written, which would
    // contradict this one.
    if (cliStoppedBySignal() && ending != RetrievalJob::Ending::Aborted)
        cliError(COMMAND, QStringLiteral("stopped; what had arrived was converted"));
    switch (ending) {
    case RetrievalJob::Ending::Done:
        // Done alone does not mean a complete transfer. When the question gave up on reconnecting,
        // the data received so far was converted, but the status is 2 so that scripts notice the
        // gap.
        if (!question.gaveUp())
            return CLI_EXIT_OK;
        cliError(COMMAND, cliNoConnection(request.server) +
                              QStringLiteral("; the data received before the link broke were "
                                             "converted"));
        return CLI_EXIT_ERROR;
    case RetrievalJob::Ending::NoData:
        // Adds no message here; the separate status 1 lets a caller tell an empty window from an
        // error.
        return CLI_EXIT_NO_DATA;
    case RetrievalJob::Ending::ConnectFailed:
        cliError(COMMAND, cliNoConnection(request.server));
        return CLI_EXIT_ERROR;
    case RetrievalJob::Ending::Aborted:
        cliError(COMMAND,
                 QStringLiteral("transfer from %1 aborted; nothing was written").arg(server));
        return CLI_EXIT_ERROR;
    // Any other ending counts as an error, so an ending added later cannot pass for success by
    // accident.
    default:
        return CLI_EXIT_ERROR;
    }
}

} // namespace

int runFetchCommand(const QStringList& args) {
    if (args.contains(QStringLiteral("--help"))) {
        std::fputs(FETCH_USAGE, stdout);
        return CLI_EXIT_OK;
    }
    FetchRequest request;
    QString error;
    if (!readRequest(args, &request, &error)) {
        cliError(COMMAND, error + QStringLiteral(" (see --help)"));
        return CLI_EXIT_ERROR;
    }
    RetrievalSettings settings;
    settings.connectAttempts = request.server.connectAttempts;
    settings.isi.logger = cliLogger();
    // Answers for the operator when a transfer breaks, using the --on-error choice, the same
    // attempt limit as the job and the protocol's retry delay. It is declared before the job, so
    // it is destroyed after it and the pointer given to setQuestion stays valid for the job's
    // whole life.
    CliQuestion question(request.onError, request.server.connectAttempts,
                         settings.isi.attributes.retryDelay);
    std::unique_ptr<RetrievalJob> job = makeJob(request);
    job->setSettings(settings);
    job->setQuestion(&question);
    // The direct connection runs printMessage in the thread that emits the signal. The main thread
    // blocks in wait() and runs no event loop, so a queued call would never be delivered and no
    // progress would appear.
    QObject::connect(job.get(), &RetrievalJob::Thread_signal, job.get(), printMessage,
                     Qt::DirectConnection);
    // Must come before start(), otherwise an early Ctrl-C would end the process instead of letting
    // the job convert what it has.
    installCliStopHandlers();
    job->start();
    // The ending is read only after the thread has finished, so it is final and needs no locking.
    job->wait();
    return finish(request, job->ending(), question);
}
