// What parvane-cli follow writes: the samples a live session hands over, into the miniSEED day
// files of an SDS archive, one MiniSeedStream per stream. The session calls it on its thread;
// the command's thread flushes it and reads its latency, under the sink's lock.
//
// A record says that a time series starts with it only where the archive's holdings end (the
// resume point) or where the session reported a gap: a hole between packets of a running answer
// (a packet refused, one that comes late, samples a sync may still fetch) is no such start.
#pragma once

#include "jobs/ArchiveIndexFeed.h"
#include "live/LiveFeed.h"
#include "output/MiniSeedStream.h"
#include "output/SdsStreamWriter.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

// How a followed stream continues the archive: the last sample it holds, and its value when the
// records may continue that segment.
struct FollowResume {
    double lastTime = 0;
    double interval = 0;
    bool hasValue = false;
    int32_t lastValue = 0;
};

class FollowArchive : public LiveSink {
public:
    // The archive's lock must be held while this lives. The records written are told to feed
    // (which outlives this; used under the sink's lock), committed at each flush; without one
    // (tests of the writing alone) no index is told. seam (tests) may be null.
    FollowArchive(QString root, QByteArray network, MiniSeedFormat format,
                  ArchiveIndexFeed* feed = nullptr, SdsStopSeam* seam = nullptr);
    ~FollowArchive() override;

    // A stream to write, before the session starts; refusedDays as the archive's holdings say.
    void addStream(const LiveStream& stream, std::set<int64_t> refusedDays,
                   const FollowResume* resume);

    void packet(const LivePacket& packet) override;
    void gap(const LiveStream& stream, double from, double to) override;
    void refused(const LiveStream& stream, double first, double last,
                 const std::string& reason) override;
    void state(LiveState state, const std::string& message) override;

    // Finishes the record of every stream (short), so that the day files hold everything
    // received, and tells the index of the records written. False when a stream cannot be
    // written or the index fails (error() says why).
    bool flush();
    // The first write error, empty while all is well.
    QString error() const;
    // The state last reported and its message.
    LiveState lastState(std::string* message) const;
    // Per stream "NET.STA.LOC.CHA" and the seconds between its newest sample and now
    // (NaN: nothing yet; negative when the server's clock runs ahead); the samples written in
    // all.
    std::map<QString, double> latencies(double now) const;
    int64_t samplesWritten() const;
    // The gaps reported, as lines for the operator, taken once.
    QStringList takeGapLines();
    // The packets refused, a line per stream and reason for the operator: how many, why, and
    // the span the last one claimed.
    QStringList refusalLines() const;

private:
    struct Refused {
        int64_t count = 0;
        double first = 0; // the span the last one claimed
        double last = 0;
    };
    struct Stream {
        std::unique_ptr<SdsStreamWriter> writer;
        std::unique_ptr<MiniSeedStream> stream;
        QString name;
        double newest = -1;
        int64_t samples = 0;
        bool gapInSource = true; // the samples missing before the next packet are the source's
        std::map<std::string, Refused> refused; // by reason
    };
    Stream* find(const LiveStream& stream);
    void fail(const QString& error);

    QString m_root;
    QByteArray m_network;
    MiniSeedFormat m_format;
    ArchiveIndexFeed* m_feed;
    SdsStopSeam* m_seam;
    mutable std::mutex m_mutex;
    std::map<LiveStream, Stream> m_streams;
    QString m_error;
    LiveState m_state = LiveState::Connecting;
    std::string m_message;
    QStringList m_gaps;
};
