#include "catalogue/CodeGlob.h"

namespace {

// A bracket set of a pattern: its members between `first` and `end` (the closing "]").
struct GlobSet {
    bool negated = false;
    int first = 0;
    int end = -1; // -1: the "[" opens no set
};

GlobSet setAt(const QString& pattern, int open) {
    GlobSet set;
    int at = open + 1;
    if (at < pattern.size() && pattern[at] == u'!') {
        set.negated = true;
        ++at;
    }
    set.first = at;
    if (at < pattern.size() && pattern[at] == u']')
        ++at; // "]" first is a member
    set.end = pattern.indexOf(u']', at);
    return set;
}

QChar folded(QChar c) {
    return c.toCaseFolded();
}

bool inRange(QChar c, QChar low, QChar high) {
    const QChar variants[] = {c, c.toLower(), c.toUpper()};
    for (QChar v : variants) {
        if (low <= v && v <= high)
            return true;
    }
    return false;
}

bool setHolds(const QString& pattern, const GlobSet& set, QChar c) {
    bool found = false;
    for (int i = set.first; i < set.end && !found; ++i) {
        if (i + 2 < set.end && pattern[i + 1] == u'-') {
            found = inRange(c, pattern[i], pattern[i + 2]);
            i += 2;
        } else {
            found = folded(pattern[i]) == folded(c);
        }
    }
    return found != set.negated;
}

// Whether the one-character element of `pattern` at `p` matches `c`; *next is the element after.
bool elementMatches(const QString& pattern, int p, QChar c, int* next) {
    if (pattern[p] == u'[') {
        const GlobSet set = setAt(pattern, p);
        if (set.end >= 0) {
            *next = set.end + 1;
            return setHolds(pattern, set, c);
        }
    }
    *next = p + 1;
    return pattern[p] == u'?' || folded(pattern[p]) == folded(c);
}

} // namespace

bool globMatches(const QString& pattern, const QString& text) {
    // One element per character, so a failed match goes back only to the last "*": linear in
    // practice, never exponential.
    int p = 0, t = 0;
    int starP = -1, starT = 0;
    while (t < text.size()) {
        int next = 0;
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = ++p;
            starT = t;
        } else if (p < pattern.size() && elementMatches(pattern, p, text[t], &next)) {
            p = next;
            ++t;
        } else if (starP >= 0) {
            p = starP;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

bool globWellFormed(const QString& pattern) {
    for (int p = 0; p < pattern.size(); ++p) {
        if (pattern[p] != u'[')
            continue;
        const GlobSet set = setAt(pattern, p);
        if (set.end < 0)
            return false;
        p = set.end;
    }
    return true;
}

bool globHasWildcard(const QString& text) {
    for (QChar c : text) {
        if (c == u'*' || c == u'?' || c == u'[')
            return true;
    }
    return false;
}
