/*
 * Builds the display names of streams once and thins out progress messages, holding back at most
 * one: a newer held message replaces the older, and a sent one discards it.
 */
#include "jobs/PacketProgress.h"

#include "catalogue/PrintableCode.h"
#include "catalogue/StreamName.h"

const PacketProgress::Names& PacketProgress::names(const char* sta, const char* chan,
                                                   const char* loc) {
    // The zero bytes keep the codes apart: without them "AB" with "C" and "A" with "BC" would
    // share a key.
    std::string key(sta);
    key += '\0';
    key += chan;
    key += '\0';
    key += loc;
    auto found = m_names.find(key);
    if (found != m_names.end())
        return found->second;
    // A request has a bounded set of streams; a server that names a new one in every packet
    // does not make the table grow without end.
    if (m_names.size() >= kMostStreams)
        m_names.clear();
    const QString station = QString::fromLatin1(sta);
    const QString channel = QString::fromLatin1(chan);
    Names names;
    names.label = printableText(station) + QLatin1Char(':') + printableText(channel);
    names.stream = streamName(station, channel.left(3), QString::fromLatin1(loc));
    return m_names.emplace(std::move(key), std::move(names)).first->second;
}

bool PacketProgress::letThrough(const QString& label, double lastSampleTime, int percent,
                                int64_t nowMs) {
    // The first message goes out whatever its percent. With a 100 ms interval and 40 percent sent
    // at 1000, another 40 at 1060 is held and one at 1100 goes out.
    if (m_sentAny && percent == m_sentPercent && nowMs - m_sentAtMs < m_intervalMs) {
        m_held = Held{label, lastSampleTime, percent};
        return false;
    }
    m_sentAny = true;
    m_sentPercent = percent;
    m_sentAtMs = nowMs;
    m_held.reset();
    return true;
}

std::optional<PacketProgress::Held> PacketProgress::takeHeld() {
    std::optional<Held> held;
    held.swap(m_held);
    return held;
}
