/*
 * Turns the packets a retrieval has gathered into a wfdisc table with data files or into miniSEED,
 * and reports progress and outcome by signal. createWriters makes one writer per selected channel;
 * sendProgress then follows the packets, and convertTemp rewinds the temporary file and hands a
 * reader to convert. convert sends the runs straight to a consumer if one is set, and otherwise
 * locks the output folder, clears leftovers and picks the format. Messages pass through
 * sendMessage, which first releases held-back progress, and the send helpers also record the
 * ending that the owner reads after the thread has finished.
 */
#include "jobs/RetrievalJob.h"

#include "catalogue/CNRTSCHANINFO.h"
#include "catalogue/CNRTSSTAINFO.h"
#include "catalogue/PrintableCode.h"
#include "config/SystemErrorText.h"
#include "iacp/iacp.h"
#include "jobs/MiniSeedFileOutput.h"
#include "jobs/OutputFolder.h"
#include "jobs/SampleRun.h"
#include "jobs/SegmentWriter.h"
#include "jobs/TableReplacement.h"
#include "jobs/TempPacketFile.h"
#include "jobs/WfdiscWriters.h"
#include "output/CWfdisc.h"
#include "output/DataFileName.h"
#include "output/LockHolder.h"
#include "util/util.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Whom a run waits for to write into folder, as the folder's lock file names the holder.
QString lockWaitText(const JobTexts& texts, const QString& folder,
                     const std::optional<LockHolder>& holder) {
    // The command strings are compared exactly with what the holder wrote into the lock file. Any
    // other command, or no holder, gets the general text, which names just the folder.
    if (holder && holder->command == QLatin1String("fetch"))
        return texts.lockWaitFetch.arg(folder, QString::number(holder->pid), holder->started);
    if (holder && holder->command == QLatin1String("parvane"))
        return texts.lockWaitParvane.arg(folder, QString::number(holder->pid), holder->started);
    return texts.lockWait.arg(folder);
}

} // namespace

// With a window of 1000 to 1200, t = 1150 gives 75, t = 999 gives -0.5 and so 0, and t = 900 is
// held at -1. An empty, reversed or NaN window gives 0, as does a time that is not finite.
int windowPercent(double t, double beg, double end) {
    const double span = end - beg;
    if (!(span > 0) || !std::isfinite(t))
        return 0;
    // The clamp has to come before the cast: converting a double outside the range of int is
    // undefined behaviour.
    const double percent = std::clamp((t - beg) / span * 100.0, -1.0, 101.0);
    return static_cast<int>(percent);
}

// The job object belongs to the thread that made it, so a default connection would queue the store
// for that thread's event loop. The direct connection runs it in the finishing thread, where the
// release follows everything run() wrote.
RetrievalJob::RetrievalJob(const CNRTSINFO& catalogue, const RetrievalRequest& request,
                           std::atomic<int>* stopRequested, QObject* parent)
    : QThread(parent), m_catalogue(catalogue), m_request(request), m_stop(stopRequested),
      m_texts(JobTexts::current()) {
    // Emitted by the job's thread once run() has returned, before QThread::wait returns.
    connect(
        this, &QThread::finished, this, [this] { m_ran.store(true, std::memory_order_release); },
        Qt::DirectConnection);
}

// QThread::wait is not virtual, so a call through a QThread pointer bypasses this version and its
// acquire. False means the time ran out and the results must not be read yet.
bool RetrievalJob::wait(unsigned long timeMs) {
    if (!QThread::wait(timeMs))
        return false;
    // The loaded value is ignored; what counts is the pairing with the release store made in the
    // constructor's lambda.
    m_ran.load(std::memory_order_acquire);
    return true;
}

RetrievalJob::~RetrievalJob() {
    deleteWriters();
}

// The swap leaves m_writers empty, so neither the destructor nor a later createWriters deletes
// what the caller now owns.
QList<CWfdisc*> RetrievalJob::takeWriters() {
    QList<CWfdisc*> writers;
    writers.swap(m_writers);
    return writers;
}

