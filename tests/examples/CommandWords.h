// A command line as a shell splits it into words: single and double quotes and backslashes
// honoured, a comment (# at the start of a word) dropped, a trailing & noted.
#ifndef PARVANE_TESTS_EXAMPLES_COMMANDWORDS_H
#define PARVANE_TESTS_EXAMPLES_COMMANDWORDS_H

#include <QString>
#include <QStringList>

namespace examples {

struct CommandWords {
    QStringList words;
    bool background = false; // ends in &
    bool complete = true;    // false: a quote left open
};

CommandWords splitCommand(const QString& line);

} // namespace examples

#endif
