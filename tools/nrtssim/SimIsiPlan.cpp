// Planning the packets of a simulated ISI data request.
#include "tools/nrtssim/SimIsiPlan.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace nrtssim {

namespace {

// Turns time-window entries into streams of sample indices and cuts those into packets, once for
// the fixed catalogue and once for the live disk loop. Both planners match entries to channels
// through forEachMatch and translate begin and end into indices, dropping windows that come out
// empty. The packet functions then work on stream->next: simIsiNextPacket moves it past what it
// returns, while simIsiPeekLivePacket only skips lost samples and holes and leaves the taking to
// its caller.
constexpr double kOldest = -2.0;
constexpr double kNewest = -3.0;
constexpr double kForever = -4.0;
// Marks a time that is neither a known code nor zero or later; an empty channel's count - 1 gives
// the same value, so it yields no stream either.
constexpr int64_t kNone = -1;

bool glob(const char* pattern, const char* text) {
    if (*pattern == '\0')
        return *text == '\0';
    // A star either matches nothing more or swallows one character and stays in force. "B*Z"
    // against "BHZ": the star first tries "Z" against "HZ", fails, swallows H, then matches Z.
    if (*pattern == '*')
        return glob(pattern + 1, text) || (*text != '\0' && glob(pattern, text + 1));
    if (*text != '\0' && (*pattern == '?' || *pattern == *text))
        return glob(pattern + 1, text + 1);
    return false;
}

// Only a location made up wholly of blanks becomes empty; a blank beside other characters is kept.
std::string withoutBlanks(const std::string& loc) {
    return loc.find_first_not_of(' ') == std::string::npos ? std::string() : loc;
}

bool fieldMatches(const std::string& wanted, const std::string& field) {
    if (wanted.find_first_of("*?") != std::string::npos)
        return glob(wanted.c_str(), field.c_str());
    return wanted == field;
}

int64_t toUs(double t) {
    // Rounding keeps a product that lands just below a whole microsecond from slipping to the one
    // before.
    return std::llround(t * 1.0e6);
}

int64_t firstIndex(const SimChannel& channel, double beg) {
    if (beg == kOldest)
        return 0;
    if (beg == kNewest)
        return channel.count - 1;
    // The codes are tested first because they are negative; any other negative time, kForever
    // included, is refused as a begin.
    return beg >= 0.0 ? channel.firstIndexAtOrAfter(toUs(beg)) : kNone;
}

int64_t lastIndex(const SimChannel& channel, double end) {
    if (end == kNewest || end == kForever)
        return channel.count - 1;
    if (end == kOldest)
        return 0;
    return end >= 0.0 ? channel.lastIndexAtOrBefore(toUs(end)) : kNone;
}

bool holds(const SimIsiHole& hole, const SimIsiStream& stream) {
    return hole.name.sta == stream.station->name && hole.name.chn == stream.channel->chn &&
           withoutBlanks(hole.name.loc) == stream.channel->loc;
}

// The first index at or after i in none of the stream's holes.
int64_t pastHoles(const SimIsiStream& stream, const std::vector<SimIsiHole>& holes, int64_t i) {
    // A jump may land in a hole listed earlier, so the passes repeat until one moves nothing. With
    // holes [15, 20) and [10, 15) in that order, 12 goes to 15 in the first pass and to 20 in the
    // second.
    for (bool moved = true; moved;) {
        moved = false;
        for (const SimIsiHole& hole : holes) {
            if (holds(hole, stream) && i >= hole.first && i < hole.first + hole.count) {
                i = hole.first + hole.count;
                moved = true;
            }
        }
    }
    return i;
}

// The first index after i where one of the stream's holes begins (INT64_MAX: none does).
int64_t nextHole(const SimIsiStream& stream, const std::vector<SimIsiHole>& holes, int64_t i) {
    int64_t first = INT64_MAX;
    for (const SimIsiHole& hole : holes) {
        // A hole of no samples must not cut a packet, hence the test on count.
        if (holds(hole, stream) && hole.count > 0 && hole.first > i)
            first = std::min(first, hole.first);
    }
    return first;
}

bool sendable(const SimIsiStream& stream, const std::vector<SimIsiHole>& holes, int64_t i) {
    return stream.channel->present(i) && pastHoles(stream, holes, i) == i;
}

int64_t liveFirstIndex(const SimChannel& channel, double beg, const SimLive& live, int n) {
    const int64_t oldest = live.oldestIndex(channel, n);
    if (beg == kOldest)
        return oldest;
    // First index of the newest packet: with n = 100 and newest index 299 this is 200.
    if (beg == kNewest)
        return live.newestIndex(channel, n) - n + 1;
    return beg >= 0.0 ? std::max(channel.firstIndexAtOrAfter(toUs(beg)), oldest) : kNone;
}

int64_t liveLastIndex(const SimChannel& channel, double end, const SimLive& live, int n) {
    // Unlike lastIndex(), no end is held back to what is recorded so far: a later index stays in
    // the window and is waited for.
    if (end == kForever)
        return INT64_MAX;
    if (end == kNewest)
        return live.newestIndex(channel, n);
    if (end == kOldest)
        return live.oldestIndex(channel, n);
    return end >= 0.0 ? channel.lastIndexAtOrBefore(toUs(end)) : kNone;
}

// Calls take(station, channel) for every channel of the stations the entry names.
template <typename Take>
void forEachMatch(const std::vector<SimStation>& stations, const SimIsiTwind& entry, Take take) {
    for (const SimStation& station : stations) {
        if (!fieldMatches(entry.name.sta, station.name))
            continue;
        for (const SimChannel& channel : station.channels) {
            if (fieldMatches(entry.name.chn, channel.chn) &&
                fieldMatches(withoutBlanks(entry.name.loc), channel.loc))
                take(station, channel);
        }
    }
}

} // namespace

