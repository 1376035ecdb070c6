// The example commands a user reads: under "Example:" in a --help text, in the README's shell
// blocks and in a man page's EXAMPLES section. A command continued with a trailing backslash is
// one example.
#ifndef PARVANE_TESTS_EXAMPLES_EXAMPLESOURCES_H
#define PARVANE_TESTS_EXAMPLES_EXAMPLESOURCES_H

#include <QString>
#include <QStringList>

namespace examples {

QStringList helpExamples(const QString& help);
// The commands of the ```sh blocks; in a block that shows a session ("$ " lines), its commands.
QStringList readmeExamples(const QString& markdown);
QStringList manPageExamples(const QString& roff);

} // namespace examples

#endif
