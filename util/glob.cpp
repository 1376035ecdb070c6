// Code patterns: "*", "?" and bracket sets over the codes of streams, letter case ignored.
#include "util.h"

#include <cerrno>
#include <cstring>

namespace {

char upper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// A bracket set of a pattern: its members from `first` up to `end` (the closing "]").
struct GlobSet {
    bool negated = false;
    const char* first = nullptr;
    const char* end = nullptr; // null: the "[" opens no set
};

GlobSet setAt(const char* open) {
    GlobSet set;
    const char* at = open + 1;
    if (*at == '!') {
        set.negated = true;
        ++at;
    }
    set.first = at;
    if (*at == ']')
        ++at; // "]" first is a member
    set.end = std::strchr(at, ']');
    return set;
}

bool inRange(char c, char low, char high) {
    for (char v : {c, lower(c), upper(c)}) {
        if (low <= v && v <= high)
            return true;
    }
    return false;
}

bool setHolds(const GlobSet& set, char c) {
    bool found = false;
    for (const char* m = set.first; m < set.end && !found; ++m) {
        if (m + 2 < set.end && m[1] == '-') {
            found = inRange(c, m[0], m[2]);
            m += 2;
        } else {
            found = upper(*m) == upper(c);
        }
    }
    return found != set.negated;
}

// Whether the one-character element of the pattern at p matches c; *next is the element after.
bool elementMatches(const char* p, char c, const char** next) {
    if (*p == '[') {
        const GlobSet set = setAt(p);
        if (set.end != nullptr) {
            *next = set.end + 1;
            return setHolds(set, c);
        }
    }
    *next = p + 1;
    return *p == '?' || upper(*p) == upper(c);
}

} // namespace

bool utilGlobMatch(const char* pattern, const char* text) {
    if (pattern == nullptr || text == nullptr) {
        errno = EINVAL;
        return false;
    }
    // One element per character, so a failed match goes back only to the last "*".
    const char* p = pattern;
    const char* t = text;
    const char* star = nullptr;
    const char* resume = text;
    while (*t != '\0') {
        const char* next = nullptr;
        if (*p == '*') {
            star = ++p;
            resume = t;
        } else if (*p != '\0' && elementMatches(p, *t, &next)) {
            p = next;
            ++t;
        } else if (star != nullptr) {
            p = star;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*')
        ++p;
    return *p == '\0';
}

bool utilGlobWellFormed(const char* pattern) {
    if (pattern == nullptr)
        return false;
    for (const char* p = pattern; *p != '\0'; ++p) {
        if (*p != '[')
            continue;
        const GlobSet set = setAt(p);
        if (set.end == nullptr)
            return false;
        p = set.end;
    }
    return true;
}

bool utilGlobHasWildcard(const char* text) {
    return text != nullptr && std::strpbrk(text, "*?[") != nullptr;
}
