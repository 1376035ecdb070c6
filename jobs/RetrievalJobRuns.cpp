// The conversion of a retrieval job's runs through a RunConsumer (miniSEED) instead of the
// wfdisc writers.
#include "jobs/MiniSeedFileOutput.h"
#include "jobs/RetrievalJob.h"
#include "jobs/RunConsumer.h"
#include "jobs/SampleRun.h"

void RetrievalJob::writeMiniSeed(SampleRunReader& reader) {
    m_miniSeed = std::make_unique<MiniSeedFileOutput>(
        dataFolder(), m_request.server.network.toLatin1(), MiniSeedFormat());
    m_miniSeedRefusals = m_miniSeed->addSelected(m_catalogue);
    for (const QString& refusal : m_miniSeedRefusals)
        sendWarning(refusal);
    if (outputWrittenMeanwhile(m_miniSeed->paths())) {
        m_miniSeed.reset();
        return;
    }
    consumeRuns(reader, *m_miniSeed);
}

void RetrievalJob::consumeRuns(SampleRunReader& reader, RunConsumer& consumer) {
    QString error;
    bool written = true;
    while (const SampleRun* run = reader.next(&error)) {
        if (run->nsamp > 0 && run->interval > 0 && !run->plausibleTimes()) {
            // As for the wfdisc output: a packet whose times cannot be stored is a gap.
            ++m_skippedPackets;
            sendMessage(badTimeText(*run), 0, 2);
            continue;
        }
        if (!consumer.take(*run)) {
            written = false;
            break;
        }
    }
    // What was stored before a failure stays; the failure is still the last word.
    written = consumer.finish() && written;
    if (!error.isEmpty())
        return sendError(error);
    if (!written) {
        // The consumer writes local files (miniSEED): one that cannot be written.
        setLocalFailure();
        setErrorDetail(consumer.error());
        return sendError(consumer.error());
    }
    if (consumer.samplesWritten() > 0)
        sendDone();
    else
        sendError(m_texts.noData, ending() == Ending::Failed ? Ending::Failed : Ending::NoData);
}
