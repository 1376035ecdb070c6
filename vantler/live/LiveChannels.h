#ifndef PARVANE_VANTLER_LIVE_LIVECHANNELS_H
#define PARVANE_VANTLER_LIVE_LIVECHANNELS_H

#include "live/LiveFeed.h"
#include "vantler/TraceSet.h"
#include "vantler/live/LiveQueue.h"
#include "vantler/live/LiveRing.h"

#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

// "STA.CHA" or "STA.CHA.LOC".
QString liveStreamName(const LiveStream& stream);

// The packets of a stream the session refused: how many, and why the last one was.
struct LiveRefusals {
    int64_t count = 0;
    std::string reason;
};

// One live stream as the window holds it.
struct LiveChannel {
    LiveStream stream;
    double interval = 0; // of its first packet: what the length of its ring is reckoned by
    std::unique_ptr<LiveRing> ring;

    // "STA.CHA" or "STA.CHA.LOC".
    QString name() const;
    // Samples per second of the newest run (0 before the first sample).
    double rate() const;
};

// The streams a live window shows, in order of station, location and channel (as vantler's
// file view orders its traces), each keeping the newest keptSeconds() of samples at its rate
// (at most kMaxRingSamples), and the session's state. Each stream keeps `keepSeconds` while the
// rings of all fit `budget` bytes once full; past that, every ring keeps the same shorter span,
// the longest that fits, and the rings already there are shortened when a stream arrives. Lives
// on the window's thread.
class LiveChannels {
public:
    static constexpr int64_t kMaxRingSamples = int64_t(1) << 25;
    static constexpr size_t kMaxChannels = 256;

    explicit LiveChannels(double keepSeconds = 86400.0, int64_t budget = defaultSampleBudget())
        : m_keep(keepSeconds), m_kept(keepSeconds), m_budget(budget) {}

    // Applies what a session reported; true when a sample, a gap or the state changed.
    bool apply(const std::vector<LiveEvent>& events);

    const std::vector<LiveChannel>& channels() const { return m_channels; }
    // The newest sample time of any stream; false when none has a sample yet.
    bool newest(double* time) const;
    // The session's last state and message (Connecting before the first report).
    LiveState state() const { return m_state; }
    const std::string& message() const { return m_message; }
    // Streams left out because kMaxChannels were held, and packets refused as malformed.
    int64_t refused() const { return m_refused; }
    // Per stream, the packets the session refused (of kMaxChannels streams at most).
    const std::map<LiveStream, LiveRefusals>& sessionRefusals() const { return m_refusals; }
    // Bytes the rings hold in all.
    int64_t bytes() const;
    // Bytes the rings of all streams may take together, and the span each ring keeps now
    // (keepSeconds unless the budget is too small for it).
    int64_t budget() const { return m_budget; }
    double keptSeconds() const { return m_kept; }
    // Samples of channel i from `from` to `to` as a one-trace set for vantler's file view.
    std::shared_ptr<TraceSet> stretch(size_t i, double from, double to) const;

private:
    // The channel of stream, made on its first packet; null beyond kMaxChannels.
    LiveChannel* channelFor(const LiveStream& stream, double interval);
    bool addPacket(const LivePacket& packet);
    // The span within the budget with a stream of `interval` more; the rings there are
    // shortened to it.
    void shareBudget(double interval);
    void addRefusals(const LiveEvent& e);

    double m_keep;
    double m_kept;
    int64_t m_budget;
    std::vector<LiveChannel> m_channels;
    LiveState m_state = LiveState::Connecting;
    std::string m_message;
    int64_t m_refused = 0;
    std::map<LiveStream, LiveRefusals> m_refusals;
    std::vector<float> m_scratch;
};

#endif
