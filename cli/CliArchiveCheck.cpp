// parvane-cli archive check: every record of every day file of an SDS archive read and its
// samples decoded, each problem a line on standard output.
#include "archive/SdsDayFiles.h"
#include "archive/SdsStreamCheck.h"
#include "cli/CliArchiveCommands.h"
#include "cli/CliArchiveOptions.h"
#include "cli/CliOptions.h"
#include "cli/CliSelectors.h"
#include "cli/CliSession.h"
#include "cli/CliTime.h"
#include "config/CommandLineTexts.h"
#include "output/SdsArchive.h"

#include <QCoreApplication>
#include <QDate>

#include <cstdio>

// Walks an archive stream by stream and turns each fault found into one line of text. runCheck
// lists the streams, skips those the selectors leave out and gives the day files of one stream at
// a time to checkSdsStream, which reports each SdsProblem through a callback and adds to counts
// shared by the whole run. problemLine puts the place in front of the text that problemText, and
// damageText for damaged records, choose by kind. The exit status then tells a run without
// problems from one with problems, an error or a stop.
const char* const ARCHIVE_CHECK_USAGE = QT_TRANSLATE_NOOP(
    "CliArchive",
    "Usage: parvane-cli archive check --archive ROOT [--channel SELECTORS]\n"
    "Reads every record of every day file of an SDS archive, its samples decoded, and prints\n"
    "a line for each problem on standard output (\"FILE: byte N: what\"), then a summary:\n"
    "  - bytes that are no miniSEED record, and records cut short (a writer stopped\n"
    "    mid-record, or bytes lost);\n"
    "  - damaged records: a header that cannot be read, samples that do not decode into the\n"
    "    count the header gives, or Steim frames whose last sample is not the one decoded;\n"
    "  - records of another stream than the file's name gives, or of another day;\n"
    "  - records with samples at the times of another record's of the stream, in one day file\n"
    "    (records out of order) or across day files: overlaps, and duplicates (the same times\n"
    "    and samples).\n"
    "It goes stream by stream and day by day, so its memory stays bounded whatever the size of\n"
    "the archive: a record is compared with the stream's records of its day file and of the\n"
    "files before that reach into its day. The archive's database is neither read nor changed.\n"
    "\n"
    "  --archive ROOT        the archive's top folder (ROOT/YEAR/NET/STA/CHA.D/...)\n"
    "  --channel SELECTORS   only these streams: [NET.]STA.CHA[.LOC] as for fetch, wildcards\n"
    "                        allowed, several separated by commas or the option repeated\n"
    "                        (default all)\n"
    "\n"
    "Exit status: 0 no problem found, 3 problems found (each printed), 2 an error (no archive\n"
    "at ROOT, bad arguments), 128+N stopped by signal N.\n"
    "\n"
    "Examples:\n"
    "  parvane-cli archive check --archive sds\n"
    "  parvane-cli archive check --archive sds --channel PAR1.LHZ,PAR1.HHZ.00\n");

