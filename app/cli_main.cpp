// parvane-cli: the headless front end of Parvane.
//
// It shares the configuration, catalogue, retrieval and output code with the desktop
// program; this file only dispatches the command line to the commands.
#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "config/AppConfig.h"
#include "config/CommandLineTexts.h"
#include "config/InterfaceLanguage.h"
#include "config/Version.h"
#include "util/util.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {

const char* const CLI_USAGE = QT_TRANSLATE_NOOP(
    "CliMain", "Usage: parvane-cli <command> [options]\n"
               "\n"
               "Commands:\n"
               "  config     print the configuration read from ./Parvane.ini\n"
               "  catalogue  print a server's catalogue: station, channel, location, rate\n"
               "  times      print a server's channels with their first and last data time\n"
               "  fetch      fetch channels for a time window into a wfdisc table\n"
               "  sync       keep an SDS archive of miniSEED day files complete\n"
               "  follow     write channels into an SDS archive as their data arrive\n"
               "  archive    index, sum up or check an SDS archive (index, status, check)\n"
               "  serve      serve channels to SeedLink clients as their data arrive\n"
               "\n"
               "Run 'parvane-cli <command> --help' for the options of a command,\n"
               "'parvane-cli --version' for the version.\n");

void printUsage(FILE* out) {
    std::fputs(QCoreApplication::translate("CliMain", CLI_USAGE).toLocal8Bit().constData(), out);
}

} // namespace

int main(int argc, char* argv[]) {
    utilBoundHeapArenas(UTIL_PROGRAM_HEAP_ARENAS);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(APPLICATION_NAME));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(APPLICATION_VERSION));
    QCoreApplication::setOrganizationName(QString::fromLatin1(ORGANIZATION_NAME));
    QCoreApplication::setOrganizationDomain(QString::fromLatin1(ORGANIZATION_DOMAIN));
    keepNumericLocaleC();
    // Messages in the operator's language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), English when
    // the program has no translation for it; installed before any job thread starts.
    useLanguage(QLocale::system());

    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() == "--help" || args.first() == "-h") {
        printUsage(args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? CLI_EXIT_ERROR : CLI_EXIT_OK;
    }
    if (args.first() == "--version") {
        std::printf("parvane-cli %s\n", PARVANE_VERSION);
        return CLI_EXIT_OK;
    }
    const QString command = args.takeFirst();
    if (command == "config")
        return runConfigCommand(args);
    if (command == "catalogue")
        return runCatalogueCommand(args);
    if (command == "times")
        return runTimesCommand(args);
    if (command == "fetch")
        return runFetchCommand(args);
    if (command == "sync")
        return runSyncCommand(args);
    if (command == "follow")
        return runFollowCommand(args);
    if (command == "archive")
        return runArchiveCommand(args);
    if (command == "serve")
        return runServeCommand(args);
    const QString unknown =
        QCoreApplication::translate("CliMain", "unknown command '%1'").arg(command);
    std::fprintf(stderr, "parvane-cli: %s\n", qPrintable(seeHelpText(unknown)));
    return CLI_EXIT_ERROR;
}
