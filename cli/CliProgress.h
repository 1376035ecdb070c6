// The progress of a fetch as parvane-cli shows it: one line updated in place on a terminal, or
// with --verbose one line per packet on standard output.
#pragma once

#include "cli/CliSelectors.h"

#include <QSet>
#include <QString>

#include <atomic>
#include <cstdint>
#include <vector>

class CliFetchProgress {
public:
    // streams: those asked for; packets of other streams (an XFER server sends every location
    // of a channel code) are not counted.
    explicit CliFetchProgress(const std::vector<CliChannel>& streams);

    // A packet has arrived (the job's packetArrived, on the job's thread).
    void packet(const QString& stream, double lastSampleTime, int samples, int percent);
    // The part of the window reached, 0 to 100.
    int percent() const { return m_percent.load(); }
    // Removes the progress line.
    void finish();

private:
    QSet<QString> m_streams; // upper case
    std::atomic<int> m_percent{0};
    int64_t m_samples = 0;   // of the streams asked for, so far
    int64_t m_shownAtMs = 0; // when the progress line was last drawn
};
