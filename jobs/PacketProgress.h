#ifndef PARVANE_JOBS_PACKETPROGRESS_H
#define PARVANE_JOBS_PACKETPROGRESS_H

#include <QString>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

// The bookkeeping behind a retrieval job's progress, cheap enough for every packet: the names
// of a stream are built on its first packet only, and a progress message is let through when
// the part of the window covered changes or when intervalMs have passed since the last one went
// out; the latest message held back is kept until it is taken, so that the last word of a
// transfer is always shown.
class PacketProgress {
public:
    // How often progress goes out while the percent stays the same.
    static constexpr int64_t kDefaultIntervalMs = 100;
    // The most streams whose names are kept; beyond that the names are built afresh.
    static constexpr size_t kMostStreams = 4096;

    // The names of one stream as progress shows them.
    struct Names {
        QString label;  // "<sta>:<chan>", control characters escaped
        QString stream; // streamName of sta, the first three characters of chan, and loc
    };

    // A progress message held back: the stream's label, the time of the packet's last sample
    // and the percent of the window covered.
    struct Held {
        QString label;
        double lastSampleTime = 0;
        int percent = 0;
    };

    explicit PacketProgress(int64_t intervalMs = kDefaultIntervalMs) : m_intervalMs(intervalMs) {}

    // The names of the stream with these codes (as the server sent them); the reference holds
    // until the next call.
    const Names& names(const char* sta, const char* chan, const char* loc);

    // Whether the message of a packet covering percent of the window goes out at nowMs
    // (a monotonic clock); true counts it as sent and forgets anything held back, false holds it
    // back in its place.
    bool letThrough(const QString& label, double lastSampleTime, int percent, int64_t nowMs);

    // The latest message held back since the last one went out, if any; taking it clears it.
    std::optional<Held> takeHeld();

private:
    int64_t m_intervalMs;
    std::map<std::string, Names> m_names;
    bool m_sentAny = false;
    int m_sentPercent = 0;
    int64_t m_sentAtMs = 0;
    std::optional<Held> m_held;
};

#endif
