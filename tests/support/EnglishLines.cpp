#include "tests/support/EnglishLines.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <sstream>

namespace testsupport {

namespace {

// Names that are the same in every language: programs, commands, option values, formats and
// the software of the field.
const std::set<std::string>& names() {
    static const std::set<std::string> words = {
        "parvane",  "vantler",   "config",   "catalogue",   "times",      "fetch",     "sync",
        "follow",   "archive",   "index",    "serve",       "isi",        "xfer",      "little",
        "big",      "retry",     "ignore",   "abort",       "wfdisc",     "mseed",     "trace",
        "robust",   "common",    "counts",   "nm",          "now",        "zerophase", "ObsPy",
        "SeisComP", "slinktool", "libslink", "ringserver",  "mseedindex", "TSIndex",   "SeedLink",
        "DataLink", "miniSEED",  "libmseed", "Butterworth", "Nyquist",    "Steim",     "Parvane",
        "Vantler",  "ssh",       "systemd"};
    return words;
}

// Lines that begin with one of these are examples of command lines.
const std::set<std::string>& programs() {
    static const std::set<std::string> words = {"parvane",          "parvane-cli", "vantler",
                                                "parvane-nrts-sim", "nrts-sim",    "slinktool"};
    return words;
}

bool hasCyrillic(const std::string& line) {
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const unsigned char lead = static_cast<unsigned char>(line[i]);
        if (lead == 0xD0 || lead == 0xD1)
            return true;
    }
    return false;
}

// A token that is no word of a language: it holds a digit or a character of options, codes
// and paths, is in capitals, or is a name.
bool isWord(const std::string& text) {
    std::string token = text;
    if (!token.empty() && (token.front() == '\'' || token.front() == '"' || token.front() == '`'))
        return false; // a text in quotes is a code or a name
    while (!token.empty() && std::strchr("(),;:.!", token.back()) != nullptr)
        token.pop_back();
    while (!token.empty() && std::strchr("(", token.front()) != nullptr)
        token.erase(token.begin());
    int letters = 0;
    bool lower = false;
    for (char c : token) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x80 || std::isdigit(u) || std::strchr("-./:=|*?[]<>_%$~@\\#+'\"`&{}", c))
            return false;
        letters += std::isalpha(u) ? 1 : 0;
        lower = lower || std::islower(u);
    }
    return letters >= 2 && lower && names().count(token) == 0;
}

} // namespace

std::vector<std::string> englishLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (hasCyrillic(line))
            continue;
        std::istringstream in(line);
        std::vector<std::string> tokens;
        for (std::string token; in >> token;)
            tokens.push_back(token);
        // An example of a command line, not a message ("parvane-cli fetch: ...").
        if (!tokens.empty() && programs().count(tokens[0]) != 0 &&
            (tokens.size() < 2 || tokens[1].back() != ':'))
            continue;
        if (std::any_of(tokens.begin(), tokens.end(), isWord))
            lines.push_back(line);
    }
    return lines;
}

} // namespace testsupport
