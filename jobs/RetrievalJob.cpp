#include "jobs/RetrievalJob.h"

#include "app/AppConfig.h"
#include "jobs/SampleRun.h"
#include "jobs/SegmentWriter.h"
#include "jobs/WfdiscWriters.h"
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

RetrievalJob::RetrievalJob(const CNRTSINFO& catalogue, std::atomic<int>* stopRequested,
                           QObject* parent)
    : QThread(parent), m_catalogue(catalogue), m_stop(stopRequested),
      m_texts(JobTexts::forLanguage(lang)) {}

void RetrievalJob::sendProgress(const char* sta, const char* chan, double lastSampleTime) {
    char when[UTIL_ATTODT_BUFLEN];
    utilAttodt(lastSampleTime, 0, when);
    const QString text =
        QStringLiteral("%1:%2 %3")
            .arg(QString::fromLatin1(sta), QString::fromLatin1(chan), QString::fromLatin1(when));
    emit Thread_signal(text, windowPercent(lastSampleTime, timeBeg, timeEnd), 1);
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

uint32_t RetrievalJob::outputOrder() {
    return outputByteOrder != 0 ? ORDER_BIG_ENDIAN : ORDER_LITTLE_ENDIAN;
}

QString RetrievalJob::dataFolder() {
    return wfdDir.isEmpty() ? QStringLiteral(".") : wfdDir;
}

void RetrievalJob::convert(SampleRunReader& reader, bool ignoreCase) {
    QFile::remove(outputFile);
    SegmentWriter segments(wfdiscWriters, outputFile, outputOrder(), ignoreCase);
    QString error;
    while (const SampleRun* run = reader.next(&error)) {
        const SegmentWriter::Result r = segments.add(*run);
        if (r == SegmentWriter::RowError)
            return sendError(m_texts.wfdiscWrite);
        if (r == SegmentWriter::DataError)
            return sendError(m_texts.dataWrite);
    }
    if (!error.isEmpty())
        return sendError(error);
    int rows = 0;
    if (segments.finish(&rows) != SegmentWriter::Ok)
        return sendError(m_texts.wfdiscWrite);
    if (rows > 0)
        sendDone();
    else
        sendError(m_texts.noData, m_ending == Ending::Failed ? Ending::Failed : Ending::NoData);
}
