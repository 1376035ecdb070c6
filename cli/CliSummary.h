// The per-channel account of a fetch, read back from the wfdisc table it wrote.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// What the table holds for one stream.
struct CliStreamSummary {
    QString stream;        // "STA.CHN.LOC", "--" for no location code
    int rows = 0;          // segments
    int64_t samples = 0;   // in all rows
    double first = 0;      // time of the first sample
    double last = 0;       // time of the last sample
    int gaps = 0;          // breaks between consecutive rows
    double gapSeconds = 0; // the time the gaps leave without samples
};

// Reads the rows of the wfdisc table at path (none when it does not exist) and sums them up per
// stream, in the order the streams first appear. Lines that are not rows are passed over.
std::vector<CliStreamSummary> summariseWfdisc(const QString& path);

// One line for a stream: "STREAM: R rows, N samples, FIRST to LAST, G gaps (S s)".
QString describeSummary(const CliStreamSummary& summary);

// The last line of a fetch that converted the whole request: "done: AMOUNT written to PATH", or
// "done with warnings: AMOUNT written to PATH; N packet(s) skipped for a bad time" when the
// samples of skippedPackets packets are gaps.
QString describeDone(const QString& amount, const QString& path, int skippedPackets);

// The time of the latest sample of the streams written; 0 when they hold none.
double latestSample(const std::vector<CliStreamSummary>& written);

// The last line of a fetch stopped by a signal (signalName, as "SIGINT"): "stopped by SIGINT at
// LAST: N% of the window written; what had arrived was converted: AMOUNT", LAST the latest sample
// written (latestSample) and N the percent of the window it reached, or "stopped by SIGINT:
// nothing of the window was written" when last is 0.
QString describeStop(const QString& signalName, double last, int percent, const QString& amount);
