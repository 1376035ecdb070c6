// parvane-cli run as a child process, to its end or stopped by a signal at a chosen moment.
#ifndef PARVANE_TESTS_ARCHIVE_SEQUENCES_CLIRUN_H
#define PARVANE_TESTS_ARCHIVE_SEQUENCES_CLIRUN_H

#include <QString>
#include <QStringList>

// How a run is stopped.
struct CliStop {
    enum Kind {
        None,      // it runs to its end
        Kill,      // SIGKILL afterMs after it was started
        Terminate, // SIGTERM afterMs after its first output on standard error
    };
    Kind kind = None;
    int afterMs = 0;
};

struct CliOutcome {
    bool started = false;   // else err says why it could not be
    bool exited = false;    // it ended by itself or by handling the signal: status is its status
    int status = -1;        // exit status
    bool signalled = false; // the signal was sent (it was still running)
    bool hung = false;      // it did not end within a minute of what it was waiting for
    QString out;
    QString err;
};

// Runs the program PARVANE_CLI with args in folder.
CliOutcome runCli(const QStringList& args, const QString& folder, CliStop stop);

#endif