void RetrievalJob::deleteWriters() {
    qDeleteAll(m_writers);
    m_writers.clear();
}

// visit sees a writer whose dfile is already final and which m_writers already owns. The reference
// stays good while the list grows, since the list holds pointers, but not past the next
// createWriters.
void RetrievalJob::createWriters(
    const std::function<void(const CNRTSSTAINFO&, const CNRTSCHANINFO&, CWfdisc&)>& visit) {
    deleteWriters();
    QSet<QByteArray> dataFiles;
    for (const CNRTSSTAINFO* station : m_catalogue.stations) {
        for (const CNRTSCHANINFO* channel : station->channels) {
            if (!channel->selected)
                continue;
            CWfdisc* writer = makeWfdiscWriter(dataFolder(), station->name, channel->name,
                                               channel->lcode, channel->sps);
            // Two writers on one file would write over each other's samples, and a name
            // longer than its column could not be written at all.
            writer->dfile = distinctDataFileName(writer->dfile, dataFiles);
            dataFiles.insert(writer->dfile);
            m_writers.append(writer);
            visit(*station, *channel, *writer);
        }
    }
}

// The latest sample is noted even when the message is held back, because sendDone reports it after
// a stop. Taking the maximum keeps a stream that lags behind the others from moving it backwards.
void RetrievalJob::sendProgress(const char* sta, const char* chan, const char* loc,
                                double lastSampleTime, int samples) {
    const PacketProgress::Names& names = m_progress.names(sta, chan, loc);
    const int percent = windowPercent(lastSampleTime, m_request.timeBeg, m_request.timeEnd);
    m_latestSample = std::max(m_latestSample, lastSampleTime);
    if (m_progress.letThrough(names.label, lastSampleTime, percent, utilMonotonicMsec()))
        sendProgressText(names.label, lastSampleTime, percent);
    emit packetArrived(names.stream, lastSampleTime, samples, percent);
}

void RetrievalJob::sendProgressText(const QString& label, double lastSampleTime, int percent) {
    emit Thread_signal(label + QLatin1Char(' ') + progressTime(lastSampleTime), percent, 1);
}

QString RetrievalJob::progressTime(double t) const {
    if (m_request.timeText)
        return m_request.timeText(t);
    char when[UTIL_ATTODT_BUFLEN];
    utilAttodt(t, 0, when);
    return QString::fromLatin1(when);
}

// Taking the held message clears it, so a second call sends nothing.
void RetrievalJob::flushProgress() {
    if (const std::optional<PacketProgress::Held> held = m_progress.takeHeld())
        sendProgressText(held->label, held->lastSampleTime, held->percent);
}

// Flushing first keeps older progress from appearing after, and so hiding, the message sent here.
void RetrievalJob::sendMessage(const QString& text, int percent, int type) {
    flushProgress();
    emit Thread_signal(text, percent, type);
}

void RetrievalJob::sendDone() {
    if (m_ending != Ending::Failed)
        m_ending = Ending::Done;
    // Both conditions are needed: a transfer cut short by a broken link, without a stop, still
    // ends with the ordinary done text. The percent is clamped again because windowPercent can
    // return -1, which marks a notice, or 101.
    if (m_incomplete && stopped()) {
        // What was converted is not the window asked for: say how far it got, not "Done".
        const int percent =
            std::clamp(windowPercent(m_latestSample, m_request.timeBeg, m_request.timeEnd), 0, 100);
        return sendMessage(m_texts.stopped.arg(progressTime(m_latestSample)).arg(percent), percent,
                           1);
    }
    sendMessage(m_skippedPackets > 0 ? m_texts.doneWithWarnings.arg(m_skippedPackets)
                                     : m_texts.done,
                100, 1);
}

void RetrievalJob::sendError(const QString& text, Ending ending) {
    m_ending = ending;
    sendMessage(text, 0, 2);
}

// The reference points at m_refusal, so the next refusal changes the text behind it.
const QString& RetrievalJob::noteRefusal(uint32_t code) {
    m_refusal = m_texts.refused.arg(code).arg(QString::fromLatin1(iacpAlertString(code)));
    return m_refusal;
}

