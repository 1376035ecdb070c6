// Stream selectors: how a person names the streams a Parvane program works on, the same in every
// program (parvane-cli's --channel and the servers file of its serve command, vantler --live,
// the live session).
//
// A selector is [NET.]STA.CHA[.LOC]: with four parts it is NET.STA.CHA.LOC, with three
// STA.CHA.LOC, with two STA.CHA. Each part is a code or a pattern of the rules of utilGlobMatch
// (util/util.h): "*", "?", "[...]" and "[!...]", letter case ignored.
//   - LOC "--" names the stream without a location code. A selector without LOC names every
//     location when one of its parts holds a wildcard, else only the stream without a location
//     code. A stream without a location code has the location "": "--" names it, and so does a
//     pattern that matches the empty text ("*"), but not "??".
//   - A selector without NET names streams of any network; a stream whose network is not known
//     (the live session's) is named whatever NET says.
//   - An exact code is of letters, digits, "-" and "_": NET 1 or 2 of them, STA 1 to 7, CHA 3,
//     LOC 1 or 2. A pattern is of the same characters and the wildcards, with every set closed.
//
// Plain records and functions; nothing here keeps state or logs. Failure is false with errno
// EINVAL.
#ifndef PARVANE_SELECT_SELECT_H
#define PARVANE_SELECT_SELECT_H

#include <string>

// The location part that names the stream without a location code.
inline const char SELECT_NO_LOCATION[] = "--";

// A selector as read: each part as given (a code or a pattern).
struct StreamSelector {
    std::string net; // empty: any network
    std::string sta;
    std::string cha;
    std::string loc;       // SELECT_NO_LOCATION for none; "*" when a wildcard selector gave none
    bool wildcard = false; // some part holds a wildcard
};

// The codes of one stream. Blanks around a code do not count; a location of blanks is none.
struct StreamCodes {
    std::string net; // empty: not known
    std::string sta;
    std::string cha;
    std::string loc; // empty for none
};

// Reads the selector text (no blanks around it). True with *selector set; false (errno EINVAL,
// *selector unchanged) for a text that is no selector, or for null arguments.
bool selectParse(const char* text, StreamSelector* selector);

// True when the selector names the stream.
bool selectMatches(const StreamSelector& selector, const StreamCodes& stream);

// The selector as messages show it: [NET.]STA.CHA.LOC, LOC "--" for none.
std::string selectText(const StreamSelector& selector);

#endif
