// Selecting the streams of a live session and building its request.
#include "live/LiveSelection.h"

#include "live/LiveSession.h"

#include "select/select.h"

namespace {

// One microsecond after a resume point: the server starts at the sample after it.
constexpr double kAfter = 1e-6;

StreamCodes codesOf(const LiveStream& stream) {
    return {std::string(), stream.station, stream.channel, stream.location};
}

} // namespace

LiveStream liveStreamOf(const IsiStreamName& name) {
    LiveStream stream{name.sta, name.chn, name.loc};
    // A blank location and an empty one become the same key, so resume points, duplicates and
    // delivered packets of a stream without a location all meet under one LiveStream.
    if (stream.location.find_first_not_of(' ') == std::string::npos)
        stream.location.clear();
    return stream;
}

// A selector that cannot be parsed matches nothing.
bool liveSelectorMatches(const std::string& selector, const LiveStream& stream) {
    StreamSelector parsed;
    return selectParse(selector.c_str(), &parsed) && selectMatches(parsed, codesOf(stream));
}

std::vector<LiveTarget> liveSelectStreams(const IsiSohEntry* entries, size_t count,
                                          const std::vector<std::string>& selectors) {
    std::vector<StreamSelector> parsed;
    for (const std::string& text : selectors) {
        StreamSelector s;
        // Selectors that cannot be parsed are dropped silently; if none remain, no stream is
        // selected.
        if (selectParse(text.c_str(), &s))
            parsed.push_back(s);
    }
    std::vector<LiveTarget> targets;
    for (size_t i = 0; i < count; ++i) {
        const LiveStream stream = liveStreamOf(entries[i].name);
        bool wanted = false;
        for (const StreamSelector& s : parsed)
            wanted = wanted || selectMatches(s, codesOf(stream));
        // When a stream is listed twice its first entry wins, and that entry's tols becomes the
        // newest time liveRequest counts back from.
        bool seen = false;
        for (const LiveTarget& t : targets)
            seen = seen || t.stream == stream;
        // The server's own name is kept beside the key, because the key may have lost a blank
        // location and the request is built from the name.
        if (wanted && !seen)
            targets.push_back({stream, entries[i].name, entries[i].tols.value});
    }
    return targets;
}

// Names are gathered in the order of targets, which lets the loop below set window i for target i.
// Returns null when the request could not be allocated.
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
    for (size_t i = 0; i < targets.size(); ++i) {
        const auto resume = options.resumeAfter.find(targets[i].stream);
        // A resume point takes precedence over backSeconds. Otherwise a newest time of 1000 with
        // backSeconds 300 starts at 700; a newest time not above backSeconds leaves the window at
        // ISI_TIME_NEWEST, so the start never becomes zero or negative.
        if (resume != options.resumeAfter.end())
            request->twind[i].beg = resume->second + kAfter;
        else if (options.backSeconds > 0 && targets[i].newest > options.backSeconds)
            request->twind[i].beg = targets[i].newest - options.backSeconds;
    }
    return request;
}
