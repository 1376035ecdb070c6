#ifndef PARVANE_JOBS_RUNCONSUMER_H
#define PARVANE_JOBS_RUNCONSUMER_H

#include <QString>

#include <cstdint>

class SampleRun;

// What takes a retrieval job's runs instead of the wfdisc writers (RetrievalJob::
// setRunConsumer): a miniSEED writer. Called on the job's thread only.
class RunConsumer {
public:
    virtual ~RunConsumer() = default;
    // Takes one run; false when writing failed (error() says why): the conversion ends.
    virtual bool take(const SampleRun& run) = 0;
    // After the last run: writes what is held. False when that failed.
    virtual bool finish() = 0;
    virtual QString error() const = 0;
    // Samples written so far.
    virtual int64_t samplesWritten() const = 0;
};

#endif
