// Command-line parsing shared by the parvane-cli commands: options, times, channels and the
// server to talk to.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

// Exit statuses of parvane-cli; after a signal N (or a closed standard output, SIGPIPE) the
// status is CLI_EXIT_SIGNAL + N.
constexpr int CLI_EXIT_OK = 0;         // all that was asked for was done
constexpr int CLI_EXIT_NO_DATA = 1;    // the server has no data for what was asked
constexpr int CLI_EXIT_ERROR = 2;      // an error, bad arguments included
constexpr int CLI_EXIT_INCOMPLETE = 3; // a transfer ended early; what had arrived was converted
constexpr int CLI_EXIT_PROBLEMS = 3;   // archive check: the archive's files have problems
constexpr int CLI_EXIT_SIGNAL = 128;

// Default of --connect-attempts.
constexpr int CLI_DEFAULT_CONNECT_ATTEMPTS = 3;

// One option a command takes.
struct CliOption {
    const char* name; // with the leading dashes, e.g. "--host"
    bool takesValue;  // "--name VALUE" or "--name=VALUE"; otherwise a flag
    bool repeatable;  // may be given more than once
};

// Parses args against table into values (option name -> its values in order; a flag gets one
// empty value). False with *error for an unknown option, a missing value, a value given to a
// flag, a repeated option that is not repeatable, or an argument that is not an option.
bool parseCliOptions(const QStringList& args, const std::vector<CliOption>& table,
                     QMap<QString, QStringList>* values, QString* error);

// Reads the time of option `name` (utilParseTime: relative times count from now) into *t when
// the option is given; true and *t unchanged when it is not. False with *error (badTimeText)
// for a text that is no time.
bool readCliTime(const QMap<QString, QStringList>& values, const char* name, double now, double* t,
                 QString* error);

// The server options every command that talks to a server takes.
struct CliServer {
    QString host;
    int port = 0;
    int protocol = 0;                                   // PROTOCOL_ISI or PROTOCOL_XFER
    int connectAttempts = CLI_DEFAULT_CONNECT_ATTEMPTS; // 0: without end
    double connectTimeout = 0; // seconds the connection phase may take; 0: no bound
};

// How much a command says on standard error.
enum class CliVerbosity {
    Quiet,   // errors only
    Normal,  // errors, warnings, the summary, a progress line on a terminal
    Verbose, // also the protocol clients' log lines and each packet as a line
};

// The table entries of --host, --port, --protocol, --connect-attempts, --connect-timeout,
// --quiet and --verbose.
std::vector<CliOption> cliServerOptions();

// Reads the server options from parsed values (--host HOST[:PORT] required, utilSplitHostPort;
// --port 1-65535, default 39136, when --host names no port; --protocol isi or xfer, default
// isi; --connect-attempts a whole number >= 0; --connect-timeout seconds > 0). False with
// *error.
bool readCliServer(const QMap<QString, QStringList>& values, CliServer* server, QString* error);

// Reads --quiet and --verbose (not both). False with *error.
bool readCliVerbosity(const QMap<QString, QStringList>& values, CliVerbosity* verbosity,
                      QString* error);

// "OPTION is required".
QString cliRequiredText(const QString& option);
// "OPTION must be A|B|C".
QString cliChoiceText(const QString& option, const QStringList& choices);

// "FILE exists; give --overwrite to replace it".
QString cliExistsText(const QString& file);

// "host:port", for messages.
QString cliServerName(const CliServer& server);

// "no connection to host:port", followed by " after N attempt(s)" when the attempts were
// bounded; attempts is the number really made (0: not known).
QString cliNoConnection(const CliServer& server, int attempts);
// "no connection to host:port within S s (--connect-timeout)".
QString cliConnectTimeoutText(const CliServer& server);
