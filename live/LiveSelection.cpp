// Selecting the streams of a live session and building its request.
#include "live/LiveSelection.h"

#include "live/LiveSession.h"

#include <fnmatch.h>

#include <sstream>

namespace {

// One microsecond after a resume point: the server starts at the sample after it.
constexpr double kAfter = 1e-6;

// Empty parts between dots are kept, but a trailing dot adds none: "A..B" gives three parts,
// "A.B." gives two and an empty selector none.
std::vector<std::string> splitSelector(const std::string& selector) {
    std::vector<std::string> parts;
    std::stringstream in(selector);
    std::string part;
    while (std::getline(in, part, '.'))
        parts.push_back(part);
    return parts;
}

// Looks for "[" as well, because fnmatch() also takes bracket sets as patterns.
bool hasWildcard(const std::string& text) {
    return text.find_first_of("*?[") != std::string::npos;
}

// The pattern must cover the whole text, and letter case counts.
bool partMatches(const std::string& pattern, const std::string& text) {
    return fnmatch(pattern.c_str(), text.c_str(), 0) == 0;
}

// Expects two or three parts, which liveSelectorMatches() checks first. Without a location part,
// "STA.BHZ" takes only the stream whose location is empty, while "STA.BH*" also takes one with
// location "00".
bool locationMatches(const std::vector<std::string>& parts, const std::string& loc) {
    if (parts.size() < 3)
        return hasWildcard(parts[0]) || hasWildcard(parts[1]) || loc.empty();
    // liveStreamOf() turns blank locations into empty ones, so "--" needs its own test; as a
    // pattern it would match only a literal "--".
    if (parts[2] == "--")
        return loc.empty();
    return partMatches(parts[2], loc);
}

} // namespace

LiveStream liveStreamOf(const IsiStreamName& name) {
    LiveStream stream{name.sta, name.chn, name.loc};
    if (stream.location.find_first_not_of(' ') == std::string::npos)
        stream.location.clear();
    return stream;
}

bool liveSelectorMatches(const std::string& selector, const LiveStream& stream) {
    const std::vector<std::string> parts = splitSelector(selector);
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    return partMatches(parts[0], stream.station) && partMatches(parts[1], stream.channel) &&
           locationMatches(parts, stream.location);
}

std::vector<LiveTarget> liveSelectStreams(const IsiSohEntry* entries, size_t count,
                                          const std::vector<std::string>& selectors) {
    std::vector<LiveTarget> targets;
    for (size_t i = 0; i < count; ++i) {
        const LiveStream stream = liveStreamOf(entries[i].name);
        bool wanted = false;
        for (const std::string& selector : selectors)
            wanted = wanted || liveSelectorMatches(selector, stream);
        bool seen = false;
        // Compares the normalised streams, so two entries that differ only in a blank or empty
        // location count as one. The first entry's name and newest time are kept.
        for (const LiveTarget& t : targets)
            seen = seen || t.stream == stream;
        if (wanted && !seen)
            targets.push_back({stream, entries[i].name, entries[i].tols.value});
    }
    return targets;
}

// The caller owns the result and releases it with isiFreeDataRequest().
ISI_DATA_REQUEST* liveRequest(const std::vector<LiveTarget>& targets, const LiveOptions& options) {
    std::vector<IsiStreamName> names;
    for (const LiveTarget& t : targets)
        names.push_back(t.name);
    ISI_DATA_REQUEST* request = isiAllocStreamDataRequest(ISI_TIME_NEWEST, ISI_TIME_FOREVER,
                                                          names.data(), uint32_t(names.size()));
    if (request == nullptr)
        return nullptr;
    isiSetFormat(request, ISI_FORMAT_GENERIC);
    isiSetCompress(request, ISI_COMP_IDA);
    request->policy = ISI_POLICY_MIN_GAP;
    // Window i belongs to targets[i] because names was filled in the same order. Windows not
    // changed here keep the begin given at allocation, ISI_TIME_NEWEST.
    for (size_t i = 0; i < targets.size(); ++i) {
        const auto resume = options.resumeAfter.find(targets[i].stream);
        // A resume point wins over backSeconds, so a consumer that already holds data gets no
        // earlier start.
        if (resume != options.resumeAfter.end())
            request->twind[i].beg = resume->second + kAfter;
        else if (options.backSeconds > 0 && targets[i].newest > options.backSeconds)
            request->twind[i].beg = targets[i].newest - options.backSeconds;
    }
    return request;
}
