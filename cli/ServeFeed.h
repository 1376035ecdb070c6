// What parvane-cli serve makes of a live session's samples: 512-byte Steim-2 records, one
// MiniSeedStream per stream, appended to the SeedLink ring as each is finished, or finished
// short once its first sample has waited long enough (flushWaiting). The session calls it on its
// thread; the command's thread flushes it and takes its messages, under the feed's lock.
#pragma once

#include "live/LiveFeed.h"
#include "output/MiniSeedStream.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <deque>
#include <map>
#include <memory>
#include <mutex>

struct SlRing;

class ServeFeed : public LiveSink {
public:
    // The ring outlives the feed. server names the NRTS server in messages.
    ServeFeed(SlRing* ring, QByteArray network, QString server);
    ~ServeFeed() override;

    // A stream to serve, before the session starts: false (with *problem) when its codes do not
    // fit a record. nextTime: the sample expected next after those the ring holds (seconds;
    // NaN when it holds none of the stream).
    bool addStream(const LiveStream& stream, double nextTime, QString* problem);

    void packet(const LivePacket& packet) override;
    void gap(const LiveStream& stream, double from, double to) override;
    void refused(const LiveStream& stream, double first, double last,
                 const std::string& reason) override;
    void state(LiveState state, const std::string& message) override;

    // Finishes the record of every stream (short) into the ring. False when one cannot be
    // stored (error() says why).
    bool flush();
    // Finishes short the records whose first sample was received (LivePacket::received) at
    // least seconds before now, on the same clock. False as flush.
    bool flushWaiting(double now, double seconds);
    // The first error, empty while all is well.
    QString error() const;
    // Lines for the operator (states, gaps, refused packets), taken once.
    QStringList takeLines();
    int64_t recordsStored() const;

private:
    class RingSink;
    struct Stream {
        std::unique_ptr<RingSink> sink;
        std::unique_ptr<MiniSeedStream> stream;
        QString name;
        int64_t added = 0; // samples handed to the stream
        // Of each packet whose samples the stream still holds: the samples added once it was
        // added, and when it was received. Its records hold the samples before the first.
        std::deque<std::pair<int64_t, double>> arrivals;
    };
    void fail(const QString& error);
    // Finishes the stream's records short.
    void finish(Stream* stream);
    // Forgets the packets whose samples the stream has stored.
    static void dropStored(Stream* stream);

    SlRing* m_ring;
    QByteArray m_network;
    QString m_server;
    mutable std::mutex m_mutex;
    std::map<LiveStream, Stream> m_streams;
    QString m_error;
    QStringList m_lines;
    LiveState m_state = LiveState::Connecting;
};
