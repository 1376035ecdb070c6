// parvane-cli: the headless front end of Parvane.
//
// It shares the configuration, catalogue, retrieval and output code with the desktop
// program; this file only dispatches the command line to the commands.
#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "config/AppConfig.h"
#include "config/InterfaceLanguage.h"
#include "config/Version.h"
#include "settings/QNSettings.h"
#include "util/util.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {

void printUsage(FILE* out) {
    std::fputs("Usage: parvane-cli <command> [options]\n"
               "\n"
               "Commands:\n"
               "  config     print the configuration read from ./Parvane.ini\n"
               "  catalogue  print a server's catalogue: station, channel, location, rate\n"
               "  times      print a server's channels with their first and last data time\n"
               "  fetch      fetch channels for a time window into a wfdisc table\n"
               "  sync       keep an SDS archive of miniSEED day files complete\n"
               "  follow     write channels into an SDS archive as their data arrive\n"
               "  serve      serve channels to SeedLink clients as their data arrive\n"
               "\n"
               "Run 'parvane-cli <command> --help' for the options of a command,\n"
               "'parvane-cli --version' for the version.\n",
               out);
}

// Prints the configuration as the desktop program would start with it.
int runConfig(const QStringList& args) {
    if (!args.isEmpty()) {
        if (args.first() == "--help") {
            std::puts("Usage: parvane-cli config\n"
                      "Prints the configuration read from ./Parvane.ini (defaults where the "
                      "file or a key is missing).");
            return 0;
        }
        std::fprintf(stderr, "parvane-cli config: unknown option '%s'\n", qPrintable(args.first()));
        return 2;
    }
    QNSettings store(QString::fromLatin1(SETTINGS_FILE), true);
    loadConfig(store);
    std::printf("settings file    %s%s\n", SETTINGS_FILE,
                store.loadResult() ? "" : " (unreadable: defaults used)");
    std::printf("server           %s\n", qPrintable(serverHost));
    std::printf("output order     %s\n",
                outputByteOrder == 0 ? "little-endian (intel)" : "big-endian (sparc)");
    std::printf("time format      %d\n", timeFormat);
    std::printf("output folder    %s\n", qPrintable(wfdDir));
    std::printf("language         %s\n", lang == 0 ? "English" : "Russian");
    return 0;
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
        return runConfig(args);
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
    if (command == "serve")
        return runServeCommand(args);
    std::fprintf(stderr, "parvane-cli: unknown command '%s'\n\n", qPrintable(command));
    printUsage(stderr);
    return 2;
}
