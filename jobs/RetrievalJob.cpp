#include "jobs/RetrievalJob.h"

#include "catalogue/CNRTSCHANINFO.h"
#include "catalogue/CNRTSSTAINFO.h"
#include "catalogue/PrintableCode.h"
#include "jobs/SampleRun.h"
#include "jobs/SegmentWriter.h"
#include "jobs/WfdiscWriters.h"
#include "output/CWfdisc.h"
#include "output/DataFileName.h"
#include "util/util.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <cmath>

int windowPercent(double t, double beg, double end) {
    const double span = end - beg;
    if (!(span > 0) || !std::isfinite(t))
        return 0;
    const double percent = std::clamp((t - beg) / span * 100.0, -1.0, 101.0);
    return static_cast<int>(percent);
}

RetrievalJob::RetrievalJob(const CNRTSINFO& catalogue, const RetrievalRequest& request,
                           std::atomic<int>* stopRequested, QObject* parent)
    : QThread(parent), m_catalogue(catalogue), m_request(request), m_stop(stopRequested),
      m_texts(JobTexts::forLanguage(request.lang)) {}

RetrievalJob::~RetrievalJob() {
    deleteWriters();
}

QList<CWfdisc*> RetrievalJob::takeWriters() {
    QList<CWfdisc*> writers;
    writers.swap(m_writers);
    return writers;
}

void RetrievalJob::deleteWriters() {
    qDeleteAll(m_writers);
    m_writers.clear();
}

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

void RetrievalJob::sendProgress(const char* sta, const char* chan, const char* loc,
                                double lastSampleTime, int samples) {
    const PacketProgress::Names& names = m_progress.names(sta, chan, loc);
    const int percent = windowPercent(lastSampleTime, m_request.timeBeg, m_request.timeEnd);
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

void RetrievalJob::flushProgress() {
    if (const std::optional<PacketProgress::Held> held = m_progress.takeHeld())
        sendProgressText(held->label, held->lastSampleTime, held->percent);
}

void RetrievalJob::sendMessage(const QString& text, int percent, int type) {
    flushProgress();
    emit Thread_signal(text, percent, type);
}

void RetrievalJob::sendDone() {
    if (m_ending != Ending::Failed)
        m_ending = Ending::Done;
    sendMessage(m_texts.done, 100, 1);
}

void RetrievalJob::sendError(const QString& text, Ending ending) {
    m_ending = ending;
    sendMessage(text, 0, 2);
}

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

void RetrievalJob::convert(SampleRunReader& reader, bool ignoreCase) {
    if (m_consumer != nullptr)
        return consumeRuns(reader);
    // Rows appended to an old table would mix two retrievals.
    if (QFile::exists(m_request.outputFile) && !QFile::remove(m_request.outputFile))
        return sendError(m_texts.wfdiscRemove.arg(m_request.outputFile));
    SegmentWriter segments(m_writers, m_request.outputFile, outputOrder(), ignoreCase);
    QString error;
    while (const SampleRun* run = reader.next(&error)) {
        const SegmentWriter::Result r = segments.add(*run);
        if (r == SegmentWriter::BadTime) {
            // One packet whose times cannot be stored is a gap, never the end of the others.
            sendMessage(badTimeText(*run), 0, 2);
        } else if (r == SegmentWriter::RowError || r == SegmentWriter::DataError) {
            error = r == SegmentWriter::RowError ? m_texts.wfdiscWrite : m_texts.dataWrite;
            break;
        }
    }
    int rows = 0;
    const SegmentWriter::Result finished = segments.finish(&rows);
    // What was stored before a failure keeps its rows; the failure is still the last word.
    if (!error.isEmpty())
        return sendError(error);
    if (finished == SegmentWriter::DataError)
        return sendError(m_texts.dataWrite);
    if (finished != SegmentWriter::Ok)
        return sendError(m_texts.wfdiscWrite);
    if (rows > 0)
        sendDone();
    else
        sendError(m_texts.noData, m_ending == Ending::Failed ? Ending::Failed : Ending::NoData);
}
