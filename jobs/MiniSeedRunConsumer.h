#ifndef PARVANE_JOBS_MINISEEDRUNCONSUMER_H
#define PARVANE_JOBS_MINISEEDRUNCONSUMER_H

#include "jobs/RunConsumer.h"
#include "output/MiniSeedCodes.h"
#include "output/MiniSeedStream.h"

#include <QString>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

// One stream a MiniSeedRunConsumer writes, and where.
struct MiniSeedTarget {
    MiniSeedCodes codes;          // station, channel and location as the server names the stream
    MiniSeedSink* sink = nullptr; // outlives the consumer
    // Samples outside [from, to] are left out; from and to are sample times of the stream (as an
    // archive sync plans them), the slack of half an interval only takes in the rounding of a
    // run's times.
    double from = -std::numeric_limits<double>::infinity();
    double to = std::numeric_limits<double>::infinity();
    // Data already stored before `from`: its last sample (time and value) when the stream
    // continues a stored segment (MiniSeedStream::continueAfter), or only that the source's
    // next sample after lastTime is expected one interval later (MiniSeedStream::expectNext: a
    // first run that begins later starts a time series).
    enum class Before { Nothing, Data, Segment } before = Before::Nothing;
    double lastTime = 0;
    int32_t lastValue = 0;
    double interval = 0; // of the stored data
};

// What was written of one target.
struct MiniSeedWritten {
    int64_t samples = 0;
    double first = NAN; // first and last sample time written
    double last = NAN;
    int gaps = 0; // breaks between runs within what was written (the source had nothing there)
};

// Writes a retrieval job's runs as miniSEED, one MiniSeedStream per target: the runs of each
// target (station ignoring letter case, channel and location codes) in the order they come,
// every sample at most once (samples at or before the last one written are left out, as are
// those outside the target's span), integer samples only. Runs of streams that are no target
// are passed over.
class MiniSeedRunConsumer : public RunConsumer {
public:
    explicit MiniSeedRunConsumer(const MiniSeedFormat& format) : m_format(format) {}

    void addTarget(const MiniSeedTarget& target);

    bool take(const SampleRun& run) override;
    bool finish() override;
    QString error() const override { return m_error; }
    int64_t samplesWritten() const override;

    // What was written of the target added as index-th (0 first).
    const MiniSeedWritten& written(size_t index) const { return m_targets[index]->written; }

private:
    struct Target {
        MiniSeedTarget target;
        std::unique_ptr<MiniSeedStream> stream;
        MiniSeedWritten written;
    };
    Target* find(const SampleRun& run);
    bool write(Target& t, const SampleRun& run, const std::vector<int32_t>& samples);

    MiniSeedFormat m_format;
    std::vector<std::unique_ptr<Target>> m_targets;
    std::vector<int32_t> m_samples;
    QString m_error;
};

#endif
