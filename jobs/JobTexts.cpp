/*
 * Fills a plain struct with the retrieval messages, each translated under the context JobTexts. A
 * source text is also its lookup key: one that is changed here no longer finds its translation,
 * and Qt then gives back the English text itself. The placeholders are still unfilled in the
 * copies and are meant for QString::arg, so a translation may put them in another order but must
 * keep their numbers.
 */
#include "jobs/JobTexts.h"

#include <QCoreApplication>
#include <QStringList>

// The texts are looked up when a job is made, on the thread that makes it, in the language
// installed then (config/InterfaceLanguage.h); the job's thread only reads the copies.
JobTexts JobTexts::current() {
    // A field that gets no line below stays an empty string, so a new message needs both its
    // member and its lookup here.
    JobTexts t;
    t.done = QCoreApplication::translate("JobTexts", "Done");
    t.doneWithWarnings = QCoreApplication::translate(
        "JobTexts", "Done with warnings (packets skipped for a bad time: %1)");
    // The percent sign after %2 is followed by a space, so QString::arg leaves it as text: with 45
    // for %2 the message ends in "45 % of the window written".
    t.stopped =
        QCoreApplication::translate("JobTexts", "Stopped at %1: %2 % of the window written");
    t.tempCreate = QCoreApplication::translate("JobTexts", "Temporary file creation error");
    t.allocRequest = QCoreApplication::translate("JobTexts", "Alloc Simple Data Request error");
    t.initiateRequest = QCoreApplication::translate("JobTexts", "Initiate Data Request error");
    t.refused =
        QCoreApplication::translate("JobTexts", "The server refused the request: alert %1 (%2)");
    // Each line is a lookup of its own, and the line breaks belong to no key. The two adjacent
    // literals of the last line are one string, hence one key.
    t.question =
        QStringList{QCoreApplication::translate("JobTexts", "NRTS server i/o error"),
                    QCoreApplication::translate("JobTexts", "Press:"),
                    QCoreApplication::translate("JobTexts", "'Ignore' to convert received packets"),
                    QCoreApplication::translate("JobTexts", "'Retry' to request the rest of data"),
                    QCoreApplication::translate("JobTexts",
                                                "'Abort' to abort data transmission and drop "
                                                "received data")}
            .join(QLatin1Char('\n'));
    t.tempWrite = QCoreApplication::translate("JobTexts", "Temporary file write error");
    t.tempRead = QCoreApplication::translate("JobTexts", "Temporary file read error: %1");
    t.wfdiscWrite = QCoreApplication::translate("JobTexts", "Wfdisc write error");
    t.dataWrite = QCoreApplication::translate("JobTexts", "Data file write error");
    t.badTime = QCoreApplication::translate(
        "JobTexts", "A packet of %1 was skipped: its time %2 is no valid data time");
    t.noData = QCoreApplication::translate("JobTexts", "No data available");
    t.tableIsFolder = QCoreApplication::translate("JobTexts", "%1 is a folder, not a wfdisc table");
    t.lockWait =
        QCoreApplication::translate("JobTexts", "Waiting: another retrieval is writing into %1");
    // The folder keeps the number %1 although it comes last in the sentence, so the three waiting
    // texts take it as the same argument.
    t.lockWaitFetch = QCoreApplication::translate(
        "JobTexts", "Waiting: a fetch (process %2, started %3) is writing into %1");
    t.lockWaitParvane = QCoreApplication::translate(
        "JobTexts", "Waiting: Parvane (process %2, started %3) is writing into %1");
    t.lockStopped = QCoreApplication::translate(
        "JobTexts", "Stopped while waiting for %1: nothing was written");
    t.folderError = QCoreApplication::translate("JobTexts", "Cannot write into the output folder");
    t.oldKept = QCoreApplication::translate("JobTexts", "The old table %1 was kept as it was");
    t.writtenMeanwhile = QCoreApplication::translate(
        "JobTexts",
        "%1 was written by another retrieval while this one ran: it was kept, and nothing was "
        "written");
    t.leftover = QCoreApplication::translate(
        "JobTexts", "Removed %1, left by process %2, which no longer runs");
    t.linkLost = QCoreApplication::translate(
        "JobTexts", "Link to %1 lost; reconnecting (attempt %2, next in %3 s)");
    t.reconnected = QCoreApplication::translate("JobTexts", "Reconnected; resuming at %1");
    // Has no placeholder, unlike the text above: there is no time to fill in.
    t.reconnectedNewest =
        QCoreApplication::translate("JobTexts", "Reconnected; resuming with the newest data");
    return t;
}