// run.chan holds channel and location in one string: "BHZ00" is split into "BHZ" and "00", and a
// name of three characters leaves the location empty.
QString RetrievalJob::badTimeText(const SampleRun& run) const {
    const QString chan = QString::fromLatin1(run.chan);
    return m_texts.badTime.arg(
        printableStreamName(QString::fromLatin1(run.sta), chan.left(3), chan.mid(3)),
        QString::number(run.tofs, 'f', 6));
}

uint32_t RetrievalJob::outputOrder() const {
    return m_request.outputByteOrder != 0 ? ORDER_BIG_ENDIAN : ORDER_LITTLE_ENDIAN;
}

QString RetrievalJob::dataFolder() const {
    return m_request.wfdDir.isEmpty() ? QStringLiteral(".") : m_request.wfdDir;
}

// Unlike sendLocalError, this puts the path and the reason into errorDetail and not into the
// message itself.
bool RetrievalJob::createTemp(TempPacketFile& temp) {
    if (temp.create(dataFolder()))
        return true;
    setErrorDetail(temp.error());
    setLocalFailure();
    sendError(m_texts.tempCreate);
    return false;
}

void RetrievalJob::convertTemp(
    TempPacketFile& temp,
    const std::function<std::unique_ptr<SampleRunReader>(FILE*, QString)>& makeReader,
    bool ignoreCase) {
    // The reader works on temp's open file, so temp has to stay alive until convert returns.
    if (!temp.rewindForReading()) {
        // What was written could not even be flushed: the disk is full, or the file is gone.
        if (QFileInfo(m_request.outputFile).isFile())
            sendNotice(m_texts.oldKept.arg(m_request.outputFile));
        // If a local failure is already on record, no second error is sent and the ending stays as
        // it was.
        if (!m_localFailure)
            sendLocalError(m_texts.tempWrite, temp.error());
        return;
    }
    const std::unique_ptr<SampleRunReader> reader =
        makeReader(temp.file(), m_texts.tempRead.arg(temp.path()));
    convert(*reader, ignoreCase);
}

// A listener connected to both signals receives the text twice. The percent of -1 lies outside 0
// to 100, so it does not move a progress display.
void RetrievalJob::sendNotice(const QString& text) {
    emit notice(text);
    sendMessage(text, -1, 1);
}

void RetrievalJob::sendLocalError(const QString& text, const QString& detail) {
    m_localFailure = true;
    sendError(text + QStringLiteral(": ") + detail);
}

bool RetrievalJob::checkOutput() {
    if (!QFileInfo(m_request.outputFile).isDir())
        return true;
    m_localFailure = true;
    sendError(m_texts.tableIsFolder.arg(m_request.outputFile));
    return false;
}

// A system error code takes precedence over a writer's own text, and the first writer with either
// one decides.
QString RetrievalJob::writeFailure() const {
    for (const CWfdisc* writer : m_writers) {
        if (writer->lastErrorCode() != 0)
            return pathErrorText(writer->lastErrorPath(), writer->lastErrorCode());
        if (!writer->lastError().isEmpty())
            return writer->lastError();
    }
    return QString();
}

