// Command-line parsing shared by the parvane-cli commands: options, times, channels and the
// server to talk to.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

// Exit statuses of parvane-cli.
constexpr int CLI_EXIT_OK = 0;
constexpr int CLI_EXIT_NO_DATA = 1;
constexpr int CLI_EXIT_ERROR = 2;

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

// A time given on the command line: epoch seconds ("1304426063", "1304426063.5") or an
// ISO-8601 UTC time ("2011-05-03T12:34:23", optionally with a fraction and a final "Z"). False
// for anything else, or a date or time of day that does not exist.
bool parseCliTime(const QString& text, double* seconds);

// A stream named on the command line: STA.CHN or STA.CHN.LOC (LOC "--" or none: the stream
// without a location code, kept as two blanks).
struct CliChannel {
    QString sta;
    QString chn;
    QString loc;
};

// Parses the values of --channel (each may hold several streams separated by commas). False
// with *error naming the first text that is not a stream: a station of 1 to 7, a channel of 3
// and a location of 1 or 2 letters, digits, "-" or "_".
bool parseCliChannels(const QStringList& values, std::vector<CliChannel>* channels, QString* error);

// The server options every command that talks to a server takes.
struct CliServer {
    QString host;
    int port = 0;
    int protocol = 0;                                   // PROTOCOL_ISI or PROTOCOL_XFER
    int connectAttempts = CLI_DEFAULT_CONNECT_ATTEMPTS; // 0: without end
};

// The table entries of --host, --port, --protocol and --connect-attempts.
std::vector<CliOption> cliServerOptions();

// Reads the server options from parsed values (--host required; --port 1-65535, default 39136;
// --protocol isi or xfer, default isi; --connect-attempts a whole number >= 0). False with
// *error.
bool readCliServer(const QMap<QString, QStringList>& values, CliServer* server, QString* error);

// "host:port", for messages.
QString cliServerName(const CliServer& server);

// "no connection to host:port", followed by " after N attempt(s)" when attempts > 0.
QString cliNoConnection(const CliServer& server);
