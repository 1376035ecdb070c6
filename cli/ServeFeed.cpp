/*
 * Cuts the samples of a live session into miniSEED records and appends them to a SeedLink ring. A
 * packet goes to its stream's MiniSeedStream, which stores each finished record through that
 * stream's RingSink. Beside it, a queue of arrival times tells how long the oldest unstored packet
 * has waited, so that flushWaiting can finish a record early. Callbacks, flushes and readers share
 * one mutex, and the first error stops all further storing. States, gaps and refusals become lines
 * of text for the command to take.
 */
#include "cli/ServeFeed.h"

#include "cli/CliSession.h"
#include "seedlink/seedlink.h"
#include "util/util.h"

#include <QCoreApplication>

#include <cerrno>
#include <cmath>
#include <cstring>

// Stores each record of a stream in the ring.
class ServeFeed::RingSink : public MiniSeedSink {
public:
    explicit RingSink(SlRing* ring) : m_ring(ring) {}
    // The record's own sequence field counts 1 to 999999; the ring numbers the packets.
    int sequenceFor(int64_t) override {
        // After 999999 the remainder is 0, so the number goes back to 1; the first call gives 1 as
        // well.
        m_sequence = m_sequence % 999999 + 1;
        return m_sequence;
    }
    bool store(const char* record, int length, int64_t) override {
        if (slRingAppend(m_ring, record, size_t(length), nullptr)) {
            ++m_stored;
            return true;
        }
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    QString storeError() const override { return m_error; }
    int64_t stored() const { return m_stored; }

private:
    SlRing* m_ring;
    int m_sequence = 0;
    int64_t m_stored = 0;
    QString m_error;
};

ServeFeed::ServeFeed(SlRing* ring, QByteArray network, QString server)
    : m_ring(ring), m_network(std::move(network)), m_server(std::move(server)) {}

ServeFeed::~ServeFeed() = default;

bool ServeFeed::addStream(const LiveStream& stream, double nextTime, QString* problem) {
    const MiniSeedCodes codes{m_network, QByteArray::fromStdString(stream.station),
                              QByteArray::fromStdString(stream.location),
                              QByteArray::fromStdString(stream.channel)};
    *problem = miniSeedCodeProblem(codes);
    // Checked before m_streams is touched: a stream turned down here gets no entry, so packet()
    // passes over it.
    if (!problem->isEmpty())
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    Stream& s = m_streams[stream];
    s.name = codes.text();
    // MiniSeedStream is given a plain pointer to the sink, so the sink is made first and, declared
    // first in Stream, destroyed last.
    s.sink = std::make_unique<RingSink>(m_ring);
    s.stream = std::make_unique<MiniSeedStream>(
        codes, MiniSeedFormat{SL_RECORD_LENGTH, MiniSeedEncoding::Steim2}, s.sink.get());
    if (std::isfinite(nextTime))
        s.stream->expectNext(nextTime);
    return true;
}

void ServeFeed::fail(const QString& error) {
    if (m_error.isEmpty())
        m_error = error;
}

void ServeFeed::packet(const LivePacket& packet) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_streams.find(packet.stream);
    if (it == m_streams.end() || !m_error.isEmpty())
        return;
    Stream& s = it->second;
    MiniSeedStream& stream = *s.stream;
    const bool ok = packet.ints.empty()
                        ? stream.addFloats(packet.start, packet.interval, packet.floats.data(),
                                           int64_t(packet.floats.size()))
                        : stream.addIntegers(packet.start, packet.interval, packet.ints.data(),
                                             int64_t(packet.ints.size()));
    if (!ok)
        fail(stream.error());
    // Each entry pairs the running total with the time received: packets of 100 and 50 samples
    // give 100 and 150, so an entry is done with once that many samples are stored.
    s.added += int64_t(packet.size());
    s.arrivals.emplace_back(s.added, packet.received);
    dropStored(&s);
}

