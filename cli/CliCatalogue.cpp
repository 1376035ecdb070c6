// parvane-cli catalogue and times: the server's catalogue through the catalogue loader, with
// the connection attempts bounded as --connect-attempts says.
#include "catalogue/CNRTSCHANINFO.h"
#include "catalogue/CNRTSINFO.h"
#include "catalogue/CNRTSSTAINFO.h"
#include "catalogue/CatalogueExchange.h"
#include "catalogue/PrintableCode.h"
#include "catalogue/StreamName.h"
#include "cli/CliCatalogueLoad.h"
#include "cli/CliCommands.h"
#include "cli/CliConnectTimer.h"
#include "cli/CliSession.h"
#include "config/AppConfig.h"
#include "config/CommandLineTexts.h"
#include "util/util.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

// Marked for translation under "CliCatalogue", the context runListing passes to cliPrintHelp for
// both usage texts; they have to stay the same.
const char* const CATALOGUE_USAGE = QT_TRANSLATE_NOOP(
    "CliCatalogue",
    "Usage: parvane-cli catalogue --host HOST[:PORT] [--port P] [--protocol isi|xfer]\n"
    "                             [--connect-attempts N] [--connect-timeout SECONDS]\n"
    "                             [--quiet | --verbose]\n"
    "Prints the server's catalogue, one channel per line: station, channel, location\n"
    "(\"--\" for none) and samples per second.\n"
    "\n"
    "  --host HOST[:PORT]    the server's name or address, and its TCP port (required)\n"
    "  --port P              the TCP port when --host names none (default 39136)\n"
    "  --protocol isi|xfer   protocol the server speaks (default isi)\n"
    "  --connect-attempts N  give up after N failed connection attempts, with the protocol's\n"
    "                        delays between them (default 3; 0: without end)\n"
    "  --connect-timeout SECONDS\n"
    "                        give up when the exchange has not succeeded after SECONDS\n"
    "  --quiet               errors only on standard error\n"
    "  --verbose             also the protocol clients' log lines on standard error\n"
    "\n"
    "Exit status: 0 listed, 2 error, 128+N after signal N (130 Ctrl-C, 143 SIGTERM,\n"
    "129 SIGHUP, 141 a closed standard output).\n"
    "\n"
    "Examples:\n"
    "  parvane-cli catalogue --host 127.0.0.1:39136\n"
    "  parvane-cli catalogue --host nrts.example.org --protocol xfer --port 14002\n");

const char* const TIMES_USAGE = QT_TRANSLATE_NOOP(
    "CliCatalogue",
    "Usage: parvane-cli times --host HOST[:PORT] [--port P] [--protocol isi|xfer]\n"
    "                         [--connect-attempts N] [--connect-timeout SECONDS]\n"
    "                         [--quiet | --verbose]\n"
    "Prints each channel of the server's catalogue with the first and last time of the data\n"
    "the server holds (yyyy:ddd-hh:mm:ss.msc, UTC; \"unknown\" when the server names none).\n"
    "Options as for 'parvane-cli catalogue'.\n"
    "\n"
    "Examples:\n"
    "  parvane-cli times --host 127.0.0.1\n"
    "  parvane-cli times --host 127.0.0.1 --protocol xfer --port 14002 --connect-attempts 0\n");

// The loader's exchange with the attempts bounded as --connect-attempts says, stopped by a
// signal or --connect-timeout.
CatalogueExchangeResult exchange(const CliServer& server, CNRTSINFO* catalogue,
                                 CatalogueOperation operation, bool* timedOut) {
    // Attempts, stop flag and logger come from the command line's settings, so the loader obeys
    // the same limits and verbosity as the rest of the program. Zero attempts means trying without
    // end, and then only success, a signal or the timer ends the exchange.
    CatalogueExchangeSettings settings;
    settings.connectAttempts = server.connectAttempts;
    settings.stop = &cliStopFlag();
    settings.isi.logger = cliLogger();
    // The timer shares the stop flag with the signals, so running out of time ends the exchange
    // the same way. That is why the caller needs *timedOut to tell the two apart. Each call makes
    // a new timer, so the time allowed counts for one exchange.
    CliConnectTimer timer(server.connectTimeout, &cliStopFlag());
    CatalogueExchangeResult result =
        exchangeCatalogue(*catalogue, cliServerRecord(server), operation, settings);
    // Told after every exchange, whether it succeeded or not, since there is nothing left for the
    // timer to limit.
    timer.connected();
    *timedOut = timer.expired();
    // The XFER exchange raises the flag itself when its attempts run out; what follows (a
    // fetch) must not take that for a stop.
    if (!cliStoppedBySignal())
        cliStopFlag().store(0);
    return result;
}

