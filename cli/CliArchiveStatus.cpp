// parvane-cli archive status: what an SDS archive holds of each stream, the share of the span
// held, its gaps and why each missing span is missing, from the archive's database (brought up
// to date with the day files first).
#include "archive/ArchiveDatabase.h"
#include "archive/ArchiveIndexer.h"
#include "archive/DatabaseStreams.h"
#include "archive/MissingLedger.h"
#include "archive/TsIndex.h"
#include "cli/CliArchiveCommands.h"
#include "cli/CliArchiveOptions.h"
#include "cli/CliOptions.h"
#include "cli/CliSelectors.h"
#include "cli/CliSession.h"
#include "cli/CliStatusReport.h"
#include "config/CommandLineTexts.h"

#include <QCoreApplication>

#include <cstdio>

// QT_TRANSLATE_NOOP only marks the text for translation and leaves the literal as it is.
// runArchiveStatus hands it to cliPrintHelp with the context "CliArchive", which must stay the
// same as the one here. Qt finds a translation by its source text, so any edit of this wording
// needs the translations updated too.
const char* const ARCHIVE_STATUS_USAGE = QT_TRANSLATE_NOOP(
    "CliArchive",
    "Usage: parvane-cli archive status --archive ROOT [--index FILE|URI] [--channel SELECTORS]\n"
    "                                  [--since T] [--until T] [--format text|csv|json]\n"
    "Says what an SDS archive holds of each stream and why the rest is missing. It first\n"
    "brings the archive's database up to date with the day files as 'archive index' does (a\n"
    "day file unchanged since it was read is not read again), then reads it: for each stream\n"
    "of the time-series index and of the ledger of missing spans, its first and last sample,\n"
    "the share of the span held (the time its continuous pieces cover within the span, each\n"
    "from its first to its last sample, over the span's length: the availability percentage of\n"
    "ObsPy's TSIndex client), its gaps (breaks between the pieces) and each missing span with\n"
    "its cause from the ledger: not yet fetched (also where the ledger says nothing), the\n"
    "server had none (and when it was asked), refused (and why), or lost to the server's loop\n"
    "(older than the server's oldest data); then the totals.\n"
    "\n"
    "  --archive ROOT        the archive's top folder (ROOT/YEAR/NET/STA/CHA.D/...)\n"
    "  --index FILE|URI      the database (default ROOT/archive.sqlite; made when missing), or\n"
    "                        a PostgreSQL URI as for archive index\n"
    "  --channel SELECTORS   only these streams: [NET.]STA.CHA[.LOC] as for fetch, wildcards\n"
    "                        allowed, several separated by commas or the option repeated\n"
    "                        (default all)\n"
    "  --since T             the span starts at T (default each stream's first sample); T as\n"
    "                        fetch takes it: 2021-01-01T12:00:00, 2021-001, epoch seconds, now-7d\n"
    "  --until T             the span ends at T (default each stream's last sample)\n"
    "  --format text|csv|json\n"
    "                        text for people (default), or CSV or JSON for scripts\n"
    "\n"
    "CSV has a header line, then a line per stream (record \"stream\": first_sample,\n"
    "last_sample, the span's start and end, its seconds, held_seconds, percentage, gaps), per\n"
    "missing span (\"missing\": start, end, seconds, cause, asked, reason), for the totals\n"
    "(\"total\") and for the missing time of each cause (\"total_missing\"). JSON is one object\n"
    "with the same fields under \"streams\" (each with its \"missing\" spans) and \"total\".\n"
    "Times are UTC (2021-01-01T00:00:00.000000Z), numbers have a decimal point whatever the\n"
    "locale, and the causes are NotFetched, ServerHadNone, Refused and OlderThanServer.\n"
    "\n"
    "Exit status: 0 reported, 1 no stream to report (none matches --channel), 2 an error (no\n"
    "archive at ROOT, bad arguments, a database that cannot be opened or is damaged), 128+N\n"
    "stopped by signal N while the index was brought up to date.\n"
    "\n"
    "Examples:\n"
    "  parvane-cli archive status --archive sds\n"
    "  parvane-cli archive status --archive sds --channel PAR1.LHZ --since 2021-01-01 --format "
    "csv\n"
    "  parvane-cli archive status --archive sds --since 2021-01-01 --until 2021-01-02 --format "
    "json\n");

