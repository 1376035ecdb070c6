// A SeedLink client's command lines: cut from its bytes, parsed into commands.
#include "seedlink/SlText.h"
#include "seedlink/seedlink.h"

#include <cctype>
#include <cerrno>

// Cuts the bytes into lines. An unfinished line waits in reader->partial for the next call, so a
// command may arrive in pieces. CR and LF each end a line and empty lines are dropped, so CR LF
// yields one line. On -1 the lines completed so far are already in lines, and the rest of data has
// not been looked at.
int slLineFeed(SlLineReader* reader, const char* data, size_t len,
               std::vector<std::string>* lines) {
    for (size_t i = 0; i < len; ++i) {
        const char c = data[i];
        if (c == '\r' || c == '\n') {
            if (!reader->partial.empty())
                lines->push_back(reader->partial);
            reader->partial.clear();
            continue;
        }
        // Checked before the byte is added, so a line of exactly maxLength characters still passes
        // when its line end follows.
        if (reader->partial.size() >= reader->maxLength) {
            errno = EMSGSIZE;
            return -1;
        }
        reader->partial.push_back(c);
    }
    return 0;
}

namespace {

bool blank(char c) {
    return c == ' ' || c == '\t';
}

// The words of text, separated by blanks or tabs.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && blank(text[i]))
            ++i;
        const size_t start = i;
        while (i < text.size() && !blank(text[i]))
            ++i;
        // Trailing blanks leave start at the end of the text, which must not become an empty word.
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
    return words;
}

// Returns false so that a parser can set the reason and errno and leave in one statement.
bool fail(std::string* reason, const std::string& why) {
    *reason = why;
    errno = EINVAL;
    return false;
}

struct VerbName {
    const char* name;
    SlVerb verb;
};

const VerbName kVerbs[] = {{"HELLO", SlVerb::Hello},   {"CAPABILITIES", SlVerb::Capabilities},
                           {"BATCH", SlVerb::Batch},   {"STATION", SlVerb::Station},
                           {"SELECT", SlVerb::Select}, {"DATA", SlVerb::Data},
                           {"FETCH", SlVerb::Fetch},   {"TIME", SlVerb::Time},
                           {"END", SlVerb::End},       {"BYE", SlVerb::Bye},
                           {"INFO", SlVerb::Info}};

// Accepts 1 to longest characters: letters, digits, the wildcards ? and *, and the signs _ and -.
// The cast is needed because isalnum is undefined for negative char values.
bool codeCharacters(const std::string& code, size_t longest) {
    if (code.empty() || code.size() > longest)
        return false;
    for (char c : code) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '?' && c != '*' && c != '_' &&
            c != '-')
            return false;
    }
    return true;
}

bool parseStation(const std::vector<std::string>& words, SlCommand* command, std::string* reason) {
    if (words.size() < 2 || words.size() > 3)
        return fail(reason, "STATION takes a station code and an optional network code");
    if (!codeCharacters(words[1], 5) || (words.size() == 3 && !codeCharacters(words[2], 2)))
        return fail(reason, "bad station or network code");
    command->station = slUpper(words[1]);
    // An omitted network is stored as an empty string.
    command->network = words.size() == 3 ? slUpper(words[2]) : std::string();
    return true;
}

// The patterns of a SELECT line: its words, except that a rest beginning with two blanks and a
// channel is one pattern of blank location.
bool parseSelect(const std::string& rest, SlCommand* command, std::string* reason) {
    std::vector<std::string> patterns;
    // The length test comes first, so rest[2] exists; as it is not blank, words has a first
    // element. For "  BHZ" the two blanks are put back before the word, and slParseSelector then
    // sees five characters with a blank location.
    if (rest.size() >= 5 && rest[0] == ' ' && rest[1] == ' ' && !blank(rest[2])) {
        const std::vector<std::string> words = wordsOf(rest.substr(2));
        patterns.push_back("  " + words.front());
        patterns.insert(patterns.end(), words.begin() + 1, words.end());
    } else {
        patterns = wordsOf(rest);
    }
    // One bad pattern refuses the whole line. No patterns at all is accepted and leaves selectors
    // empty.
    for (const std::string& pattern : patterns) {
        SlSelector selector;
        if (!slParseSelector(pattern, &selector, reason))
            return false;
        command->selectors.push_back(selector);
    }
    return true;
}

