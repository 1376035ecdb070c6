/*
 * Runs the command-line program in a process of its own, collecting its status and output, and
 * takes the example commands out of its help text as argument lists that runCli accepts.
 */
#include "tests/archive/CliProcess.h"

#include "tests/support/LangEnvironment.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace archivetest {

CliRun runCli(const QString& folder, const QStringList& args, const char* lang) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(environmentWithLang(lang));
    process.start(QStringLiteral(PARVANE_CLI), args);
    EXPECT_TRUE(process.waitForStarted(5000));
    EXPECT_TRUE(process.waitForFinished(30000)) << "parvane-cli did not end";
    CliRun r;
    // After a crash exitCode() means nothing, so -1 stands in for it.
    r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = QString::fromUtf8(process.readAllStandardOutput());
    r.err = QString::fromUtf8(process.readAllStandardError());
    return r;
}

std::vector<QStringList> helpExamples(const QString& help) {
    std::vector<QStringList> examples;
    const qsizetype at = help.indexOf(QStringLiteral("Examples:\n"));
    if (at < 0)
        return examples;
    for (const QString& line : help.mid(at).split(QLatin1Char('\n'))) {
        // "  parvane-cli a b" becomes {"a", "b"}. There is no quoting, so an argument holding a
        // blank would be split.
        if (line.startsWith(QStringLiteral("  parvane-cli ")))
            examples.push_back(line.trimmed().split(QLatin1Char(' ')).mid(1));
    }
    return examples;
}

} // namespace archivetest
