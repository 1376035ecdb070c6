// Lines of a program's output left in English where another language was asked for. A line
// counts as English when it holds a Latin word but no Cyrillic letter; what is no word of a
// language does not count: options and their values, codes, numbers, paths, names of programs,
// commands and formats, metavariables in capitals, texts in quotes, and examples of command
// lines (a line that begins with a program's name, not followed by a colon as its messages
// are). A heuristic for the
// language tests, which run every program under a Russian locale. No Qt.
#ifndef PARVANE_TESTS_SUPPORT_ENGLISHLINES_H
#define PARVANE_TESTS_SUPPORT_ENGLISHLINES_H

#include <string>
#include <vector>

namespace testsupport {

// The lines of UTF-8 `text` that hold a Latin word and no Cyrillic letter.
std::vector<std::string> englishLines(const std::string& text);

} // namespace testsupport

#endif
