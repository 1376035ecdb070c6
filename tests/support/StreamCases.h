// The cases every program that names streams is tested with, one table each for the code
// patterns (util/util.h, utilGlobMatch) and for the stream selectors ([NET.]STA.CHA[.LOC],
// select/select.h). The test folders of the matcher's users (the selector library, the ISI
// client, the live session, parvane-cli, vantler, the desktop window's filters) run the same
// tables. No Qt.
#ifndef PARVANE_TESTS_SUPPORT_STREAMCASES_H
#define PARVANE_TESTS_SUPPORT_STREAMCASES_H

#include <string>
#include <vector>

namespace testsupport {

// A pattern, a code, and whether the whole code matches it.
struct CodePatternCase {
    const char* pattern;
    const char* code;
    bool matches;
};

const std::vector<CodePatternCase>& codePatternCases();

// A stream the selector cases are matched against: STA, CHA and LOC ("" for none), all of the
// network kSelectorNetwork.
struct SelectorStream {
    const char* sta;
    const char* cha;
    const char* loc;
};

inline const char kSelectorNetwork[] = "XX";

// The streams in catalogue order (by station, channel and location): PAR1.BHE.--, PAR1.BHN.--,
// PAR1.BHZ.--, PAR1.HHZ.00, PAR2.BHZ.00, PAR2.BHZ.10, PAR3.SHZ.--.
const std::vector<SelectorStream>& selectorStreams();

// "STA.CHA.LOC" of a stream, "--" for no location code.
std::string selectorStreamName(const SelectorStream& stream);

struct SelectorCase {
    const char* name;  // the test's name
    const char* text;  // the selector as typed
    bool valid;        // a selector at all
    bool wildcard;     // one of its parts holds a wildcard
    const char* named; // the streams of selectorStreams() it names, "STA.CHA.LOC" in catalogue
                       // order separated by blanks ("" for none)
    // An exact selector names its own stream, listed or not ("STA.CHA.LOC" as typed, LOC "--"
    // for none); null for a wildcard selector and for one whose NET is not kSelectorNetwork.
    const char* own;
    bool otherNetwork; // its NET names no stream of kSelectorNetwork (a program that knows no
                       // network names the streams regardless)
};

const std::vector<SelectorCase>& selectorCases();

// The names of `named` as a list.
std::vector<std::string> selectorNames(const char* named);

} // namespace testsupport

#endif
