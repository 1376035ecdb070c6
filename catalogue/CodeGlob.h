#ifndef PARVANE_CATALOGUE_CODEGLOB_H
#define PARVANE_CATALOGUE_CODEGLOB_H

#include <QString>

// Glob patterns over station, channel and location codes: the window's wildcard mask and
// station filter, and parvane-cli's selectors, match with these rules.
//   "*"       any run of characters, none included
//   "?"       any one character
//   "[abc]"   one character of the set; "a-z" in a set is a range, "-" first or last itself
//   "[!abc]"  one character not in the set; "]" first in a set is itself
// Letter case is ignored; every other character stands for itself. A "[" that no "]" closes
// stands for itself too (globWellFormed tells such patterns apart).

// True when the whole of `text` matches `pattern`.
bool globMatches(const QString& pattern, const QString& text);

// True when every "[" of `pattern` opens a set that a "]" closes.
bool globWellFormed(const QString& pattern);

// True when `text` holds a "*", "?" or "[": a pattern rather than a code.
bool globHasWildcard(const QString& text);

#endif
