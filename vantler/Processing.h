#ifndef PARVANE_VANTLER_PROCESSING_H
#define PARVANE_VANTLER_PROCESSING_H

#include "vantler/Butterworth.h"
#include "vantler/SampleUnits.h"
#include "vantler/TraceSet.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// What is done to the samples of one trace before it is drawn, in this order: the mean
// removed, the linear trend removed, the filter applied. Each continuous segment is processed
// on its own, so nothing reaches across a gap.
// Then the values are shown in units: nanometres where every segment of the trace has a
// calibration.
struct ProcessingSpec {
    bool demean = false;
    bool detrend = false;
    FilterSpec filter;
    Units units = Units::Counts;

    bool isNone() const {
        return !demean && !detrend && filter.kind == FilterSpec::None && units == Units::Counts;
    }
    bool operator==(const ProcessingSpec& o) const {
        return demean == o.demean && detrend == o.detrend && filter == o.filter && units == o.units;
    }
};

// The steps a trace's label names, in the words of the language installed:
// e.g. "demean, BP 1-5 Hz x4, zero-phase from the first value"; empty for none.
QString processingLabel(const ProcessingSpec& spec);

// Removes the mean of x.
void removeMean(double* x, long n);
// Removes the least-squares straight line through x (against the sample index).
void removeTrend(double* x, long n);

// Processes one segment's samples in place (rate samples per second); the filter's corners
// must be in range for rate.
void processSamples(const ProcessingSpec& spec, double rate, double* x, long n);

// What processTraceSet makes of source before its samples: the trace without segments, with
// its label texts and whether it is in nanometres; *spec loses its filter where a corner is
// out of range for a segment's rate, and messages say so and why a trace stays in counts.
Trace planProcessing(const Trace& source, ProcessingSpec* spec, QStringList* messages);

// The samples of segment processed as spec (from planProcessing) says, to double precision,
// in nanometres with nanometres.
std::vector<double> processedSamples(const Segment& segment, const ProcessingSpec& spec,
                                     bool nanometres);

// How far a processing run has come, read by the window while the worker writes it.
struct ProcessingProgress {
    std::atomic<int64_t> done{0}; // samples processed
    int64_t total = 0;            // samples to process, set before the run starts
};

// The machine's cores: how many threads processTraceSet takes unless told.
int processingThreads();

// A copy of source with trace t processed by specs[t] (no processing where specs is shorter).
// A trace whose sample rate puts a filter corner at or above its Nyquist frequency (or at or
// below zero) keeps its samples unfiltered, with a message naming the trace and the corner;
// its mean and trend are still removed where asked. A trace asked for in nanometres with a
// segment of no calibration (calib 0) stays in counts, with a message. Each processed trace's
// label texts (Trace::processing, Trace::units) name what was done. progress (optional) counts
// the samples done. The traces are processed on up to threads threads at once (the caller's
// among them), each trace by one, so the result is the same for any number; the messages come
// in the order of the traces. A failure to allocate is thrown once all have stopped.
std::shared_ptr<TraceSet> processTraceSet(const TraceSet& source,
                                          const std::vector<ProcessingSpec>& specs,
                                          ProcessingProgress* progress = nullptr,
                                          int threads = processingThreads());

// The number of samples processTraceSet works through for specs.
int64_t samplesToProcess(const TraceSet& source, const std::vector<ProcessingSpec>& specs);

#endif
