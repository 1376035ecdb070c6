// What parvane-cli serve makes of a live session's samples: 512-byte Steim-2 records, one
// MiniSeedStream per stream, appended to the SeedLink ring as each is finished. The session
// calls it on its thread; the command's thread flushes it and takes its messages, under the
// feed's lock.
#pragma once

#include "live/LiveFeed.h"
#include "output/MiniSeedStream.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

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
    };
    void fail(const QString& error);

    SlRing* m_ring;
    QByteArray m_network;
    QString m_server;
    mutable std::mutex m_mutex;
    std::map<LiveStream, Stream> m_streams;
    QString m_error;
    QStringList m_lines;
    LiveState m_state = LiveState::Connecting;
};
