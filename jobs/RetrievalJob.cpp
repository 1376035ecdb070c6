#include "jobs/RetrievalJob.h"

#include "catalogue/CNRTSCHANINFO.h"
#include "catalogue/CNRTSSTAINFO.h"
#include "catalogue/PrintableCode.h"
#include "jobs/SampleRun.h"
#include "jobs/SegmentWriter.h"
#include "jobs/WfdiscWriters.h"
#include "output/CWfdisc.h"
#include "util/util.h"

#include <QFile>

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
    for (const CNRTSSTAINFO* station : m_catalogue.stations) {
        for (const CNRTSCHANINFO* channel : station->channels) {
            if (!channel->selected)
                continue;
            CWfdisc* writer = makeWfdiscWriter(dataFolder(), station->name, channel->name,
                                               channel->lcode, channel->sps);
            m_writers.append(writer);
            visit(*station, *channel, *writer);
        }
    }
}

void RetrievalJob::sendProgress(const char* sta, const char* chan, double lastSampleTime,
                                const QString& stream, int samples) {
    char when[UTIL_ATTODT_BUFLEN];
    utilAttodt(lastSampleTime, 0, when);
    const QString text =
        QStringLiteral("%1:%2 %3")
            .arg(printableText(QString::fromLatin1(sta)), printableText(QString::fromLatin1(chan)),
                 QString::fromLatin1(when));
    const int percent = windowPercent(lastSampleTime, m_request.timeBeg, m_request.timeEnd);
    emit Thread_signal(text, percent, 1);
    emit packetArrived(stream, lastSampleTime, samples, percent);
}

void RetrievalJob::sendDone() {
    if (m_ending != Ending::Failed)
        m_ending = Ending::Done;
    emit Thread_signal(m_texts.done, 100, 1);
}

void RetrievalJob::sendError(const QString& text, Ending ending) {
    m_ending = ending;
    emit Thread_signal(text, 0, 2);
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
    // Rows appended to an old table would mix two retrievals.
    if (QFile::exists(m_request.outputFile) && !QFile::remove(m_request.outputFile))
        return sendError(m_texts.wfdiscRemove.arg(m_request.outputFile));
    SegmentWriter segments(m_writers, m_request.outputFile, outputOrder(), ignoreCase);
    QString error;
    while (const SampleRun* run = reader.next(&error)) {
        const SegmentWriter::Result r = segments.add(*run);
        if (r == SegmentWriter::BadTime) {
            // One packet whose times cannot be stored is a gap, never the end of the others.
            emit Thread_signal(badTimeText(*run), 0, 2);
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
