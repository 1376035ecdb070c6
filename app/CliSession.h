// What every parvane-cli command that talks to a server shares: the stop flag raised by
// Ctrl-C, the log of the protocol clients on standard error, and the server record.
#pragma once

#include "app/CliOptions.h"
#include "config/AppConfig.h"

#include <atomic>

struct LogioHandle;

// The stop flag of the process: raised by Ctrl-C (SIGINT) and SIGTERM once
// installCliStopHandlers has run, like the Stop button of the desktop program.
std::atomic<int>& cliStopFlag();
void installCliStopHandlers();
// True when a signal raised the stop flag.
bool cliStoppedBySignal();

// A logger writing the protocol clients' messages to standard error, so that standard output
// holds only the command's own results.
LogioHandle* cliLogger();

// The server record of the command line's server, for the catalogue loader and the jobs.
ServerRecord cliServerRecord(const CliServer& server);

// Prints "parvane-cli <command>: <text>" on standard error.
void cliError(const char* command, const QString& text);