// Names the protocol that was not tried: a server addressed as ISI gets the hint for XFER, and the
// other way round.
QString otherProtocolHint(const CliServer& server) {
    return server.protocol == PROTOCOL_ISI
               ? QCoreApplication::translate("CliCatalogue",
                                             "it may be an XFER server: try --protocol xfer")
               : QCoreApplication::translate("CliCatalogue",
                                             "it may be an ISI server: try --protocol isi");
}

} // namespace

// Chooses the sentence by the kind of problem. The client's own reason appears only where it adds
// something; an unknown host or unknown channels are explained by the names alone. Where several
// texts are inserted they go through one arg() call, so a "%1" inside a server's reason is not
// taken for a placeholder.
QString cliConnectProblemText(const CliServer& server, ConnectProblem problem,
                              const QString& reason, int attempts) {
    const QString name = cliServerName(server);
    switch (problem) {
    case ConnectProblem::UnknownHost:
        return QCoreApplication::translate("CliCatalogue", "the host name '%1' cannot be resolved")
            .arg(server.host);
    case ConnectProblem::OtherProtocol:
        return QCoreApplication::translate("CliCatalogue",
                                           "%1 did not answer as an %2 server (%3); %4")
            .arg(name, server.protocol == PROTOCOL_ISI ? "ISI" : "XFER", reason,
                 otherProtocolHint(server));
    case ConnectProblem::UnknownStreams:
        return QCoreApplication::translate("CliCatalogue", "%1 has none of the channels asked for")
            .arg(name);
    // The number of attempts is added only when there was more than one: 3 gives " (3 attempts)",
    // 1 gives nothing.
    case ConnectProblem::Refused:
        return QCoreApplication::translate("CliCatalogue", "%1 refused the request: %2%3")
            .arg(name, reason,
                 attempts > 1
                     ? QCoreApplication::translate("CliCatalogue", " (%1 attempts)").arg(attempts)
                     : QString());
    case ConnectProblem::Closed:
        return QCoreApplication::translate("CliCatalogue",
                                           "%1 closed the connection without an answer (%2)")
            .arg(name, reason);
    case ConnectProblem::OversizedEntry:
        return QCoreApplication::translate("CliCatalogue",
                                           "%1 sent a list entry larger than any entry can be (%2)")
            .arg(name, reason);
    // Takes NoAnswer and any kind without a sentence of its own, worded as no connection after the
    // attempts made.
    default:
        return cliNoConnection(server, attempts);
    }
}

// The cause of a failure is dropped on purpose, the timeout included; a caller that has to explain
// it uses cliLoadCatalogue.
bool cliTryLoadCatalogue(const CliServer& server, CNRTSINFO* catalogue) {
    bool timedOut = false;
    return exchange(server, catalogue, CatalogueOperation::Load, &timedOut).ok;
}

// Runs one exchange for the catalogue and, with times, a second that updates the data times in the
// same object, so the second makes sense only after the first has succeeded. Each has its own
// attempts and time limit. A failure is reported here, and callers just pass the status on.
int cliLoadCatalogue(const char* command, const CliServer& server, bool times,
                     CNRTSINFO* catalogue) {
    bool timedOut = false;
    CatalogueExchangeResult e = exchange(server, catalogue, CatalogueOperation::Load, &timedOut);
    if (e.ok && times && !timedOut)
        e = exchange(server, catalogue, CatalogueOperation::UpdateTimes, &timedOut);
    if (e.ok)
        return CLI_EXIT_OK;
    // Asked first because an exchange cut short by a signal also comes back as a failure, and its
    // reason would hide the real cause. The status is then 128+N, for example 130 for Ctrl-C.
    if (cliStoppedBySignal()) {
        cliError(
            command,
            QCoreApplication::translate("CliCatalogue", "stopped by %1").arg(cliStopSignalName()));
        return cliSignalExitStatus();
    }
    // From the most certain cause to the most general: the time limit, then a problem with its own
    // sentence or attempts used up, and last the loader's reason as it stands.
    if (timedOut)
        cliError(command, cliConnectTimeoutText(server));
    else if (e.gaveUp || e.problem != ConnectProblem::NoAnswer)
        cliError(command, cliConnectProblemText(server, e.problem, e.reason, e.attempts));
    else
        cliError(command, QCoreApplication::translate("CliCatalogue",
                                                      "cannot load the catalogue from %1: %2")
                              .arg(cliServerName(server), e.reason));
    return CLI_EXIT_ERROR;
}

