#ifndef PARVANE_OUTPUT_CONTROLESCAPE_H
#define PARVANE_OUTPUT_CONTROLESCAPE_H

#include <QString>

// A message that may hold texts from a file (station codes, paths) made safe for a terminal or
// a one-line display: every control character (0-31, 127-159) is written as "\n", "\r", "\t"
// or "\xHH", a line or paragraph separator as "\u2028" or "\u2029", and a backslash is
// doubled, so no escape sequence reaches a terminal and no text passes for another. Printable
// characters of any script pass unchanged.
QString escapeControls(const QString& text);

#endif
