#ifndef PARVANE_TESTS_ARCHIVE_CLIPROCESS_H
#define PARVANE_TESTS_ARCHIVE_CLIPROCESS_H

// parvane-cli run as a program for the tests of its archive commands.

#include <QString>
#include <QStringList>

#include <vector>

namespace archivetest {

struct CliRun {
    int status = -1; // -1 when it did not end normally
    QString out;
    QString err;
};

// Runs parvane-cli with args in folder, its language from lang (a LANG value).
CliRun runCli(const QString& folder, const QStringList& args, const char* lang = "C");

// The lines of the "Examples:" section of a help text that run parvane-cli, without the
// program's name, split at blanks.
std::vector<QStringList> helpExamples(const QString& help);

} // namespace archivetest

#endif
