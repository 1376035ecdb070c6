// parvane-cli archive: the dispatch of its commands, and archive index, which brings the
// database of an SDS archive (its time-series index) up to date with the archive's day files.
#include "archive/ArchiveDatabase.h"
#include "archive/ArchiveIndexer.h"
#include "archive/TsIndex.h"
#include "cli/CliArchiveCommands.h"
#include "cli/CliArchiveOptions.h"
#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "cli/CliSession.h"
#include "config/CommandLineTexts.h"

#include <QCoreApplication>

#include <cstdio>

// Picks the archive command by its first argument and runs the indexing one here, from arguments
// to exit status. An index run goes through runIndexCommand, which parses and checks the request,
// and then runIndex, which opens the database and hands it to indexSdsArchive. The helpers return
// false with a text in the error string, and their callers print it and choose the exit status.
// The stop flag is shared with the signal handlers, so an interrupted run still reports its totals
// before it ends.
const char* const ARCHIVE_INDEX_USAGE = QT_TRANSLATE_NOOP(
    "CliArchive",
    "Usage: parvane-cli archive index --archive ROOT [--index FILE|URI] [--rebuild]\n"
    "                                 [--quiet | --verbose]\n"
    "Brings the database of an SDS archive up to date with its day files: the time-series\n"
    "index (the tables tsindex and tsindex_summary as mseedindex makes them, which ObsPy's\n"
    "TSIndex client reads), beside the ledger of the spans the archive is missing. A day\n"
    "file unchanged since it was read is not read again; one that grew is read from the end of\n"
    "its last record indexed on; one that shrank or changed is read again; the rows of files\n"
    "gone from the archive are removed. Symbolic links and temporary files are left out. It\n"
    "may run while sync or follow write into the archive: the rows of each file change in one\n"
    "transaction, and a run that is stopped or killed keeps what it did.\n"
    "\n"
    "  --archive ROOT        the archive's top folder (ROOT/YEAR/NET/STA/CHA.D/...)\n"
    "  --index FILE|URI      the database: a file (default ROOT/archive.sqlite; made when\n"
    "                        missing) or, for an archive several machines write into, a\n"
    "                        PostgreSQL database postgresql://USER@HOST:PORT/DB (its tables\n"
    "                        made when missing; a password is best kept in ~/.pgpass)\n"
    "  --rebuild             read every day file again; a database that is damaged (or a file\n"
    "                        that is none) is first set aside as FILE.damaged and made anew,\n"
    "                        without the ledger it held\n"
    "  --quiet               errors only on standard error\n"
    "  --verbose             also each day file read\n"
    "\n"
    "It says on standard error how many day files it found, read, found unchanged and found\n"
    "gone, and how many rows the index has of the archive. Exit status: 0 done (day files that\n"
    "are not miniSEED are named, their records before the foreign bytes indexed), 2 an error\n"
    "(no archive at ROOT, a database that cannot be opened or is damaged), 128+N stopped by\n"
    "signal N (what was indexed until then is kept).\n"
    "\n"
    "Examples:\n"
    "  parvane-cli archive index --archive sds\n"
    "  parvane-cli archive index --archive sds --index sds-index.sqlite --rebuild\n");

