// What every parvane-cli command that talks to a server shares: the stop flag raised by
// signals, the messages on standard error at the chosen verbosity, the progress line, the log
// of the protocol clients, and the server record.
#pragma once

#include "cli/CliOptions.h"
#include "config/AppConfig.h"

#include <QByteArray>

#include <atomic>
#include <string>

struct LogioHandle;

// The stop flag of the process, like the Stop button of the desktop program. Once
// installCliStopHandlers has run, SIGINT, SIGTERM and SIGHUP raise it, and SIGPIPE is ignored
// (a write to a closed standard output then fails, and cliPrintLine raises the flag as for
// SIGPIPE).
std::atomic<int>& cliStopFlag();
void installCliStopHandlers();
// Raises the stop flag as signal sig would.
void cliStopAsSignal(int sig);
// True when a signal (or a closed standard output) raised the stop flag.
bool cliStoppedBySignal();
// The name of the signal that raised the stop flag ("SIGINT" ...), empty when none did.
QString cliStopSignalName();
// CLI_EXIT_SIGNAL + the number of the signal that raised the stop flag.
int cliSignalExitStatus();

// How much the messages below say; Normal until set.
void setCliVerbosity(CliVerbosity verbosity);
CliVerbosity cliVerbosity();

// A logger for the protocol clients: their timestamped lines on standard error with
// --verbose, otherwise none of them. The XFER client's library log goes there too.
LogioHandle* cliLogger();

// The server record of the command line's server, for the catalogue loader and the jobs.
ServerRecord cliServerRecord(const CliServer& server);

// "parvane-cli <command>: <text>" on standard error: always (an error), unless --quiet (a
// note), or only with --verbose (detail). Each first clears the progress line.
void cliError(const char* command, const QString& text);
void cliNote(const char* command, const QString& text);
void cliDetail(const char* command, const QString& text);
// cliNote of "warning: <text>".
void cliWarning(const char* command, const QString& text);

// Why the live session refused a packet (kLiveRefusedAhead, kLiveRefusedRate of
// live/LiveFeed.h), in the operator's language; another reason as it is.
QString cliRefusalText(const std::string& reason);

// Prints the help text of a command, source text `usage` of translation context `context` (as
// QT_TRANSLATE_NOOP marks it), in the operator's language on standard output.
void cliPrintHelp(const char* context, const char* usage);

// Shows text as the progress line on standard error, updated in place, when standard error is
// a terminal and the verbosity is Normal; otherwise does nothing.
void cliProgressLine(const QString& text);
// Clears the progress line, if one is shown.
void cliClearProgressLine();

// Writes line and a line break to standard output and flushes it. False when that failed; a
// closed pipe (EPIPE) then raises the stop flag as SIGPIPE would.
bool cliPrintLine(const QByteArray& line);
