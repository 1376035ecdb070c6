/*
 * Turns each packet of a live session into records of an SDS archive: the packet goes to its
 * stream's MiniSeedStream, which stores finished records through the SdsStreamWriter made with it.
 * Streams are added before the session starts, since addStream takes no lock; from then on the
 * session's callbacks and the command's calls meet under one mutex. The first failure is kept and
 * packets after it are dropped, so the writing stops for every stream at once. Gaps and refusals
 * are gathered for the command to fetch.
 */
#include "cli/FollowArchive.h"

#include "cli/CliSession.h"
#include "util/util.h"

#include <QCoreApplication>

#include <cmath>

FollowArchive::FollowArchive(QString root, QByteArray network, MiniSeedFormat format,
                             ArchiveIndexFeed* feed, SdsStopSeam* seam)
    : m_root(std::move(root)), m_network(std::move(network)), m_format(format), m_feed(feed),
      m_seam(seam) {}

FollowArchive::~FollowArchive() = default;

void FollowArchive::addStream(const LiveStream& stream, std::set<int64_t> refusedDays,
                              const FollowResume* resume) {
    const MiniSeedCodes codes{m_network, QByteArray::fromStdString(stream.station),
                              QByteArray::fromStdString(stream.location),
                              QByteArray::fromStdString(stream.channel)};
    Stream& s = m_streams[stream];
    s.name = codes.text();
    // The writer comes first because the MiniSeedStream is given a plain pointer to it; Stream
    // declares it first too, so that it is destroyed last.
    s.writer =
        std::make_unique<SdsStreamWriter>(m_root, codes, std::move(refusedDays), m_seam, m_feed);
    s.stream = std::make_unique<MiniSeedStream>(codes, m_format, s.writer.get());
    if (resume == nullptr)
        return;
    // Known from the archive, but latencies() still gives NaN until a packet raises samples above
    // 0.
    s.newest = resume->lastTime;
    // With the last value the records can carry on the old segment; without it only the time of
    // the next sample is set, for example 100.00 + 0.01 = 100.01 at 100 samples a second.
    if (resume->hasValue)
        s.stream->continueAfter(resume->lastTime, resume->interval, resume->lastValue);
    else
        s.stream->expectNext(resume->lastTime + resume->interval);
}

FollowArchive::Stream* FollowArchive::find(const LiveStream& stream) {
    const auto it = m_streams.find(stream);
    return it == m_streams.end() ? nullptr : &it->second;
}

// The caller holds the lock. Only the first error is kept, as later ones may follow from it.
void FollowArchive::fail(const QString& error) {
    if (m_error.isEmpty())
        m_error = error;
}

void FollowArchive::packet(const LivePacket& packet) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Stream* s = find(packet.stream);
    if (s == nullptr || !m_error.isEmpty())
        return;
    // The flag speaks for the hole before this packet alone, so it is handed over and cleared at
    // once; it starts true, which covers a stream's first packet.
    s->stream->setGapsInSource(s->gapInSource);
    s->gapInSource = false;
    const bool ok = packet.ints.empty()
                        ? s->stream->addFloats(packet.start, packet.interval, packet.floats.data(),
                                               int64_t(packet.floats.size()))
                        : s->stream->addIntegers(packet.start, packet.interval, packet.ints.data(),
                                                 int64_t(packet.ints.size()));
    // A packet that fails leaves newest and samples as they were, and the error kept here turns
    // away all later ones.
    if (!ok)
        return fail(s->stream->error());
    s->newest = packet.end();
    s->samples += int64_t(packet.size());
}

void FollowArchive::gap(const LiveStream& stream, double from, double to) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Stream* s = find(stream);
    if (s != nullptr)
        s->gapInSource = true;
    char a[UTIL_ATTODT_BUFLEN];
    char b[UTIL_ATTODT_BUFLEN];
    m_gaps.append(
        QCoreApplication::translate("FollowArchive", "%1: the server no longer holds %2 to %3")
            .arg(s != nullptr ? s->name : QString::fromStdString(stream.station),
                 QLatin1String(utilAttodt(from, 0, a)), QLatin1String(utilAttodt(to, 0, b))));
}

void FollowArchive::refused(const LiveStream& stream, double first, double last,
                            const std::string& reason) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Stream* s = find(stream);
    if (s == nullptr)
        return;
    // What is missing before the next packet now includes samples the source did send, so a gap
    // reported earlier no longer explains the whole hole.
    s->gapInSource = false;
    Refused& r = s->refused[reason];
    ++r.count;
    r.first = first;
    r.last = last;
}

void FollowArchive::state(LiveState state, const std::string& message) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state = state;
    m_message = message;
}

bool FollowArchive::flush() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& [stream, s] : m_streams) {
        // After an error no further stream is flushed, but the feed is still committed below, so
        // that the index is told of the records already written.
        if (m_error.isEmpty() && !s.stream->flush())
            fail(s.stream->error());
    }
    QString error;
    if (m_feed != nullptr && !m_feed->commit(&error))
        fail(error);
    return m_error.isEmpty();
}

QString FollowArchive::error() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_error;
}

LiveState FollowArchive::lastState(std::string* message) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    *message = m_message;
    return m_state;
}

std::map<QString, double> FollowArchive::latencies(double now) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::map<QString, double> out;
    for (const auto& [stream, s] : m_streams)
        out[s.name] = s.samples > 0 ? now - s.newest : std::nan("");
    return out;
}

int64_t FollowArchive::samplesWritten() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    int64_t n = 0;
    for (const auto& [stream, s] : m_streams)
        n += s.samples;
    return n;
}

QStringList FollowArchive::takeGapLines() {
    std::lock_guard<std::mutex> lock(m_mutex);
    QStringList lines;
    lines.swap(m_gaps);
    return lines;
}

QStringList FollowArchive::refusalLines() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    QStringList lines;
    char a[UTIL_ATTODT_BUFLEN];
    char b[UTIL_ATTODT_BUFLEN];
    // Both maps are ordered, so the lines come sorted by stream, then by reason.
    for (const auto& [stream, s] : m_streams) {
        for (const auto& [reason, r] : s.refused)
            lines.append(QCoreApplication::translate("FollowArchive",
                                                     "%1: %2 refused: %3 (the last from %4 to %5)")
                             .arg(s.name,
                                  r.count == 1
                                      ? QCoreApplication::translate("FollowArchive", "%n packet",
                                                                    nullptr, int(r.count))
                                      : QCoreApplication::translate("FollowArchive", "%n packets",
                                                                    nullptr, int(r.count)),
                                  cliRefusalText(reason), QLatin1String(utilAttodt(r.first, 0, a)),
                                  QLatin1String(utilAttodt(r.last, 0, b))));
    }
    return lines;
}
