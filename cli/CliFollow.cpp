// parvane-cli follow: writes the streams of a server into an SDS archive as their data are
// recorded, through a live session, until a signal ends it.
#include "archive/ArchiveWriteLock.h"
#include "catalogue/CNRTSCHANINFO.h"
#include "catalogue/CNRTSINFO.h"
#include "catalogue/CNRTSSTAINFO.h"
#include "cli/CliArchiveOptions.h"
#include "cli/CliArchiveStreams.h"
#include "cli/CliCatalogueLoad.h"
#include "cli/CliCommands.h"
#include "cli/CliSelectors.h"
#include "cli/CliSession.h"
#include "cli/FollowArchive.h"
#include "cli/FollowPreparation.h"
#include "config/CommandLineTexts.h"
#include "jobs/ArchiveSync.h"
#include "live/LiveSession.h"
#include "util/util.h"

#include <QCoreApplication>
#include <QDir>

#include <unistd.h>

#include <cmath>
#include <cstdio>

namespace {

const char* const FOLLOW_COMMAND = "follow";

// The text is marked for translation only; cliPrintHelp looks it up under the context "CliFollow".
// The 10 seconds given for --flush repeat kDefaultFlushSeconds by hand and must be changed with
// it.
const char* const FOLLOW_USAGE = QT_TRANSLATE_NOOP(
    "CliFollow",
    "Usage: parvane-cli follow --host HOST[:PORT] [--port P] --channel [NET.]STA.CHA[.LOC]\n"
    "                          [--channel ...]\n"
    "                          [--back DURATION] [--future-tolerance DURATION]\n"
    "                          [--archive ROOT] [--format mseed]\n"
    "                          [--flush SECONDS] [--network NN] [--record-length 4096|512]\n"
    "                          [--encoding steim2|steim1|int32] [--connect-attempts N]\n"
    "                          [--connect-timeout SECONDS] [--index FILE|URI] [--quiet | "
    "--verbose]\n"
    "Follows the channels of an ISI server as their data are recorded and appends them to the\n"
    "miniSEED day files of an SDS archive (ROOT/YEAR/NET/STA/CHA.D/NET.STA.LOC.CHA.D.YEAR.DOY),\n"
    "until SIGINT or SIGTERM; everything received is written before it ends. Records are\n"
    "closed and flushed at least every --flush seconds, so the archive is never further behind.\n"
    "Each sample is written once, across broken links and across runs: started again, it goes\n"
    "on right after the last sample the archive holds of each channel (a span the server no\n"
    "longer holds is said); a packet that comes late into a hole is written when it comes.\n"
    "A packet that cannot be true is refused, and named when it ends: one whose last sample\n"
    "lies more than --future-tolerance after the clock, or whose sample rate is not the\n"
    "channel's in the catalogue. On a terminal a line shows each channel's latency (its newest\n"
    "sample against the clock); otherwise a line per channel follows each flush. One command\n"
    "at a time writes into an archive (ROOT/.parvane-sync.lock, shared with sync): while it\n"
    "runs, a sync or another follow is refused, told its process id and start time (UTC). A\n"
    "day file it cannot use (not miniSEED, another channel's records, shorter than one record,\n"
    "a symbolic link) is named and left alone, and that day of its channel is not archived.\n"
    "What the archive holds is taken from its index (ROOT/archive.sqlite, as sync keeps it),\n"
    "which reads a day file again only when it changed, and is told of each record written.\n"
    "An XFER server is not offered live.\n"
    "\n"
    "  --host HOST[:PORT], --port P\n"
    "                        the ISI server, as for fetch\n"
    "  --channel [NET.]STA.CHA[.LOC]\n"
    "                        the channels, as for fetch (wildcards allowed)\n"
    "  --back DURATION       start that far before the newest data: N, Ns, Nm, Nh or Nd\n"
    "                        (default: at the newest data); not for channels the archive holds\n"
    "  --future-tolerance DURATION\n"
    "                        how far after the clock a packet's last sample may lie, in the\n"
    "                        same forms (default 10m)\n"
    "  --archive ROOT        the archive's top folder (default: the current folder)\n"
    "  --format mseed        miniSEED day files (the only format)\n"
    "  --flush SECONDS       the longest time a received sample waits for its record to be\n"
    "                        written (default 10)\n"
    "  --network, --record-length, --encoding\n"
    "                        as for sync\n"
    "  --connect-attempts N  give up after N failed connection attempts in a row (default 3;\n"
    "                        0: without end)\n"
    "  --index FILE|URI      the archive's database (default ROOT/archive.sqlite, or a\n"
    "                        PostgreSQL URI), as for sync\n"
    "\n"
    "Exit status: 0 ended by SIGINT or SIGTERM, 1 none of the channels on the server, 2 an\n"
    "error (no connection, another command holds the archive, a file that cannot be written,\n"
    "a database that cannot be used), 3 ended by a signal, but a day is not archived (its day\n"
    "file cannot be used; named again at the end).\n"
    "\n"
    "Example:\n"
    "  parvane-cli follow --host nrts.example.org --channel 'PAR1.*' --back 30m \\\n"
    "      --archive /srv/sds\n");

constexpr double kDefaultFlushSeconds = 10;
// Pause between two rounds of the loop in follow(). It sets how often the latency line is redrawn,
// and a flush can start about this much after it falls due.
constexpr unsigned long kTickMs = 200;

// The checked command line. readRequest fills it, and the functions after it take it as const; the
// initial values stand for options not given.
struct FollowRequest {
    CliServer server;
    CliVerbosity verbosity = CliVerbosity::Normal;
    std::vector<CliChannel> selectors;
    QString root;
    QByteArray network = "XX";
    // Zero means starting at the newest data, which is the behaviour without --back.
    double backSeconds = 0;
    double futureTolerance = kLiveFutureTolerance;
    double flushSeconds = kDefaultFlushSeconds;
    // Record length and encoding; readNumbers sets both, including their defaults, so what
    // MiniSeedFormat starts with does not matter here.
    MiniSeedFormat format;
    QString database; // --index
};

// The command's own options on top of the shared server options. Of these only --channel has its
// second flag set, and it is the one whose values are passed on as a whole list.
std::vector<CliOption> followOptions() {
    std::vector<CliOption> table = cliServerOptions();
    table.insert(table.end(), {{"--archive", true, false},
                               {"--channel", true, true},
                               {"--network", true, false},
                               {"--back", true, false},
                               {"--future-tolerance", true, false},
                               {"--format", true, false},
                               {"--flush", true, false},
                               {"--record-length", true, false},
                               {"--encoding", true, false},
                               {"--index", true, false}});
    return table;
}

// The duration of an option (N, Ns, Nm, Nh or Nd) into *seconds when it is given.
bool readDuration(const QMap<QString, QStringList>& values, const QString& option, double* seconds,
                  QString* error) {
    // value(0) gives an empty string when the option is absent; *seconds then keeps the default
    // the caller stored in it, and the result is still true.
    const QString text = values.value(option).value(0);
    if (text.isEmpty() || utilParseDuration(text.toLatin1().constData(), seconds))
        return true;
    *error = QCoreApplication::translate("CliFollow", "bad duration '%1' for %2").arg(text, option);
    return false;
}

// Reads the durations, the flush interval and the record format. It stops at the first bad value,
// so an error text describes one option or one pair of options.
bool readNumbers(const QMap<QString, QStringList>& values, FollowRequest* request, QString* error) {
    if (!readDuration(values, QStringLiteral("--back"), &request->backSeconds, error) ||
        !readDuration(values, QStringLiteral("--future-tolerance"), &request->futureTolerance,
                      error))
        return false;
    const QString flush = values.value(QStringLiteral("--flush")).value(0);
    // Starts as true so that an absent --flush passes the check below with the default interval.
    bool ok = true;
    if (!flush.isEmpty())
        request->flushSeconds = flush.toDouble(&ok);
    if (!ok || !(request->flushSeconds >= 0.1 && request->flushSeconds <= 86400)) {
        *error = QCoreApplication::translate(
            "CliFollow", "--flush must be a number of seconds from 0.1 to 86400");
        return false;
    }
    const QString length = values.value(QStringLiteral("--record-length"), {"4096"}).first();
    const QString encoding = values.value(QStringLiteral("--encoding"), {"steim2"}).first();
    const QStringList encodings = {"steim2", "steim1", "int32"};
    // Both words are checked before either is used, so toInt below sees only 4096 or 512 and
    // indexOf cannot return -1.
    if ((length != "4096" && length != "512") || !encodings.contains(encoding)) {
        *error = QCoreApplication::translate(
            "CliFollow", "--record-length must be 4096|512, --encoding steim2|steim1|int32");
        return false;
    }
    request->format.recordLength = length.toInt();
    // Must keep the order of encodings above, since the word's position selects the entry:
    // "steim1" is at 1 and gives MiniSeedEncoding::Steim1.
    const MiniSeedEncoding kinds[] = {MiniSeedEncoding::Steim2, MiniSeedEncoding::Steim1,
                                      MiniSeedEncoding::Int32};
    request->format.encoding = kinds[encodings.indexOf(encoding)];
    return true;
}

// Checks the command line before anything is opened or connected. On false, *error holds the text
// and the request may be only partly filled.
bool readRequest(const QStringList& args, FollowRequest* request, QString* error) {
    QMap<QString, QStringList> values;
    if (!parseCliOptions(args, followOptions(), &values, error) ||
        !readCliServer(values, &request->server, error) ||
        !readCliVerbosity(values, &request->verbosity, error) ||
        !parseCliChannels(values.value(QStringLiteral("--channel")), &request->selectors, error) ||
        !readNumbers(values, request, error))
        return false;
    // 0 is ISI, the only protocol accepted for a live session. It is refused here, before the
    // catalogue is requested.
    if (request->server.protocol != 0) {
        *error = QCoreApplication::translate(
            "CliFollow", "an XFER server is not offered live; follow needs ISI");
        return false;
    }
    if (values.value(QStringLiteral("--format"), {"mseed"}).first() != QLatin1String("mseed")) {
        *error = cliChoiceText(QStringLiteral("--format"), {QStringLiteral("mseed")});
        return false;
    }
    // Made absolute so that the lock, the index and the day files all start from one path; without
    // --archive it is the current folder.
    request->root = QDir(values.value(QStringLiteral("--archive"), {QStringLiteral(".")}).first())
                        .absolutePath();
    // Comes after root is set, because the default database lies inside the archive folder.
    request->database = cliArchiveDatabase(values, request->root);
    request->network = values.value(QStringLiteral("--network"), {"XX"}).first().toLatin1();
    // A missing --channel gives parseCliChannels an empty list, so the requirement is checked here
    // on the parsed result.
    if (request->selectors.empty()) {
        *error = cliRequiredText(QStringLiteral("--channel"));
        return false;
    }
    return true;
}

// The channels of the catalogue the selectors name, with the server's data times.
std::vector<FollowTarget> selectTargets(const FollowRequest& request, const CNRTSINFO& catalogue) {
    // Matches the selectors against the catalogue already loaded and turns each selected stream
    // into a target. The result is empty when none is selected, which runFollowCommand reports.
    std::vector<FollowTarget> targets;
    for (const SelectedStream& s : selectArchiveStreams(FOLLOW_COMMAND, request.selectors,
                                                        request.network, request.server, catalogue))
        targets.push_back(followTarget(s));
    return targets;
}

// Sets up the session's options and each target's stream from what the archive holds; false
// after a failure of the database was said.
bool prepare(const FollowRequest& request, std::vector<FollowTarget>& targets, ArchiveBooks* books,
             FollowArchive* archive, LiveOptions* options) {
    // Copies the request's connection and timing values first; prepareFollowTargets then completes
    // the options from the archive's contents. followTargets looks at options.selectors afterwards
    // to see whether any stream is left to follow.
    options->host = request.server.host.toStdString();
    options->port = request.server.port;
    options->backSeconds = request.backSeconds;
    options->futureTolerance = request.futureTolerance;
    options->connectAttempts = request.server.connectAttempts;
    options->isi.logger = cliLogger();
    return prepareFollowTargets(FOLLOW_COMMAND, request.root, books, targets, archive, options);
}

// Called on each round of the loop. On a terminal it redraws one line each time; otherwise it
// writes a line per channel only when lines is true, so that a log file is not filled five times a
// second.
void showLatency(const FollowArchive& archive, bool lines) {
    // Static, so standard error is examined only on the first call.
    static const bool terminal = isatty(STDERR_FILENO) == 1;
    const std::map<QString, double> latencies = archive.latencies(utilCurrentTime());
    QStringList parts;
    for (const auto& [name, seconds] : latencies) {
        // A NaN latency means there is no figure for the channel, shown as "-"; the others are
        // given in seconds with one decimal, such as "3.2 s".
        const QString age =
            std::isnan(seconds) ? QStringLiteral("-") : QString::number(seconds, 'f', 1) + " s";
        if (!terminal && lines)
            cliNote(FOLLOW_COMMAND,
                    QCoreApplication::translate("CliFollow", "%1: latency %2").arg(name, age));
        parts.append(name + ' ' + age);
    }
    if (terminal)
        cliProgressLine(QCoreApplication::translate("CliFollow", "latency: %1")
                            .arg(parts.join(QStringLiteral(", "))));
}

// Runs the session until a signal, a failure of the session or of the archive.
void follow(const FollowRequest& request, LiveOptions options, FollowArchive* archive) {
    // The session delivers into archive, which the caller owns and still needs after the session
    // is gone. This thread uses the archive too, while the session is running.
    LiveSession session(std::move(options), archive);
    session.start();
    // Measured on the monotonic clock, so setting the system time neither delays a flush nor sets
    // off a burst of them.
    double nextFlush = utilMonotonicMsec() / 1000.0 + request.flushSeconds;
    // Any one of three things ends the loop: the session ending by itself, a raised stop flag, or
    // an error noted by the archive. followTargets works out which it was.
    while (session.running() && cliStopFlag().load() == 0 && archive->error().isEmpty()) {
        // The wait is cut short when the stop flag is raised, so a signal does not have to wait
        // out the tick.
        sleepMsecUnless(kTickMs, &cliStopFlag());
        for (const QString& line : archive->takeGapLines())
            cliNote(FOLLOW_COMMAND, line);
        const bool due = utilMonotonicMsec() / 1000.0 >= nextFlush;
        if (due) {
            archive->flush();
            // Counted from the planned time and not from now, so the rhythm does not drift. With
            // an interval of 10 and a first flush due at 110, the next is due at 120 even if the
            // first ran at 110.2. After a long delay, missed flushes are caught up on the
            // following rounds.
            nextFlush += request.flushSeconds;
        }
        showLatency(*archive, due);
    }
    // Stopped before returning, so that the caller's last flush and its reading of the archive's
    // results come after the session's end.
    session.stop();
}

int followTargets(const FollowRequest& request, std::vector<FollowTarget>& targets) {
    // Declared first so that it is destroyed last: the archive, its index feed and the books are
    // gone before another command can take the lock.
    ArchiveWriteLock lock; // the archive's lock file, or the streams' in a PostgreSQL index
    QString error;
    // The codes of the streams to be written, which the lock needs when it is held per stream and
    // not for the whole archive.
    std::vector<MiniSeedCodes> written;
    for (const FollowTarget& t : targets)
        written.push_back(t.stream.codes);
    // Taken before the books are opened, so that what the archive holds is not read while another
    // command is still changing it.
    if (!lock.acquire(request.root, request.database, written, QLatin1String(FOLLOW_COMMAND),
                      &error)) {
        cliError(FOLLOW_COMMAND, error);
        return CLI_EXIT_ERROR;
    }
    ArchiveBooks books;
    if (!openArchiveBooks(FOLLOW_COMMAND, request.root, request.database, false, &books))
        return CLI_EXIT_ERROR;
    // Holds a plain pointer into books, and archive in turn points at feed; the order of these
    // declarations keeps each one alive as long as its user.
    ArchiveIndexFeed feed(books.index.get());
    FollowArchive archive(request.root, request.network, request.format, &feed);
    LiveOptions options;
    if (!prepare(request, targets, &books, &archive, &options))
        return CLI_EXIT_ERROR;
    // There were targets, but none is left after the look at the archive. This is an error and not
    // a case of no data, since the server does have the channels.
    if (options.selectors.empty()) {
        cliError(FOLLOW_COMMAND,
                 QCoreApplication::translate("CliFollow", "none of the channels can be followed"));
        return CLI_EXIT_ERROR;
    }
    follow(request, std::move(options), &archive);
    // Writes what was received since the last regular flush. It has to follow follow(), which has
    // stopped the session by then.
    archive.flush();
    // Removes the latency line first, so that the closing messages do not run into it.
    cliClearProgressLine();
    for (const QString& line : archive.refusalLines())
        cliNote(FOLLOW_COMMAND, line);
    std::string message;
    const LiveState state = archive.lastState(&message);
    // Checked after the last flush, so that a failure in that flush counts too. It comes before
    // the other outcomes: an archive error gives the error status even when a signal ended the
    // run.
    if (!archive.error().isEmpty()) {
        cliArchiveDatabaseError(FOLLOW_COMMAND, books, archive.error());
        return CLI_EXIT_ERROR;
    }
    // A failed session is an error only when no stop was asked for; after a signal, the state the
    // link was left in does not matter.
    if (state == LiveState::Failed && cliStopFlag().load() == 0) {
        cliError(FOLLOW_COMMAND, QString::fromStdString(message));
        return CLI_EXIT_ERROR;
    }
    cliNote(FOLLOW_COMMAND,
            QCoreApplication::translate("CliFollow", "stopped by %1; %2 samples written to %3")
                .arg(cliStopSignalName())
                .arg(archive.samplesWritten())
                .arg(request.root));
    // Days whose file could not be used are named again per target and added up. One such day is
    // enough to turn the status from 0 into 3, although the rest was archived.
    int unarchived = 0;
    for (const FollowTarget& t : targets)
        unarchived += reportUnarchivedDays(FOLLOW_COMMAND, t.plan);
    return unarchived > 0 ? CLI_EXIT_INCOMPLETE : CLI_EXIT_OK;
}

} // namespace