namespace {

const char* const STATUS_COMMAND = "archive status";

// The order of the values must be that of the names in readFormat, which casts the position of a
// name to this type.
enum class StatusFormat { Text, Csv, Json };

// What the command line asks for, filled by readRequest and only read afterwards. Empty selectors
// stand for every stream, and an end of range that was not given stays unset, so that each
// stream's own first or last sample bounds the span.
struct StatusRequest {
    QString root;
    QString database;
    std::vector<CliChannel> selectors;
    AvailabilityRange range;
    StatusFormat format = StatusFormat::Text;
};

// Turns the option's text into a StatusFormat by its position in the list of names: "csv" is found
// at 1 and becomes Csv, while a missing option counts as "text", position 0. The comparison is
// case-sensitive, so "CSV" is refused with the error text. On failure *format keeps its value.
bool readFormat(const QMap<QString, QStringList>& values, StatusFormat* format, QString* error) {
    const QString text = values.value(QStringLiteral("--format"), {QStringLiteral("text")}).first();
    const QStringList names = {QStringLiteral("text"), QStringLiteral("csv"),
                               QStringLiteral("json")};
    const qsizetype index = names.indexOf(text);
    if (index < 0) {
        *error = QCoreApplication::translate("CliArchiveStatus",
                                             "bad format '%1' for --format: text, csv or json")
                     .arg(text);
        return false;
    }
    *format = StatusFormat(index);
    return true;
}

// Parses the arguments into *request, with the reason in *error when it returns false. The reading
// steps are joined by ||, so the first that fails ends the reading and its message is the one
// shown. The request may then be partly filled and must not be used.
bool readRequest(const QStringList& args, StatusRequest* request, QString* error) {
    // Only --channel has the last flag set, as it is the option that may be repeated; its whole
    // list of values goes to parseCliChannels.
    const std::vector<CliOption> table = {{"--archive", true, false}, {"--index", true, false},
                                          {"--channel", true, true},  {"--since", true, false},
                                          {"--until", true, false},   {"--format", true, false}};
    QMap<QString, QStringList> values;
    if (!parseCliOptions(args, table, &values, error) ||
        !readCliArchiveRoot(values, &request->root, error) ||
        !parseCliChannels(values.value(QStringLiteral("--channel")), &request->selectors, error) ||
        !readCliArchiveTime(values, "--since", &request->range.sinceUs, error) ||
        !readCliArchiveTime(values, "--until", &request->range.untilUs, error) ||
        !readFormat(values, &request->format, error))
        return false;
    // The order is checked only when both ends are given, because a single end is completed from
    // each stream's samples, which are not known yet. Equal times pass; --since 2021-01-02 with
    // --until 2021-01-01 is refused.
    if (request->range.sinceUs && request->range.untilUs &&
        *request->range.untilUs < *request->range.sinceUs) {
        *error = QCoreApplication::translate("CliSync", "--until must not be before --since");
        return false;
    }
    // Comes after the reading of --archive because the default database lies under the root.
    request->database = cliArchiveDatabase(values, request->root);
    return true;
}

// Opens the database and checks it before anything is read from it. Either step may fail, and both
// leave their reason in the same error text, which is printed here, so the caller only has to
// return an exit status.
bool openDatabase(const StatusRequest& request, ArchiveDatabase* db) {
    QString error;
    if (db->open(request.database, &error) && db->check(&error))
        return true;
    // Only a damaged database gets the advice to rebuild; for other failures, such as one that
    // cannot be opened, the reason stands alone. The added text begins with "; " because it
    // continues the sentence in error.
    if (db->damaged())
        error += QCoreApplication::translate("CliArchiveStatus",
                                             "; 'parvane-cli archive index --rebuild' sets it "
                                             "aside and makes it anew");
    cliError(STATUS_COMMAND, error);
    return false;
}

// Brings the index up to date as archive index does; false when that failed or was stopped
// (said on standard error).
bool updateIndex(const StatusRequest& request, TsIndex* index) {
    ArchiveIndexOptions options;
    // The indexer gets the address of the flag that the whole command shares, which lets a signal
    // end a long update early.
    options.stop = &cliStopFlag();
    // Only the counts are shown, as in "day file 3 of 10"; the file's name and its result are not
    // used.
    options.progress = [](const QString&, const TsIndexFileResult&, int64_t done, int64_t total) {
        cliProgressLine(
            QCoreApplication::translate("CliArchive", "day file %1 of %2").arg(done).arg(total));
    };
    ArchiveIndexSummary summary;
    QString error;
    if (!indexSdsArchive(request.root, index, options, &summary, &error)) {
        cliError(STATUS_COMMAND, error);
        return false;
    }
    // The progress line is cleared first so that the warnings below start on a clean line.
    cliClearProgressLine();
    // A problem with single files is a warning and does not fail the command: the report is still
    // made from what the index holds.
    for (const QString& problem : summary.problems)
        cliNote(STATUS_COMMAND,
                QCoreApplication::translate("CliArchive", "warning: %1").arg(problem));
    // A stopped update is told by the summary and not by indexSdsArchive's return value, so it
    // needs this test of its own. It counts as a failure for the caller, since a report from a
    // half-updated index could call data missing that the archive holds.
    if (summary.stopped)
        cliError(STATUS_COMMAND, QCoreApplication::translate("CliArchiveStatus",
                                                             "stopped by %1 while the index was "
                                                             "brought up to date")
                                     .arg(cliStopSignalName()));
    return !summary.stopped;
}

// The availability of each stream of the database that the selectors name, into report.
bool readStreams(const StatusRequest& request, ArchiveDatabase* db, TsIndex* index,
                 StatusReport* report) {
    // The ledger works on the same open database as the index, so both describe the same archive.
    MissingLedger ledger(db);
    std::vector<DatabaseStream> streams;
    QString error;
    if (!databaseStreams(db, &streams, &error)) {
        cliError(STATUS_COMMAND, error);
        return false;
    }
    for (const DatabaseStream& stream : streams) {
        if (!cliArchiveStreamSelected(request.selectors, stream.codes))
            continue;
        // The entry is added first and filled in place. When streamAvailability fails, an
        // unfinished entry stays at the end of the report, which is why runStatus drops the whole
        // report on false.
        report->streams.emplace_back();
        if (!streamAvailability(index, &ledger, stream, request.range, &report->streams.back(),
                                &error)) {
            cliError(STATUS_COMMAND, error);
            return false;
        }
    }
    return true;
}

// Renders the whole report into lines before the first is printed, with text as the choice when
// the format is neither CSV nor JSON. Returns the exit status.
int printReport(const StatusRequest& request, const StatusReport& report) {
    const QList<QByteArray> lines = request.format == StatusFormat::Csv ? statusReportCsv(report)
                                    : request.format == StatusFormat::Json
                                        ? statusReportJson(report)
                                        : statusReportText(report);
    for (const QByteArray& line : lines) {
        // Printing ends at the first line that cannot be written. If a signal was behind it the
        // status is 128+N, for example 141 for SIGPIPE (13); otherwise it is the plain error
        // status.
        if (!cliPrintLine(line))
            return cliStoppedBySignal() ? cliSignalExitStatus() : CLI_EXIT_ERROR;
    }
    return CLI_EXIT_OK;
}

// Runs the steps in the order they depend on each other: open the database, bring the index up to
// date, read the streams, print. The database is declared before the index that is given its
// address, so it is destroyed after it.
int runStatus(const StatusRequest& request) {
    ArchiveDatabase db;
    if (!openDatabase(request, &db))
        return CLI_EXIT_ERROR;
    TsIndex index(&db);
    // False covers both a failure and a stop, already reported by updateIndex; only the exit
    // status has to tell them apart here.
    if (!updateIndex(request, &index))
        return cliStoppedBySignal() ? cliSignalExitStatus() : CLI_EXIT_ERROR;
    StatusReport report;
    report.root = request.root;
    report.database = request.database;
    report.range = request.range;
    if (!readStreams(request, &db, &index, &report))
        return CLI_EXIT_ERROR;
    // Nothing to report has its own exit status, so that scripts can tell it from an error. The
    // message depends on whether selectors were given: without them the archive itself is empty,
    // with them they may simply name nothing in it.
    if (report.streams.empty()) {
        cliError(STATUS_COMMAND,
                 request.selectors.empty()
                     ? QCoreApplication::translate("CliArchiveStatus",
                                                   "%1 holds no stream: its index and its "
                                                   "ledger are empty")
                           .arg(request.root)
                     : QCoreApplication::translate("CliArchiveStatus",
                                                   "no stream of %1 matches --channel")
                           .arg(request.root));
        return CLI_EXIT_NO_DATA;
    }
    return printReport(request, report);
}

} // namespace

int runArchiveStatus(const QStringList& args) {
    // Looked for anywhere among the arguments and before they are parsed, so --help works even
    // beside a wrong option or without --archive.
    if (args.contains(QStringLiteral("--help"))) {
        cliPrintHelp("CliArchive", ARCHIVE_STATUS_USAGE);
        return CLI_EXIT_OK;
    }
    // Installed before the index update, the long part of the work, so that a signal can end it
    // through cliStopFlag.
    installCliStopHandlers();
    StatusRequest request;
    QString error;
    if (!readRequest(args, &request, &error)) {
        cliError(STATUS_COMMAND, seeHelpText(error));
        return CLI_EXIT_ERROR;
    }
    // Checked before the database is opened, because that is made when missing; a mistyped root is
    // thus reported as a missing folder and not as a database error.
    if (!cliArchiveFolderThere(STATUS_COMMAND, request.root))
        return CLI_EXIT_ERROR;
    return runStatus(request);
}
