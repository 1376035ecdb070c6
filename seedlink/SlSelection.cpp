// Which stations and streams a client's STATION and SELECT commands take.
#include "seedlink/seedlink.h"

#include <cctype>

namespace {

// A location as a record's two-character field holds it: blanks for none, so that ? matches
// the empty location as it matches any other.
std::string locationField(const std::string& location) {
    std::string field = location.substr(0, 2);
    field.resize(2, ' ');
    return field;
}

bool sameLetter(char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) ==
           std::toupper(static_cast<unsigned char>(b));
}

} // namespace

// Iterative matching with one backtrack point per star: linear in the text for each star.
bool slWildcardMatch(const std::string& pattern, const std::string& text) {
    size_t p = 0, t = 0;
    size_t starP = std::string::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || sameLetter(pattern[p], text[t]))) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starT = t;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool slStationMatches(const std::string& station, const std::string& network,
                      const std::string& sta, const std::string& net) {
    return slWildcardMatch(station, sta) && (network.empty() || slWildcardMatch(network, net));
}

bool slSelectorMatches(const SlSelector& selector, const std::string& location,
                       const std::string& channel, char type) {
    if (selector.type != '?' && !sameLetter(selector.type, type))
        return false;
    if (!selector.anyLocation &&
        !slWildcardMatch(locationField(selector.location), locationField(location)))
        return false;
    return channel.size() == 3 && slWildcardMatch(selector.channel, channel);
}

bool slSelectionTakes(const std::vector<SlSelector>& selectors, const std::string& location,
                      const std::string& channel, char type) {
    bool including = false;
    bool included = false;
    for (const SlSelector& s : selectors) {
        const bool matches = slSelectorMatches(s, location, channel, type);
        if (s.exclude && matches)
            return false;
        if (!s.exclude) {
            including = true;
            included = included || matches;
        }
    }
    return !including || included;
}
