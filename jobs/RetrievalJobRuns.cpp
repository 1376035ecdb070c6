// The conversion of a retrieval job's runs through a RunConsumer (miniSEED) instead of the
// wfdisc writers.
#include "jobs/RetrievalJob.h"
#include "jobs/RunConsumer.h"
#include "jobs/SampleRun.h"

void RetrievalJob::consumeRuns(SampleRunReader& reader) {
    QString error;
    bool written = true;
    while (const SampleRun* run = reader.next(&error)) {
        if (!m_consumer->take(*run)) {
            written = false;
            break;
        }
    }
    // What was stored before a failure stays; the failure is still the last word.
    written = m_consumer->finish() && written;
    if (!error.isEmpty())
        return sendError(error);
    if (!written) {
        setErrorDetail(m_consumer->error());
        return sendError(m_consumer->error());
    }
    if (m_consumer->samplesWritten() > 0)
        sendDone();
    else
        sendError(m_texts.noData, ending() == Ending::Failed ? Ending::Failed : Ending::NoData);
}