void RetrievalJob::convert(SampleRunReader& reader, bool ignoreCase) {
    if (m_consumer != nullptr)
        return consumeRuns(reader, *m_consumer);
    // Either format replaces files of the folder that another run may be writing at once.
    const OutputFolder folder(dataFolder());
    // The lock lives until this function returns, so it covers the removal of leftovers, the check
    // for existing output and the whole conversion.
    FolderLock lock;
    QString error;
    const FolderLock::Result locked = lock.acquire(
        folder.lockPath(), m_request.lockHolder, m_stop,
        [&](const std::optional<LockHolder>& holder) {
            sendNotice(lockWaitText(m_texts, folder.path(), holder));
        },
        &error);
    // A stop while waiting ends as Failed but leaves localFailure false, since no file operation
    // went wrong.
    if (locked == FolderLock::Stopped)
        return sendError(m_texts.lockStopped.arg(folder.path()));
    if (locked == FolderLock::Failed)
        return sendLocalError(m_texts.folderError, error);
    // The callback runs in the job's thread with the lock held, so other runs wait for as long as
    // it takes.
    if (m_settings.onFolderLocked)
        m_settings.onFolderLocked();
    for (const OutputFolder::Leftover& left : folder.removeLeftovers())
        sendNotice(m_texts.leftover.arg(left.path).arg(left.pid));
    if (m_request.outputFormat == 1)
        return writeMiniSeed(reader);
    // The check needs the lock, or another run could put its table in place between the check and
    // the writing. writeMiniSeed makes its own check, as its paths are known only after its
    // streams are added.
    if (!outputWrittenMeanwhile({m_request.outputFile}))
        convertLocked(reader, ignoreCase, folder);
}

bool RetrievalJob::outputWrittenMeanwhile(const QStringList& paths) {
    if (m_request.replaceOutput)
        return false;
    for (const QString& path : paths) {
        if (QFileInfo::exists(path)) {
            m_localFailure = true;
            sendError(m_texts.writtenMeanwhile.arg(path));
            return true;
        }
    }
    return false;
}

void RetrievalJob::convertLocked(SampleRunReader& reader, bool ignoreCase,
                                 const OutputFolder& folder) {
    TableReplacement table(folder, m_request.outputFile);
    QString error;
    if (!table.prepare(m_writers, &error))
        return sendLocalError(m_texts.wfdiscWrite, error);
    SegmentWriter segments(m_writers, table.stagedTable(), outputOrder(), ignoreCase);
    QString readError;
    QString writeError; // the message of a row or samples that could not be written
    // next() returns null both at the end and on a failed read; readError tells the two apart.
    while (const SampleRun* run = reader.next(&readError)) {
        const SegmentWriter::Result r = segments.add(*run);
        if (r == SegmentWriter::BadTime) {
            // One packet whose times cannot be stored is a gap, never the end of the others.
            ++m_skippedPackets;
            // sendMessage leaves the ending alone, so a run with 3 such packets and good rows can
            // still end as Done, with the warning text counting 3.
            sendMessage(badTimeText(*run), 0, 2);
        } else if (r == SegmentWriter::RowError || r == SegmentWriter::DataError) {
            writeError = r == SegmentWriter::RowError ? m_texts.wfdiscWrite : m_texts.dataWrite;
            break;
        }
    }
    int rows = 0;
    // finish is called even after a failed add, but its result then counts for nothing: the first
    // write error keeps its message.
    const SegmentWriter::Result finished = segments.finish(&rows);
    if (writeError.isEmpty() && finished == SegmentWriter::DataError)
        writeError = m_texts.dataWrite;
    else if (writeError.isEmpty() && finished != SegmentWriter::Ok)
        writeError = m_texts.wfdiscWrite;
    // A table is put in place whole or not at all: nothing of a run that could not write
    // everything (or converted nothing) is kept, and an old table stays as it was.
    if (!writeError.isEmpty() || rows == 0 || !table.commit(m_writers, &error)) {
        table.discard(m_writers);
        // Before the failure, which stays the last word (the dialog shows the last message).
        if (table.replacing())
            sendNotice(m_texts.oldKept.arg(m_request.outputFile));
        // commit is tried only with rows and no write error, so rows > 0 in the second branch
        // means that commit itself failed and error holds its reason. With no rows, a read error
        // outranks "no data".
        if (!writeError.isEmpty())
            sendLocalError(writeError, writeFailure());
        else if (rows > 0)
            sendLocalError(m_texts.wfdiscWrite, error);
        else if (!readError.isEmpty())
            sendError(readError);
        else
            sendError(m_texts.noData, m_ending == Ending::Failed ? Ending::Failed : Ending::NoData);
        return;
    }
    // What was read before the temporary file failed is kept; the failure is still the last
    // word.
    if (!readError.isEmpty())
        return sendError(readError);
    sendDone();
}
