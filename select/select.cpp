// Reading stream selectors and matching them against the codes of streams.
#include "select/select.h"

#include "util/util.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// The characters of a code, and of a pattern besides its wildcards.
bool codeCharacter(char c) {
    // Spelled-out ASCII ranges keep the answer independent of the locale.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

// A part of a selector: an exact code of minLength to maxLength characters, or a pattern whose
// sets are closed.
bool validPart(const std::string& part, size_t minLength, size_t maxLength) {
    // strchr also finds the terminating zero, but the parts are cut from a C string and so hold
    // none.
    for (char c : part) {
        if (!codeCharacter(c) && std::strchr("*?[]!", c) == nullptr)
            return false;
    }
    // A pattern's length is not checked, since "*" may stand for several characters.
    if (utilGlobHasWildcard(part.c_str()))
        return utilGlobWellFormed(part.c_str());
    // "]" and "!" pass the loop above because sets need them; in an exact code they are refused
    // here.
    return part.size() >= minLength && part.size() <= maxLength &&
           part.find_first_of("]!") == std::string::npos;
}

// Keeps empty parts, so "A..BHZ" gives "A", "" and "BHZ" and validPart can refuse the empty one.
// The result has at least one part.
std::vector<std::string> splitParts(const std::string& text) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t dot = text.find('.'); dot != std::string::npos; dot = text.find('.', from)) {
        parts.push_back(text.substr(from, dot - from));
        from = dot + 1;
    }
    parts.push_back(text.substr(from));
    return parts;
}

std::string trimmed(const std::string& code) {
    const size_t first = code.find_first_not_of(' ');
    // Without this return, substr would throw for a code that is empty or all blanks.
    if (first == std::string::npos)
        return std::string();
    return code.substr(first, code.find_last_not_of(' ') - first + 1);
}

bool locationMatches(const std::string& pattern, const std::string& loc) {
    // Must come before the glob match, in which "--" would stand for two literal hyphens.
    if (pattern == SELECT_NO_LOCATION)
        return loc.empty();
    return utilGlobMatch(pattern.c_str(), loc.c_str());
}

} // namespace

bool selectParse(const char* text, StreamSelector* selector) {
    if (text == nullptr || selector == nullptr) {
        errno = EINVAL;
        return false;
    }
    const std::vector<std::string> parts = splitParts(text);
    const size_t n = parts.size();
    // With four parts the first is NET; then STA and CHA, and LOC when there is one more.
    const size_t first = n == 4 ? 1 : 0;
    // Three parts are read from the station on: "IU.ANMO.BHZ" takes ANMO as the channel and is
    // refused for its four characters.
    const bool hasLocation = n - first == 3;
    const std::string loc = hasLocation ? parts[n - 1] : std::string();
    // The count is tested first, because parts[first + 1] does not exist when there is no dot.
    if (n < 2 || n > 4 || (first == 1 && !validPart(parts[0], 1, 2)) ||
        !validPart(parts[first], 1, 7) || !validPart(parts[first + 1], 3, 3) ||
        (hasLocation && loc != SELECT_NO_LOCATION && !validPart(loc, 1, 2))) {
        errno = EINVAL;
        return false;
    }
    StreamSelector s;
    s.net = first == 1 ? parts[0] : std::string();
    s.sta = parts[first];
    s.cha = parts[first + 1];
    s.wildcard = utilGlobHasWildcard(s.net.c_str()) || utilGlobHasWildcard(s.sta.c_str()) ||
                 utilGlobHasWildcard(s.cha.c_str()) || utilGlobHasWildcard(loc.c_str());
    // Needs s.wildcard set above: "ANMO.BH?" gets "*", "ANMO.BHZ" gets "--".
    s.loc = hasLocation ? loc : (s.wildcard ? "*" : SELECT_NO_LOCATION);
    *selector = s;
    return true;
}

bool selectMatches(const StreamSelector& selector, const StreamCodes& stream) {
    // Trimmed first, so that a network of blanks counts as not known.
    const std::string net = trimmed(stream.net);
    return (selector.net.empty() || net.empty() ||
            utilGlobMatch(selector.net.c_str(), net.c_str())) &&
           utilGlobMatch(selector.sta.c_str(), trimmed(stream.sta).c_str()) &&
           utilGlobMatch(selector.cha.c_str(), trimmed(stream.cha).c_str()) &&
           locationMatches(selector.loc, trimmed(stream.loc));
}

// For a selector from selectParse the location is always written out: "ANMO.BHZ" comes back as
// "ANMO.BHZ.--", which parses to the same selector.
std::string selectText(const StreamSelector& selector) {
    std::string text = selector.net.empty() ? std::string() : selector.net + ".";
    return text + selector.sta + "." + selector.cha + "." + selector.loc;
}