// DATA / FETCH [seq [begin]], TIME begin [end].
bool parseWindow(const std::vector<std::string>& words, SlCommand* command, std::string* reason) {
    // TIME requires its begin time, whereas the arguments of DATA and FETCH are both optional. The
    // has... flags record which values were given, so the number beside an unset flag carries no
    // meaning.
    if (command->verb == SlVerb::Time) {
        if (words.size() < 2 || words.size() > 3)
            return fail(reason, "TIME takes a begin time and an optional end time");
        command->hasBegin = slTimeParse(words[1], &command->beginUs);
        command->hasEnd = words.size() == 3 && slTimeParse(words[2], &command->endUs);
        if (!command->hasBegin || (words.size() == 3 && !command->hasEnd))
            return fail(reason, "bad time (YYYY,MM,DD,hh,mm,ss)");
        // Equal times pass; a window may begin and end at the same instant.
        if (command->hasEnd && command->endUs < command->beginUs)
            return fail(reason, "the end time lies before the begin time");
        return true;
    }
    if (words.size() > 3)
        return fail(reason, "DATA and FETCH take a sequence number and a begin time at most");
    if (words.size() >= 2) {
        command->hasSeq = slSeqParse(words[1], &command->seq);
        // At most 16 characters of the client's text are echoed in the reason.
        if (!command->hasSeq)
            return fail(reason, "bad sequence number '" + words[1].substr(0, 16) + "'");
    }
    if (words.size() == 3) {
        command->hasBegin = slTimeParse(words[2], &command->beginUs);
        if (!command->hasBegin)
            return fail(reason, "bad time (YYYY,MM,DD,hh,mm,ss)");
    }
    return true;
}

} // namespace

// Takes a pattern apart from the outside in: a leading !, then the type after the dot, then the
// location and channel. "!00BHZ.D" sets exclude and type D, leaving "00BHZ" to split into location
// "00" and channel "BHZ". The caller's selector is written only on success.
bool slParseSelector(const std::string& text, SlSelector* selector, std::string* reason) {
    SlSelector s;
    std::string body = text;
    if (!body.empty() && body[0] == '!') {
        s.exclude = true;
        body.erase(0, 1);
    }
    const size_t dot = body.find('.');
    if (dot != std::string::npos) {
        // Exactly one character must follow the first dot: in "BHZ.D" the dot is at 3 and the size
        // is 5.
        if (dot + 2 != body.size())
            return fail(reason, "bad selector type in '" + text.substr(0, 16) + "'");
        s.type = char(std::toupper(static_cast<unsigned char>(body[dot + 1])));
        body.erase(dot);
        if (std::string("DECTL?").find(s.type) == std::string::npos)
            return fail(reason, "bad selector type in '" + text.substr(0, 16) + "'");
    }
    // Three characters are a channel alone, which matches any location. That differs from "--BHZ"
    // or a blank location, where anyLocation keeps its default and location is empty.
    if (body.size() == 3) {
        s.anyLocation = true;
        s.channel = slUpper(body);
    } else if (body.size() == 5) {
        const std::string location = body.substr(0, 2);
        s.location = location == "--" || location == "  " ? std::string() : slUpper(location);
        s.channel = slUpper(body.substr(2));
    } else {
        return fail(reason, "a selector is LLCCC or LLCCC.T, not '" + text.substr(0, 16) + "'");
    }
    // A blank location has become empty by now, so its blanks or dashes are not refused here.
    for (char c : s.location + s.channel) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '?')
            return fail(reason, "bad character in selector '" + text.substr(0, 16) + "'");
    }
    *selector = s;
    return true;
}

// Parses one line into a local command and copies it to the caller at the very end, so a refused
// line leaves *command as it was. The keyword may be in any case and may have blanks before it.
bool slParseCommand(const std::string& line, SlCommand* command, std::string* reason) {
    const std::vector<std::string> words = wordsOf(line);
    if (words.empty())
        return fail(reason, "empty command");
    const std::string keyword = slUpper(words[0]);
    const VerbName* found = nullptr;
    for (const VerbName& v : kVerbs)
        found = keyword == v.name ? &v : found;
    if (found == nullptr)
        return fail(reason, "unknown command");
    SlCommand c;
    c.verb = found->verb;
    const bool bare = words.size() == 1;
    switch (c.verb) {
    case SlVerb::Hello:
    case SlVerb::Batch:
    case SlVerb::End:
    case SlVerb::Bye:
        if (!bare)
            return fail(reason, keyword + " takes no argument");
        break;
    case SlVerb::Capabilities:
        for (size_t i = 1; i < words.size(); ++i)
            c.capabilities.push_back(slUpper(words[i]));
        break;
    case SlVerb::Station:
        if (!parseStation(words, &c, reason))
            return false;
        break;
    case SlVerb::Select: {
        const size_t after = line.find_first_not_of(" \t");
        // Skips the keyword and exactly one separator, since further blanks can mean a blank
        // location and would be lost in words. For "SELECT   BHZ" with three blanks, rest is 7 and
        // the text passed on is "  BHZ".
        const size_t rest = after + words[0].size() + 1;
        // A bare SELECT has nothing after the keyword and succeeds with no selectors.
        if (rest < line.size() && !parseSelect(line.substr(rest), &c, reason))
            return false;
        break;
    }
    case SlVerb::Data:
    case SlVerb::Fetch:
    case SlVerb::Time:
        if (!parseWindow(words, &c, reason))
            return false;
        break;
    case SlVerb::Info: {
        // Used just to check the word; the command keeps the level as upper-case text.
        SlInfoLevel level;
        if (words.size() != 2 || !slInfoLevelParse(words[1], &level))
            return fail(reason, "INFO takes one of ID, CAPABILITIES, STATIONS, STREAMS, GAPS, "
                                "CONNECTIONS, ALL");
        c.infoLevel = slUpper(words[1]);
        break;
    }
    }
    *command = c;
    return true;
}
