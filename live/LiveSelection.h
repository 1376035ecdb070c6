#ifndef PARVANE_LIVE_LIVESELECTION_H
#define PARVANE_LIVE_LIVESELECTION_H

// Which streams a live session follows, and the request that asks for them.

#include "isi/isi.h"
#include "live/LiveFeed.h"

#include <map>
#include <string>
#include <vector>

struct LiveOptions;

// A stream of the server the session follows: its name as the server gives it, and its newest
// sample (negative when the server gives none).
struct LiveTarget {
    LiveStream stream;
    IsiStreamName name;
    double newest = -1;
};

// The stream of a name: location of blanks (no location code) as an empty one.
LiveStream liveStreamOf(const IsiStreamName& name);

// True when the selector names the stream, by the rules of stream selectors (select/select.h);
// false for a text that is no selector. The live session knows no network: a NET part names
// every stream.
bool liveSelectorMatches(const std::string& selector, const LiveStream& stream);

// The streams of the state-of-health list the selectors name, each once, in the list's order;
// a text that is no selector names none.
std::vector<LiveTarget> liveSelectStreams(const IsiSohEntry* entries, size_t count,
                                          const std::vector<std::string>& selectors);

// The request for ever of the targets ("generic" format, "idacmp", policy "minimal gap"): a
// stream with a resume point begins right after it, one with backSeconds at its newest sample
// less backSeconds, any other at the newest packet (-3.0). Null with errno on failure.
ISI_DATA_REQUEST* liveRequest(const std::vector<LiveTarget>& targets, const LiveOptions& options);

#endif
