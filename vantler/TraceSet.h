#ifndef PARVANE_VANTLER_TRACESET_H
#define PARVANE_VANTLER_TRACESET_H

#include "vantler/MinMaxPyramid.h"
#include "vantler/ViewRange.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// A continuous run of samples of one channel: one wfdisc row, or the part of it that its data
// file holds.
struct Segment {
    double time = 0.0;     // epoch seconds of the first sample
    double samprate = 1.0; // samples per second
    // wfdisc: the row's nanometres per count at period calper (seconds); 0 and -1 for none,
    // as for every miniSEED record.
    double calib = 0.0;
    double calper = -1.0;
    MinMaxPyramid samples;

    double endTime() const { return time + double(samples.size() - 1) / samprate; }
};

// All rows of one station and channel (or records of one miniSEED stream), in time order.
struct Trace {
    QString net; // miniSEED: the network code; empty for a wfdisc table
    QString sta;
    QString chan; // wfdisc: the chan column (channel and location code); miniSEED: the channel
    QString loc;  // miniSEED: the location code (empty for none)
    double samprate = 0.0; // of the first row read
    std::vector<Segment> segments;
    QString processing; // what was done to the samples, for the label; empty when nothing
    // The samples are calib x counts of their segments; units names that unit, or says why
    // the samples stay in counts, for the label (empty for counts as read).
    bool nanometres = false;
    QString units;

    // wfdisc: "STA.CHN" or "STA.CHN.LOC" (the location code split off the chan column);
    // miniSEED: "NET.STA.LOC.CHN", as its files are named.
    QString name() const;
    bool hasSamples() const;
};

// What the viewer shows of one wfdisc table: its traces in the order their first rows stand in
// the table, and a message for each row (or the table itself) that could not be read whole.
struct TraceSet {
    QString path;
    bool tableRead = false;
    std::vector<Trace> traces;
    QStringList messages;

    // The span from the earliest to the latest sample; false when no trace holds a sample.
    bool timeSpan(double* begin, double* end) const;
    bool hasSamples() const;
    // The view of everything: the time span with a little room (a second when empty).
    ViewRange wholeRange() const;
};

// A quarter of the physical memory: what the samples of a table may take by default.
int64_t defaultSampleBudget();

// How a table is read.
struct LoadOptions {
    // Bytes the samples and their summaries may take in all; beyond it rows are drawn from
    // coarser summaries, with a message saying so.
    int64_t sampleBudget = defaultSampleBudget();
    // Raised by another thread: reading ends at the next block and the set is left partial.
    const std::atomic<bool>* stop = nullptr;
};

// Reads the table at path and the samples of each row from its data file (dir relative to the
// table's folder unless absolute). Only regular files are read, and the memory taken is bounded
// whatever they hold: every readable sample is summarised, and kept within the budget. A short
// data file gives the samples it holds, with a message naming the row; a data file outside the
// table's folder is read and named in a message. Control characters in the messages are
// escaped. Never writes anything, never throws.
std::shared_ptr<TraceSet> loadTraceSet(const QString& path, const LoadOptions& options = {});

#endif
