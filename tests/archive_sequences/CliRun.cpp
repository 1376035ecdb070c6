/*
 * Starts the program, optionally signals it after a delay, then waits for its end and collects
 * exit status and output. The waits that have no delay of their own are bounded by one guard, so a
 * hanging child is reported as hung.
 */
#include "tests/archive_sequences/CliRun.h"

#include <QProcess>

namespace {

// A guard against a program that hangs; never reached by one that works.
constexpr int kHangGuardMs = 60000;

} // namespace

CliOutcome runCli(const QStringList& args, const QString& folder, CliStop stop) {
    CliOutcome outcome;
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(PARVANE_CLI), args);
    if (!process.waitForStarted(kHangGuardMs)) {
        outcome.err = process.errorString();
        return outcome;
    }
    outcome.started = true;
    if (stop.kind == CliStop::Terminate) {
        // waitForReadyRead watches the current read channel, so without this the delay would not
        // start from output on standard error.
        process.setReadChannel(QProcess::StandardError);
        process.waitForReadyRead(kHangGuardMs);
    }
    // A child that ends within afterMs gets no signal, and signalled stays false.
    if (stop.kind != CliStop::None && !process.waitForFinished(stop.afterMs) &&
        process.state() == QProcess::Running) {
        outcome.signalled = true;
        if (stop.kind == CliStop::Kill)
            process.kill();
        else
            process.terminate();
    }
    // waitForFinished is false for a process that has ended already.
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(kHangGuardMs)) {
        outcome.hung = true;
        process.kill();
        process.waitForFinished(kHangGuardMs);
    }
    outcome.exited = process.exitStatus() == QProcess::NormalExit;
    // A child ended by a signal has no exit code of its own; -1 marks that.
    outcome.status = outcome.exited ? process.exitCode() : -1;
    outcome.out = QString::fromUtf8(process.readAllStandardOutput());
    outcome.err = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}