namespace {

const char* const ARCHIVE_COMMAND = "archive index";

// Filled by readRequest and passed on as const afterwards. The root is already absolute and the
// database already resolved, so later steps need not know whether --index was given.
struct IndexRequest {
    QString root;
    QString database;
    bool rebuild = false;
    CliVerbosity verbosity = CliVerbosity::Normal;
};

// Stops at the first failure, so on false the request may be partly filled and must not be used.
bool readRequest(const QStringList& args, IndexRequest* request, QString* error) {
    const std::vector<CliOption> table = {{"--archive", true, false},
                                          {"--index", true, false},
                                          {"--rebuild", false, false},
                                          {"--quiet", false, false},
                                          {"--verbose", false, false}};
    QMap<QString, QStringList> values;
    // The order matters: parseCliOptions fills values, which the two readers after it look into.
    if (!parseCliOptions(args, table, &values, error) ||
        !readCliVerbosity(values, &request->verbosity, error) ||
        !readCliArchiveRoot(values, &request->root, error))
        return false;
    // Needs the root read above, because without --index the database lies inside the archive
    // folder.
    request->database = cliArchiveDatabase(values, request->root);
    request->rebuild = values.contains(QStringLiteral("--rebuild"));
    return true;
}

// Starts with a semicolon because it is appended to an error text, forming one sentence with it.
QString damageHint() {
    return QCoreApplication::translate("CliArchive",
                                       "; run again with --rebuild to set it aside and make it "
                                       "anew");
}

// Opens the database and checks it for damage; with rebuild, a damaged one is set aside and
// made anew.
bool openDatabase(const IndexRequest& request, ArchiveDatabase* db) {
    QString error;
    // The check runs only on a database that opened; whichever of the two fails leaves its reason
    // in error.
    if (db->open(request.database, &error) && db->check(&error))
        return true;
    // Only damage is answered by setting the database aside, and only with --rebuild. A failure of
    // another kind, such as a database that cannot be opened, ends here even with --rebuild and
    // gets no hint, since rebuilding would not cure it.
    if (!db->damaged() || !request.rebuild) {
        cliError(ARCHIVE_COMMAND, error + (db->damaged() ? damageHint() : QString()));
        return false;
    }
    QString movedTo;
    // The damaged database has to be moved away before the second open, which uses the same name
    // and would otherwise meet the same damage. If the move fails, no second open is tried.
    if (!setAsideDamagedDatabase(request.database, &movedTo, &error) ||
        !db->open(request.database, &error)) {
        cliError(ARCHIVE_COMMAND, error);
        return false;
    }
    cliNote(ARCHIVE_COMMAND, QCoreApplication::translate(
                                 "CliArchive", "the damaged database was set aside as %1; the "
                                               "index is made anew")
                                 .arg(movedTo));
    return true;
}

// Warnings come first, one line each, so that the totals close the report. It also runs for a
// stopped index run, where the totals cover what was done until then.
void reportSummary(const IndexRequest& request, const ArchiveIndexSummary& summary) {
    for (const QString& problem : summary.problems)
        cliNote(ARCHIVE_COMMAND,
                QCoreApplication::translate("CliArchive", "warning: %1").arg(problem));
    cliNote(ARCHIVE_COMMAND,
            QCoreApplication::translate("CliArchive", "%1: day files %2 (read %3, unchanged %4, "
                                                      "gone %5); rows of the archive %6 in %7")
                // One pass: a '%' in a path or a URI (postgresql://...?options=-c%20...) is
                // no place for a later argument.
                .arg(request.root, QString::number(summary.files), QString::number(summary.read),
                     QString::number(summary.unchanged), QString::number(summary.removed),
                     QString::number(summary.rows), archiveDatabaseShownName(request.database)));
}

// Day files with problems do not change the exit status: they appear as warnings and the run still
// ends with CLI_EXIT_OK. Only a failed open, a failed index run or a stop gives another status.
int runIndex(const IndexRequest& request) {
    ArchiveDatabase db;
    if (!openDatabase(request, &db))
        return CLI_EXIT_ERROR;
    // The index works through a pointer to db, so db is declared first and is destroyed last.
    TsIndex index(&db);
    ArchiveIndexOptions options;
    // A database that was just made anew is filled in Whole mode too, because openDatabase sets
    // one aside only when rebuild is set.
    options.mode = request.rebuild ? TsIndex::Mode::Whole : TsIndex::Mode::Changed;
    // The address of the flag is passed, not its value, so that a signal arriving during the run
    // can still be seen.
    options.stop = &cliStopFlag();
    // A file read whole or from an offset gets a detail line; one with another result, such as an
    // unchanged file, only moves the progress line. A file that grew past byte 4096 and gave 12
    // rows reads "read PATH from byte 4096: 12 rows".
    options.progress = [](const QString& path, const TsIndexFileResult& result, int64_t done,
                          int64_t total) {
        if (result.read == TsIndexFileResult::Read::Whole)
            cliDetail(ARCHIVE_COMMAND, QCoreApplication::translate("CliArchive", "read %1: %2 rows")
                                           .arg(path, QString::number(result.rowsWritten)));
        if (result.read == TsIndexFileResult::Read::From)
            cliDetail(ARCHIVE_COMMAND,
                      QCoreApplication::translate("CliArchive", "read %1 from byte %2: %3 rows")
                          .arg(path, QString::number(result.fromOffset),
                               QString::number(result.rowsWritten)));
        cliProgressLine(
            QCoreApplication::translate("CliArchive", "day file %1 of %2").arg(done).arg(total));
    };
    ArchiveIndexSummary summary;
    QString error;
    // A stop is not a failure: it arrives as summary.stopped after a true return, which is why the
    // totals are reported before that flag is looked at.
    if (!indexSdsArchive(request.root, &index, options, &summary, &error)) {
        // Damage can also show up while indexing, so the hint is decided again here. At this stage
        // the database is not set aside, even with --rebuild.
        cliError(ARCHIVE_COMMAND, error + (db.damaged() ? damageHint() : QString()));
        return CLI_EXIT_ERROR;
    }
    reportSummary(request, summary);
    if (summary.stopped) {
        cliError(ARCHIVE_COMMAND, QCoreApplication::translate(
                                      "CliArchive", "stopped by %1; what was indexed is kept; "
                                                    "run again to index the rest")
                                      .arg(cliStopSignalName()));
        // The status is 128 plus the signal number, so an interrupt (SIGINT, 2) gives 130.
        return cliSignalExitStatus();
    }
    return CLI_EXIT_OK;
}

// Looks for --help anywhere in the arguments before parsing them, so the help is printed even
// beside options that would be refused.
int runIndexCommand(const QStringList& args) {
    if (args.contains(QStringLiteral("--help"))) {
        cliPrintHelp("CliArchive", ARCHIVE_INDEX_USAGE);
        return CLI_EXIT_OK;
    }
    // Installed before the database is opened, so that a signal during the run ends it through the
    // stop flag.
    installCliStopHandlers();
    IndexRequest request;
    QString error;
    if (!readRequest(args, &request, &error)) {
        cliError(ARCHIVE_COMMAND, seeHelpText(error));
        return CLI_EXIT_ERROR;
    }
    setCliVerbosity(request.verbosity);
    // Comes before the open in runIndex, which makes a missing database: a mistyped root is
    // refused before anything is created.
    if (!cliArchiveFolderThere(ARCHIVE_COMMAND, request.root))
        return CLI_EXIT_ERROR;
    return runIndex(request);
}

} // namespace

