// parvane-cli catalogue and times: the server's catalogue through the catalogue loader, with
// the connection attempts bounded as --connect-attempts says.
#include "app/CliCommands.h"
#include "app/CliSession.h"
#include "catalogue/CNRTSCHANINFO.h"
#include "catalogue/CNRTSINFO.h"
#include "catalogue/CNRTSSTAINFO.h"
#include "catalogue/CatalogueExchange.h"
#include "catalogue/PrintableCode.h"
#include "config/AppConfig.h"
#include "util/util.h"

#include <cstdio>

namespace {

const char* const CATALOGUE_USAGE =
    "Usage: parvane-cli catalogue --host H [--port P] [--protocol isi|xfer]\n"
    "                             [--connect-attempts N]\n"
    "Prints the server's catalogue, one channel per line: station, channel, location\n"
    "(\"--\" for none) and samples per second.\n"
    "\n"
    "  --host H              server name or address (required)\n"
    "  --port P              TCP port (default 39136)\n"
    "  --protocol isi|xfer   protocol the server speaks (default isi)\n"
    "  --connect-attempts N  give up after N refused connection attempts, with the protocol's\n"
    "                        delays between them (default 3; 0: without end)\n"
    "\n"
    "Examples:\n"
    "  parvane-cli catalogue --host 127.0.0.1 --port 39136\n"
    "  parvane-cli catalogue --host nrts.example.org --protocol xfer --port 14002\n";

const char* const TIMES_USAGE =
    "Usage: parvane-cli times --host H [--port P] [--protocol isi|xfer]\n"
    "                         [--connect-attempts N]\n"
    "Prints each channel of the server's catalogue with the first and last time of the data\n"
    "the server holds (yyyy:ddd-hh:mm:ss.msc, UTC; \"unknown\" when the server names none).\n"
    "Options as for 'parvane-cli catalogue'.\n"
    "\n"
    "Examples:\n"
    "  parvane-cli times --host 127.0.0.1\n"
    "  parvane-cli times --host 127.0.0.1 --protocol xfer --port 14002 --connect-attempts 0\n";

// The loader's exchange with the attempts bounded as --connect-attempts says, stopped by Ctrl-C.
CatalogueExchangeResult exchange(const CliServer& server, CNRTSINFO* catalogue,
                                 CatalogueOperation operation) {
    // Both the stop flag and the logger are process-wide objects with static storage, so the
    // pointers stored here stay valid for the whole exchange.
    CatalogueExchangeSettings settings;
    settings.connectAttempts = server.connectAttempts;
    settings.stop = &cliStopFlag();
    settings.isi.logger = cliLogger();
    return exchangeCatalogue(*catalogue, cliServerRecord(server), operation, settings);
}

// Loads the catalogue (and with times, the data times) from the server; prints why it could
// not and returns false.
bool load(const char* command, const CliServer& server, bool times, CNRTSINFO* catalogue) {
    // The second exchange runs only after the first succeeded, on the same catalogue object. It
    // overwrites e, so the messages below describe whichever exchange ran last.
    CatalogueExchangeResult e = exchange(server, catalogue, CatalogueOperation::Load);
    if (e.ok && times)
        e = exchange(server, catalogue, CatalogueOperation::UpdateTimes);
    // Success is tested before the signal: a Ctrl-C that comes too late to break the exchange does
    // not discard a complete result.
    if (e.ok)
        return true;
    // A signal is checked before the other causes because a stopped exchange also comes back with
    // ok false. Without this order an interruption by the operator would be reported as a
    // connection or catalogue error.
    if (cliStoppedBySignal())
        cliError(command, QStringLiteral("stopped"));
    else if (e.gaveUp)
        cliError(command, cliNoConnection(server));
    else
        cliError(command, QStringLiteral("cannot load the catalogue from %1: %2")
                              .arg(cliServerName(server), e.reason));
    return false;
}

// A location of nothing but blanks prints as "--". parseCliChannels turns "--" back into two
// blanks, so a printed location can be given to fetch as it stands.
QByteArray locationText(const QString& loc) {
    return loc.trimmed().isEmpty() ? QByteArray("--") : printableCode(loc);
}

// Any negative time counts as not known, while 0 is printed as a real time.
QByteArray timeText(double t) {
    if (t < 0)
        return "unknown";
    // The text is built in a local buffer, so it is handed back as a QByteArray, which owns its
    // bytes after buf is gone.
    char buf[UTIL_ATTODT_BUFLEN];
    return utilAttodt(t, 0, buf);
}

// Walks stations and their channels in the order the catalogue holds them, without sorting.
void printChannels(const CNRTSINFO& catalogue, bool times) {
    for (const CNRTSSTAINFO* station : catalogue.stations) {
        for (const CNRTSCHANINFO* channel : station->channels) {
            // The widths are minimums, so a longer name moves the columns after it instead of
            // being cut. The temporary byte arrays live until the end of the printf statement,
            // which keeps their constData pointers valid.
            std::printf("%-7s %-3s %-2s", printableCode(station->name).constData(),
                        printableCode(channel->name).constData(),
                        locationText(channel->lcode).constData());
            // Either branch ends the line begun above. The rate has up to 12 significant digits
            // and no padding zeros, so 20.0 prints as "20" and 0.1 as "0.1".
            if (times)
                std::printf(" %s %s\n", timeText(channel->tbeg).constData(),
                            timeText(channel->tend).constData());
            else
                std::printf(" %s\n", QByteArray::number(channel->sps, 'g', 12).constData());
        }
    }
}

// The common body of both commands; times selects the second exchange and the columns printed.
// Help is looked for before parsing, so it works without --host and wherever it stands among the
// arguments.
int runListing(const char* command, const char* usage, bool times, const QStringList& args) {
    if (args.contains(QStringLiteral("--help"))) {
        std::fputs(usage, stdout);
        return CLI_EXIT_OK;
    }
    QMap<QString, QStringList> values;
    QString error;
    CliServer server;
    // The || stops at the first step that fails, so error holds the message of that step and the
    // server is read only from fully parsed options.
    if (!parseCliOptions(args, cliServerOptions(), &values, &error) ||
        !readCliServer(values, &server, &error)) {
        cliError(command, error + QStringLiteral(" (see --help)"));
        return CLI_EXIT_ERROR;
    }
    // Installed once the arguments are accepted and before the first network step; from here
    // Ctrl-C raises the stop flag instead of ending the process.
    installCliStopHandlers();
    CNRTSINFO catalogue;
    // With times set, a failure of the second exchange also ends here, so channels that were
    // already loaded are not listed without their times.
    if (!load(command, server, times, &catalogue))
        return CLI_EXIT_ERROR;
    printChannels(catalogue, times);
    return CLI_EXIT_OK;
}

} // namespace

int runCatalogueCommand(const QStringList& args) {
    return runListing("catalogue", CATALOGUE_USAGE, false, args);
}

int runTimesCommand(const QStringList& args) {
    return runListing("times", TIMES_USAGE, true, args);
}