void ServeFeed::gap(const LiveStream& stream, double from, double to) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_streams.find(stream);
    char a[UTIL_ATTODT_BUFLEN];
    char b[UTIL_ATTODT_BUFLEN];
    m_lines.append(
        QCoreApplication::translate("CliServe", "%1: %2 no longer holds %3 to %4")
            .arg(it != m_streams.end() ? it->second.name : QString::fromStdString(stream.station),
                 m_server, QLatin1String(utilAttodt(from, 0, a)),
                 QLatin1String(utilAttodt(to, 0, b))));
}

void ServeFeed::refused(const LiveStream& stream, double first, double last,
                        const std::string& reason) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_streams.find(stream);
    char a[UTIL_ATTODT_BUFLEN];
    char b[UTIL_ATTODT_BUFLEN];
    m_lines.append(
        QCoreApplication::translate("CliServe", "%1: a packet of %2 from %3 to %4 was refused: %5")
            .arg(it != m_streams.end() ? it->second.name : QString::fromStdString(stream.station),
                 m_server, QLatin1String(utilAttodt(first, 0, a)),
                 QLatin1String(utilAttodt(last, 0, b)), cliRefusalText(reason)));
}

void ServeFeed::state(LiveState state, const std::string& message) {
    // Indexed by the value of LiveState, so the order here must follow the enumerators.
    static const char* const names[] = {
        QT_TRANSLATE_NOOP("CliServe", "connecting"), QT_TRANSLATE_NOOP("CliServe", "receiving"),
        QT_TRANSLATE_NOOP("CliServe", "reconnecting"), QT_TRANSLATE_NOOP("CliServe", "ended"),
        QT_TRANSLATE_NOOP("CliServe", "failed")};
    std::lock_guard<std::mutex> lock(m_mutex);
    // m_state starts as Connecting, so a first report of that state without a message adds no
    // line.
    if (state == m_state && message.empty())
        return;
    m_state = state;
    QString line = QStringLiteral("%1: %2").arg(
        m_server, QCoreApplication::translate("CliServe", names[int(state)]));
    if (!message.empty())
        line += QStringLiteral(" (%1)").arg(QString::fromStdString(message));
    m_lines.append(line);
}

void ServeFeed::dropStored(Stream* stream) {
    const int64_t stored = stream->stream->samplesWritten();
    // With 120 samples stored, the entry at 100 goes and the one at 150 stays, as 30 of its
    // samples still wait.
    while (!stream->arrivals.empty() && stream->arrivals.front().first <= stored)
        stream->arrivals.pop_front();
}

void ServeFeed::finish(Stream* stream) {
    if (m_error.isEmpty() && !stream->stream->flush())
        fail(stream->stream->error());
    // Sets the running total to the stream's own count, which dropStored compares with, so that
    // later entries are measured from the same base.
    stream->added = stream->stream->samplesWritten();
    stream->arrivals.clear();
}

bool ServeFeed::flush() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& entry : m_streams)
        finish(&entry.second);
    return m_error.isEmpty();
}

bool ServeFeed::flushWaiting(double now, double seconds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& entry : m_streams) {
        const auto& arrivals = entry.second.arrivals;
        // The front entry is the oldest packet not fully stored: received at 100 with seconds 5,
        // it is finished from now = 105 on. A stream with an empty queue has nothing waiting.
        if (!arrivals.empty() && now - arrivals.front().second >= seconds)
            finish(&entry.second);
    }
    return m_error.isEmpty();
}

QString ServeFeed::error() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_error;
}

QStringList ServeFeed::takeLines() {
    std::lock_guard<std::mutex> lock(m_mutex);
    QStringList lines;
    lines.swap(m_lines);
    return lines;
}

int64_t ServeFeed::recordsStored() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only records the ring took are counted, not those whose append failed.
    int64_t n = 0;
    for (const auto& entry : m_streams)
        n += entry.second.sink->stored();
    return n;
}