// Expects the arguments after the word "archive". With none, value(0) yields an empty string,
// which matches no command and leads to the message that one is needed.
int runArchiveCommand(const QStringList& args) {
    const QString sub = args.value(0);
    if (sub == QLatin1String("index"))
        return runIndexCommand(args.mid(1));
    if (sub == QLatin1String("status"))
        return runArchiveStatus(args.mid(1));
    if (sub == QLatin1String("check"))
        return runArchiveCheck(args.mid(1));
    // Reached only when --help takes the place of a command; after a command's name, that command
    // handles it. The first usage text stands outside the loop so that blank lines fall only
    // between texts.
    if (sub == QLatin1String("--help")) {
        cliPrintHelp("CliArchive", ARCHIVE_INDEX_USAGE);
        for (const char* usage : {ARCHIVE_STATUS_USAGE, ARCHIVE_CHECK_USAGE}) {
            std::fputs("\n", stdout);
            cliPrintHelp("CliArchive", usage);
        }
        return CLI_EXIT_OK;
    }
    cliError("archive",
             sub.isEmpty()
                 ? seeHelpText(QCoreApplication::translate(
                       "CliArchive", "a command is needed: index, status or check"))
                 : seeHelpText(
                       QCoreApplication::translate("CliArchive", "unknown command '%1'").arg(sub)));
    return CLI_EXIT_ERROR;
}