namespace {

// A negative time means that the server named none; zero is still a valid time.
QByteArray timeText(double t) {
    if (t < 0)
        return "unknown";
    char buf[UTIL_ATTODT_BUFLEN];
    return utilAttodt(t, 0, buf);
}

// Prints one line per channel; false when standard output was closed (a reader such as
// "head -1" that has read enough).
bool printChannels(const CNRTSINFO& catalogue, bool times) {
    for (const CNRTSSTAINFO* station : catalogue.stations) {
        for (const CNRTSCHANINFO* channel : station->channels) {
            // Negative widths pad on the right, so the columns line up: a station "PAR1" takes 7
            // characters, three of them blanks. Longer names are not cut and push the rest of the
            // line along. An empty location is shown as "--", which keeps the number of fields the
            // same for scripts.
            QByteArray line = QStringLiteral("%1 %2 %3")
                                  .arg(printableText(station->name), -7)
                                  .arg(printableText(channel->name), -3)
                                  .arg(printableText(locationToken(channel->lcode)), -2)
                                  .toLatin1();
            // The last columns depend on the command: the first and last data time, or the sample
            // rate with up to 12 significant digits, so 20 prints as "20" without trailing zeros.
            if (times)
                line += ' ' + timeText(channel->tbeg) + ' ' + timeText(channel->tend);
            else
                line += ' ' + QByteArray::number(channel->sps, 'g', 12);
            if (!cliPrintLine(line))
                return false;
        }
    }
    return true;
}

// The common body of both commands, which differ in name, usage text and the times flag. That flag
// decides both whether the data times are fetched and which columns are printed, so the columns
// match what was loaded.
int runListing(const char* command, const char* usage, bool times, const QStringList& args) {
    if (args.contains(QStringLiteral("--help"))) {
        cliPrintHelp("CliCatalogue", usage);
        return CLI_EXIT_OK;
    }
    installCliStopHandlers();
    QMap<QString, QStringList> values;
    QString error;
    CliServer server;
    CliVerbosity verbosity = CliVerbosity::Normal;
    if (!parseCliOptions(args, cliServerOptions(), &values, &error) ||
        !readCliServer(values, &server, &error) || !readCliVerbosity(values, &verbosity, &error)) {
        cliError(command, seeHelpText(error));
        return CLI_EXIT_ERROR;
    }
    // Set before the catalogue is loaded, because exchange() takes its logger from the session.
    setCliVerbosity(verbosity);
    CNRTSINFO catalogue;
    // cliLoadCatalogue has already said what went wrong, so its status is returned without another
    // message.
    const int status = cliLoadCatalogue(command, server, times, &catalogue);
    if (status != CLI_EXIT_OK)
        return status;
    if (printChannels(catalogue, times))
        return CLI_EXIT_OK;
    // Output that ended early is an error, or 128+N when a signal such as SIGPIPE came with it.
    return cliStoppedBySignal() ? cliSignalExitStatus() : CLI_EXIT_ERROR;
}

} // namespace

// Without times, a single exchange is enough and the sample rates are listed.
int runCatalogueCommand(const QStringList& args) {
    return runListing("catalogue", CATALOGUE_USAGE, false, args);
}

// With times, a second exchange follows for the data times, which replace the sample rate in the
// listing.
int runTimesCommand(const QStringList& args) {
    return runListing("times", TIMES_USAGE, true, args);
}