// Entry point of the command: reads the request, loads the catalogue, picks the targets and hands
// them to followTargets, whose result becomes the exit status.
int runFollowCommand(const QStringList& args) {
    if (args.contains(QStringLiteral("--help"))) {
        cliPrintHelp("CliFollow", FOLLOW_USAGE);
        return CLI_EXIT_OK;
    }
    // Comes before the catalogue request, so that a signal during it is already caught by the
    // handlers.
    installCliStopHandlers();
    FollowRequest request;
    QString error;
    if (!readRequest(args, &request, &error)) {
        cliError(FOLLOW_COMMAND, seeHelpText(error));
        return CLI_EXIT_ERROR;
    }
    setCliVerbosity(request.verbosity);
    CNRTSINFO catalogue;
    // Loaded even without wildcards, unlike in fetch, because each target is built from its entry
    // in the catalogue.
    const int status = cliLoadCatalogue(FOLLOW_COMMAND, request.server, true, &catalogue);
    if (status != CLI_EXIT_OK)
        return status;
    std::vector<FollowTarget> targets = selectTargets(request, catalogue);
    // Nothing selected on the server gives the status for no data, and the archive is neither
    // locked nor opened.
    if (targets.empty()) {
        cliError(FOLLOW_COMMAND, QCoreApplication::translate("CliFollow", "no channel to follow"));
        return CLI_EXIT_NO_DATA;
    }
    return followTargets(request, targets);
}
