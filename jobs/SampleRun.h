#ifndef PARVANE_JOBS_SAMPLERUN_H
#define PARVANE_JOBS_SAMPLERUN_H

#include "util/util.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

class CWfdisc;

// One packet or record read back from a job's temporary file, as the conversion into segments
// sees it: whose samples they are, where they lie in time, and how to append part of them to a
// writer. Implemented for ISI packets (IsiSampleRun) and XFER records (XferSampleRun).
class SampleRun {
public:
    virtual ~SampleRun() = default;

    QByteArray sta;      // station code
    QByteArray chan;     // channel code followed by the location code (two blanks for none)
    double tofs = 0;     // time of the first sample
    double interval = 0; // seconds between samples, as the data has it (> 0)
    int32_t nsamp = 0;   // samples in the run
    int sampleSize = 4;  // bytes per sample in the data file (2 or 4)

    // Sets the row fields that the source brings for a new segment, beyond time and rate.
    virtual void describeSegment(CWfdisc& writer) const = 0;
    // Appends samples [first, first + count) to the writer's data file with datatype; the
    // writer's result (bytes written, or -1).
    virtual int append(CWfdisc& writer, int32_t first, int32_t count,
                       const QByteArray& datatype) const = 0;
    // The nsamp samples as 32-bit integers (for writers other than wfdisc); false when the
    // source cannot give them.
    virtual bool integers(std::vector<int32_t>* out) const {
        out->clear();
        return false;
    }

    // True when the times of its first and last sample are valid data times (a run of at
    // least one sample with a positive interval).
    bool plausibleTimes() const {
        return utilPlausibleDataTime(tofs) &&
               utilPlausibleDataTime(tofs + double(nsamp - 1) * interval);
    }
};

// Source of the runs of a temporary file. next() returns the next run (owned by the reader,
// valid until the next call), or null at the end; a non-empty *error then ends the conversion
// with that message.
class SampleRunReader {
public:
    virtual ~SampleRunReader() = default;
    virtual const SampleRun* next(QString* error) = 0;
};

#endif
