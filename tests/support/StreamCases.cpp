/*
 * Supplies fixed tables of pattern and selector cases, and the few streams the selectors are
 * matched against, to the tests that share them. Each table is a function-local static handed out
 * by const reference, so callers read one common copy. The tables depend on one another: the names
 * expected of a selector are written as selectorStreamName spells the rows of selectorStreams, and
 * in the order of those rows. selectorNames splits such an expectation into a list that can be
 * compared name by name. Adding, removing or reordering a stream therefore means going through the
 * selector cases too.
 */
#include "tests/support/StreamCases.h"

#include <sstream>

namespace testsupport {

// The last row holds many stars against a code without a "b": the answer is plainly no, but a
// matcher that retries every star against every position would take an enormous number of steps to
// say so. In "B*H*Z" against "BXHXXZ" the first star takes "X" and the second "XX".
const std::vector<CodePatternCase>& codePatternCases() {
    // Built on the first call, so a test file that asks for the table while its own statics are
    // being initialised still gets it complete. The rows point to string literals, so a copied
    // case stays valid for the whole run.
    static const std::vector<CodePatternCase> cases = {
        {"BHZ", "BHZ", true},
        {"bhz", "BHZ", true}, // case ignored both ways
        {"BHZ", "bhz", true},
        {"BH", "BHZ", false}, // the whole code must match
        {"BHZ", "BH", false},
        {"", "", true},
        {"", "BHZ", false},
        {"*", "", true},
        {"*", "BHZ", true},
        {"*Z", "BHZ", true},
        {"*Z", "BHN", false},
        {"B*", "B", true},
        {"*H*", "BHZ", true},
        {"**Z", "BHZ", true},
        {"B*H*Z", "BXHXXZ", true},
        {"B*H*Z", "BXHXXN", false},
        {"?", "", false},
        {"?HZ", "BHZ", true},
        {"B?Z", "BHZ", true},
        {"B?Z", "BZ", false}, // "?" is exactly one character
        {"??", "BHZ", false},
        {"???", "BHZ", true},
        {"[BL]HZ", "LHZ", true},
        {"[bl]HZ", "BHZ", true},
        {"[BL]HZ", "HHZ", false},
        {"[!B]HZ", "BHZ", false}, // a negated set
        {"[!B]HZ", "bHZ", false},
        {"[!B]HZ", "HHZ", true},
        {"[!B]HZ", "!HZ", true}, // "!" first negates; it is no member
        {"[!BL]?Z", "SHZ", true},
        {"[A-C]HZ", "BHZ", true},
        {"[a-c]HZ", "BHZ", true},
        {"[A-C]HZ", "DHZ", false},
        {"[!A-C]HZ", "DHZ", true},
        {"[0-9][0-9]", "00", true},
        {"[0-9][0-9]", "0A", false},
        {"[-Z]HZ", "-HZ", true}, // "-" first or last stands for itself
        {"[Z-]HZ", "-HZ", true},
        {"[]]", "]", true}, // "]" first is a member
        {"[!]]", "A", true},
        {"[!]]", "]", false},
        {"[BHZ", "[BHZ", true}, // an unclosed "[" stands for itself
        {"[BHZ", "BHZ", false},
        {"*[!Z]", "BHN", true},
        {"*[!Z]", "BHZ", false},
        {"PAR?", "PAR12", false},
        {"PAR?", "PAR1", true},
        {"P*R?", "PAR1", true},
        {"*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
         false},
    };
    return cases;
}

const std::vector<SelectorStream>& selectorStreams() {
    static const std::vector<SelectorStream> streams = {
        {"PAR1", "BHE", ""},   {"PAR1", "BHN", ""},   {"PAR1", "BHZ", ""}, {"PAR1", "HHZ", "00"},
        {"PAR2", "BHZ", "00"}, {"PAR2", "BHZ", "10"}, {"PAR3", "SHZ", ""},
    };
    return streams;
}

// The location must not be null, since its first character is read to see whether it is empty:
// {"PAR1", "BHE", ""} gives "PAR1.BHE.--".
std::string selectorStreamName(const SelectorStream& stream) {
    return std::string(stream.sta) + "." + stream.cha + "." + (*stream.loc ? stream.loc : "--");
}

// A selector can be valid and name nothing: "PAR9.BHZ" has an empty `named` but still its own
// stream, "PAR9.BHZ.--". `own` keeps the case as typed ("par1.bhz.--") while `named` has the case
// of the catalogue. The number of parts decides how a text is read: "XX.PAR1.BHZ" is STA.CHA.LOC,
// which makes PAR1 a channel of four letters, and so it is refused. Refused rows leave wildcard
// and otherNetwork false, `named` empty and `own` null.
const std::vector<SelectorCase>& selectorCases() {
    static const std::vector<SelectorCase> cases = {
        // exact selectors: without LOC (or LOC --) the stream without a location code
        {"Exact", "PAR1.BHZ", true, false, "PAR1.BHZ.--", "PAR1.BHZ.--", false},
        {"ExactNoLocation", "PAR1.BHZ.--", true, false, "PAR1.BHZ.--", "PAR1.BHZ.--", false},
        {"ExactLowerCase", "par1.bhz", true, false, "PAR1.BHZ.--", "par1.bhz.--", false},
        {"ExactLocation", "PAR2.BHZ.10", true, false, "PAR2.BHZ.10", "PAR2.BHZ.10", false},
        {"ExactWithoutLocationIsNotALocation", "PAR2.BHZ", true, false, "", "PAR2.BHZ.--", false},
        {"ExactNoSuchLocation", "PAR1.BHZ.00", true, false, "", "PAR1.BHZ.00", false},
        {"ExactNotListed", "PAR9.BHZ", true, false, "", "PAR9.BHZ.--", false},
        // wildcards; a wildcard selector without LOC takes every location
        {"AnyChannelLetter", "PAR1.BH?", true, true, "PAR1.BHE.-- PAR1.BHN.-- PAR1.BHZ.--", nullptr,
         false},
        {"AnyStation", "*.HHZ", true, true, "PAR1.HHZ.00", nullptr, false},
        {"AnyLocation", "PAR2.BHZ.*", true, true, "PAR2.BHZ.00 PAR2.BHZ.10", nullptr, false},
        {"NoLocationOnly", "*.BHZ.--", true, true, "PAR1.BHZ.--", nullptr, false},
        {"TwoLocationCharacters", "*.BHZ.??", true, true, "PAR2.BHZ.00 PAR2.BHZ.10", nullptr,
         false},
        {"LocationPatternWithoutLocation", "PAR1.BHZ.0?", true, true, "", nullptr, false},
        {"Everything", "*.*", true, true,
         "PAR1.BHE.-- PAR1.BHN.-- PAR1.BHZ.-- PAR1.HHZ.00 PAR2.BHZ.00 PAR2.BHZ.10 PAR3.SHZ.--",
         nullptr, false},
        {"EverythingAnyLocation", "*.*.*", true, true,
         "PAR1.BHE.-- PAR1.BHN.-- PAR1.BHZ.-- PAR1.HHZ.00 PAR2.BHZ.00 PAR2.BHZ.10 PAR3.SHZ.--",
         nullptr, false},
        {"SetIgnoringCase", "par1.bh[ne]", true, true, "PAR1.BHE.-- PAR1.BHN.--", nullptr, false},
        {"NegatedSet", "PAR?.[!B]?Z", true, true, "PAR1.HHZ.00 PAR3.SHZ.--", nullptr, false},
        {"Range", "PAR[2-9].*", true, true, "PAR2.BHZ.00 PAR2.BHZ.10 PAR3.SHZ.--", nullptr, false},
        {"NothingMatches", "PAR1.LH?", true, true, "", nullptr, false},
        // NET.STA.CHA.LOC: four parts
        {"Network", "XX.PAR1.BHZ.--", true, false, "PAR1.BHZ.--", "PAR1.BHZ.--", false},
        {"NetworkLowerCase", "xx.par2.bhz.1?", true, true, "PAR2.BHZ.10", nullptr, false},
        {"NetworkPattern", "X?.*.SHZ.--", true, true, "PAR3.SHZ.--", nullptr, false},
        {"OtherNetwork", "II.PAR1.BHZ.--", true, false, "", nullptr, true},
        {"OtherNetworkPattern", "I?.PAR1.*.*", true, true, "", nullptr, true},
        // refused
        {"StationOnly", "PAR1", false, false, "", nullptr, false},
        {"ShortChannel", "PAR1.BH", false, false, "", nullptr, false},
        {"LongChannel", "PAR1.BHZZ", false, false, "", nullptr, false},
        {"LongStation", "STATION8.BHZ", false, false, "", nullptr, false},
        {"LongLocation", "PAR1.BHZ.100", false, false, "", nullptr, false},
        {"EmptyLocation", "PAR1.BHZ.", false, false, "", nullptr, false},
        {"EmptyStation", ".BHZ.--", false, false, "", nullptr, false},
        {"UnclosedSet", "PAR1.BH[Z", false, false, "", nullptr, false},
        {"LongNetwork", "XXX.PAR1.BHZ.--", false, false, "", nullptr, false},
        {"EmptyNetwork", ".PAR1.BHZ.--", false, false, "", nullptr, false},
        {"NetworkNeedsFourParts", "XX.PAR1.BHZ", false, false, "", nullptr, false},
        {"FourPartsWithoutANetwork", "PAR1.BHZ.00.X", false, false, "", nullptr, false},
        {"FiveParts", "XX.PAR1.BHZ.00.X", false, false, "", nullptr, false},
        {"Path", "../x.BHZ", false, false, "", nullptr, false},
        {"Blank", "PAR1.B Z", false, false, "", nullptr, false},
        {"Semicolon", "PAR1.BHZ;rm", false, false, "", nullptr, false},
        {"NotAscii", "PAR1.BH\xd0\x96", false, false, "", nullptr, false},
        {"Empty", "", false, false, "", nullptr, false},
    };
    return cases;
}

// Splits at white space, so extra blanks give no empty names and "" gives an empty list. The text
// must not be null, which is why rows that name no stream hold "".
std::vector<std::string> selectorNames(const char* named) {
    std::vector<std::string> names;
    std::istringstream in(named);
    // The extraction itself is the loop's condition: it fails at the end of the text, before an
    // empty name could be stored.
    for (std::string name; in >> name;)
        names.push_back(name);
    return names;
}

} // namespace testsupport