namespace {

const char* const CHECK_COMMAND = "archive check";

// An empty selector list stands for all streams, as cliArchiveStreamSelected treats it.
struct CheckRequest {
    QString root;
    std::vector<CliChannel> selectors;
};

bool readRequest(const QStringList& args, CheckRequest* request, QString* error) {
    // The first flag marks an option that takes a value, the second one that may be repeated, so
    // the values of several --channel options are gathered in one list.
    const std::vector<CliOption> table = {{"--archive", true, false}, {"--channel", true, true}};
    QMap<QString, QStringList> values;
    // The steps run left to right and stop at the first failure, whose text is in error. Without
    // --channel the last step receives an empty list.
    return parseCliOptions(args, table, &values, error) &&
           readCliArchiveRoot(values, &request->root, error) &&
           parseCliChannels(values.value(QStringLiteral("--channel")), &request->selectors, error);
}

// Days are counted from 1970-01-01 as day 0, so 19723 gives 2024-01-01.
QString dayText(int64_t day) {
    return QDate(1970, 1, 1).addDays(day).toString(Qt::ISODate);
}

QString recordTimes(const MiniSeedRecordInfo& info) {
    return QCoreApplication::translate("CliArchiveCheck", "%1 to %2")
        .arg(cliUtcTime(info.startUs), cliUtcTime(info.endUs));
}

// Meant for problems of kind Damaged. The switch has no default, so that a compiler which checks
// enum switches can point out a verdict added later.
QString damageText(const MiniSeedRecordCheck& record) {
    switch (record.verdict) {
    // Without a readable header there are no codes to name the stream by, so only the library's
    // error is given.
    case MiniSeedRecordCheck::Verdict::NoHeader:
        return QCoreApplication::translate("CliArchiveCheck",
                                           "a damaged record: its header cannot be read (%1)")
            .arg(record.libraryError);
    case MiniSeedRecordCheck::Verdict::NotDecodable:
        return QCoreApplication::translate("CliArchiveCheck",
                                           "a damaged record of %1: its samples do not decode "
                                           "into the %2 its header gives (%3)")
            .arg(record.info.codes.text())
            .arg(record.info.samples)
            .arg(record.libraryError);
    // Here the samples did decode, but the last one disagrees with the final value the Steim
    // frames carry as a check, for example 118 decoded against 120 stored.
    case MiniSeedRecordCheck::Verdict::LastSampleDiffers:
        return QCoreApplication::translate("CliArchiveCheck",
                                           "a damaged record of %1: its last sample decodes to "
                                           "%2, its Steim frames end with %3")
            .arg(record.info.codes.text())
            .arg(record.lastDecoded)
            .arg(record.lastInFrames);
    // Not damage, so it yields the empty text below.
    case MiniSeedRecordCheck::Verdict::Ok:
        break;
    }
    return QString();
}

// What is wrong, as the line says it after the file and byte.
QString problemText(const SdsProblem& p) {
    // Used only for the kinds whose text needs the record's codes or times; the whole-file kinds
    // and the stray or missing bytes are described without it.
    const MiniSeedRecordInfo& info = p.record.info;
    switch (p.kind) {
    // This kind and Empty concern the file as a whole. problemLine leaves out the byte for the
    // same two, so a new whole-file kind has to be added there as well.
    case SdsProblem::Kind::Unreadable:
        return QCoreApplication::translate("CliArchiveCheck", "cannot be read: %1").arg(p.detail);
    case SdsProblem::Kind::Empty:
        return QCoreApplication::translate("CliArchiveCheck", "an empty day file");
    case SdsProblem::Kind::NotData:
        return QCoreApplication::translate("CliArchiveCheck",
                                           "%1 bytes that are no miniSEED record")
            .arg(p.bytes);
    // The bytes present come first, then the full length: 300 bytes left of a 512-byte record read
    // "300 of its 512 bytes".
    case SdsProblem::Kind::CutShort:
        return QCoreApplication::translate("CliArchiveCheck",
                                           "a record cut short: %1 of its %2 bytes")
            .arg(p.bytes)
            .arg(p.recordLength);
    case SdsProblem::Kind::Damaged:
        return damageText(p.record);
    case SdsProblem::Kind::OtherStream:
        return QCoreApplication::translate("CliArchiveCheck", "a record of another stream, %1")
            .arg(info.codes.text());
    // The record's day is that of its first sample. One that starts just before midnight is named
    // by that day even if it runs into the next.
    case SdsProblem::Kind::OtherDay:
        return QCoreApplication::translate("CliArchiveCheck",
                                           "a record of another day: it starts on %1, the day "
                                           "file is of %2")
            .arg(dayText(sdsDay(info.startUs)), dayText(p.fileDay));
    case SdsProblem::Kind::Overlap:
        return QCoreApplication::translate("CliArchiveCheck",
                                           "a record of %1 overlaps the record at %2 byte %3 "
                                           "(samples at the same times: %4)")
            .arg(recordTimes(info), p.otherPath)
            .arg(p.otherOffset)
            .arg(p.samples);
    // No sample count is given, unlike for an overlap, because a duplicate shares all its times
    // and samples with the other record.
    case SdsProblem::Kind::Duplicate:
        return QCoreApplication::translate("CliArchiveCheck",
                                           "a record of %1 repeats the record at %2 byte %3")
            .arg(recordTimes(info), p.otherPath)
            .arg(p.otherOffset);
    }
    return QString();
}

// "FILE: byte N: what", or "FILE: what" for the file as a whole.
QByteArray problemLine(const SdsProblem& p) {
    // These kinds have no meaningful offset. Other problems get one, as in "FILE: byte 1024: a
    // record cut short: 300 of its 512 bytes".
    const bool wholeFile =
        p.kind == SdsProblem::Kind::Unreadable || p.kind == SdsProblem::Kind::Empty;
    const QString where = wholeFile ? p.path
                                    : QCoreApplication::translate("CliArchiveCheck", "%1: byte %2")
                                          .arg(p.path)
                                          .arg(p.offset);
    return (where + QStringLiteral(": ") + problemText(p)).toUtf8();
}

// Also used for a stopped run, where the totals cover only what was checked. The first part holds
// just words and numbers, so inserting it as %1 cannot bring in a marker that the later argument
// would replace.
QString summaryText(int64_t streams, const SdsCheckCounts& counts) {
    const QString read =
        QCoreApplication::translate("CliArchiveCheck", "streams %1, day files %2, records %3, "
                                                       "samples %4")
            .arg(streams)
            .arg(counts.files)
            .arg(counts.records)
            .arg(counts.samples);
    return counts.problems == 0
               ? QCoreApplication::translate("CliArchiveCheck", "%1: no problem found").arg(read)
               : QCoreApplication::translate("CliArchiveCheck", "%1: problems found %2")
                     .arg(read)
                     .arg(counts.problems);
}

// A failure to list streams or day files ends the run at once with an error and no summary;
// problem lines printed before that remain.
int runCheck(const CheckRequest& request) {
    std::vector<MiniSeedCodes> streams;
    QString error;
    if (!findSdsStreams(request.root, &streams, &error)) {
        cliError(CHECK_COMMAND, error);
        return CLI_EXIT_ERROR;
    }
    // One set of counts serves all streams, so the summary and the exit status speak for the whole
    // run.
    SdsCheckCounts counts;
    int64_t checked = 0;
    bool printing = true;
    // Once a line cannot be written, printing stays false and the short circuit skips further
    // output. The check itself goes on, and the failure decides the exit status at the end.
    const auto report = [&printing](const SdsProblem& p) {
        printing = printing && cliPrintLine(problemLine(p));
    };
    for (const MiniSeedCodes& codes : streams) {
        // Looked at between streams here and passed to checkSdsStream below, so that a stop need
        // not wait for the end of a long stream.
        if (cliStopFlag().load() != 0)
            break;
        if (!cliArchiveStreamSelected(request.selectors, codes))
            continue;
        // Made anew for each stream, so only one stream's file list is held at a time.
        std::vector<SdsDayFile> files;
        if (!findSdsStreamDayFiles(request.root, codes, &files, &error)) {
            cliError(CHECK_COMMAND, error);
            return CLI_EXIT_ERROR;
        }
        cliProgressLine(QCoreApplication::translate("CliArchiveCheck", "%1: %2 day files")
                            .arg(codes.text())
                            .arg(files.size()));
        checkSdsStream(files, report, &counts, &cliStopFlag());
        // A stream that a stop cut off midway is counted too.
        ++checked;
    }
    // Removes the progress line before the closing text, so that the two do not run together on a
    // terminal.
    cliClearProgressLine();
    // The flag is read again because the loop can also end normally after checkSdsStream returned
    // early on a stop.
    if (cliStopFlag().load() != 0) {
        cliError(CHECK_COMMAND,
                 QCoreApplication::translate("CliArchiveCheck", "stopped by %1 after %2")
                     .arg(cliStopSignalName(), summaryText(checked, counts)));
        return cliSignalExitStatus();
    }
    // The summary is tried even when an earlier line failed. Either failure rules out a success
    // status, since the output is incomplete; if a signal came meanwhile, its status takes
    // precedence.
    if (!cliPrintLine(summaryText(checked, counts).toUtf8()) || !printing)
        return cliStoppedBySignal() ? cliSignalExitStatus() : CLI_EXIT_ERROR;
    return counts.problems == 0 ? CLI_EXIT_OK : CLI_EXIT_PROBLEMS;
}

} // namespace

// Help is answered before the handlers are installed and the arguments parsed, so it needs no
// valid --archive.
int runArchiveCheck(const QStringList& args) {
    if (args.contains(QStringLiteral("--help"))) {
        cliPrintHelp("CliArchive", ARCHIVE_CHECK_USAGE);
        return CLI_EXIT_OK;
    }
    installCliStopHandlers();
    CheckRequest request;
    QString error;
    if (!readRequest(args, &request, &error)) {
        cliError(CHECK_COMMAND, seeHelpText(error));
        return CLI_EXIT_ERROR;
    }
    if (!cliArchiveFolderThere(CHECK_COMMAND, request.root))
        return CLI_EXIT_ERROR;
    return runCheck(request);
}