std::vector<SimIsiStream> simIsiLivePlan(const std::vector<SimStation>& stations,
                                         const std::vector<SimIsiTwind>& entries,
                                         const SimLive& live, int samplesPerPacket) {
    std::vector<SimIsiStream> streams;
    for (const SimIsiTwind& entry : entries) {
        forEachMatch(stations, entry, [&](const SimStation& station, const SimChannel& channel) {
            const int64_t first = liveFirstIndex(channel, entry.beg, live, samplesPerPacket);
            const int64_t last = liveLastIndex(channel, entry.end, live, samplesPerPacket);
            // A begin in the future passes too, as first is not compared with the newest index.
            if (first != kNone && last != kNone && first <= last)
                streams.push_back({&station, &channel, first, last});
        });
    }
    return streams;
}

bool simIsiPeekLivePacket(SimIsiStream* stream, int samplesPerPacket,
                          const std::vector<SimIsiHole>& holes, const SimLive& live,
                          SimIsiLivePacket* packet) {
    const int64_t n = samplesPerPacket;
    // The loop may have moved on since the last peek, so its oldest index is applied first and the
    // holes after it, as that index can itself lie in a hole.
    stream->next = std::max(stream->next, live.oldestIndex(*stream->channel, samplesPerPacket));
    stream->next = pastHoles(*stream, holes, stream->next);
    if (stream->next > stream->last)
        return false;
    // Packets end on multiples of n whatever index they start at: with n = 100 and next = 250 the
    // end is 299 and the count 50. A hole beginning at 270 cuts the count to 20.
    const int64_t packetEnd = (stream->next / n + 1) * n - 1;
    const int64_t end = std::min(packetEnd, stream->last);
    packet->first = stream->next;
    packet->count =
        static_cast<int>(std::min(end + 1, nextHole(*stream, holes, stream->next)) - stream->next);
    // The due time follows end, not the shortened count, so a packet cut by a hole still waits for
    // the end of its recorded packet or of the window.
    packet->dueUs = stream->channel->timeUs(end);
    return true;
}

std::vector<SimIsiStream> simIsiPlan(const std::vector<SimStation>& stations,
                                     const std::vector<SimIsiTwind>& entries) {
    std::vector<SimIsiStream> streams;
    for (const SimIsiTwind& entry : entries) {
        forEachMatch(stations, entry, [&](const SimStation& station, const SimChannel& channel) {
            int64_t first = firstIndex(channel, entry.beg);
            int64_t last = lastIndex(channel, entry.end);
            // This has to come before the clamping below, which would turn a refused begin of -1
            // into index 0.
            if (first == kNone || last == kNone)
                return;
            first = std::max<int64_t>(first, 0);
            last = std::min<int64_t>(last, channel.count - 1);
            if (first <= last)
                streams.push_back({&station, &channel, first, last});
        });
    }
    return streams;
}

bool simIsiForever(const std::vector<SimIsiTwind>& entries) {
    // Looks at the entries alone, so an entry that matches no channel counts as well.
    return std::any_of(entries.begin(), entries.end(),
                       [](const SimIsiTwind& entry) { return entry.end == kForever; });
}

bool simIsiNextPacket(SimIsiStream* stream, int maxSamples, const std::vector<SimIsiHole>& holes,
                      int64_t* first, int* count) {
    while (stream->next <= stream->last && !sendable(*stream, holes, stream->next))
        ++stream->next;
    if (stream->next > stream->last)
        return false;
    *first = stream->next;
    *count = 0;
    // Packets start wherever the last one stopped, not on multiples of maxSamples, and end early
    // at a gap or hole. maxSamples must be at least 1 for the stream to advance.
    while (stream->next <= stream->last && *count < maxSamples &&
           sendable(*stream, holes, stream->next)) {
        ++stream->next;
        ++*count;
    }
    return true;
}

} // namespace nrtssim
