// parvane-cli config: the configuration the desktop program would start with, and the settings
// file it comes from (or that there is none and the defaults apply).
#include "cli/CliCommands.h"
#include "cli/CliSession.h"
#include "config/AppConfig.h"
#include "config/CommandLineTexts.h"
#include "settings/QNSettings.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// The context "CliConfig" must match the one runConfigCommand gives cliPrintHelp.
const char* const CONFIG_USAGE = QT_TRANSLATE_NOOP(
    "CliConfig", "Usage: parvane-cli config\n"
                 "Prints the configuration read from ./Parvane.ini (defaults where the file or a "
                 "key is missing) and which settings file that was.\n");

// Which settings file the store read: its full path, or why it read none.
QString settingsFileText(const QNSettings& store, const QString& path) {
    // A failed read is tested before a missing file, so that it is shown with its reason. The path
    // is relative to the current folder; the texts therefore name the full path or the folder
    // searched, as in "none (no Parvane.ini in /data)".
    const QFileInfo file(path);
    if (!store.loadResult())
        return QCoreApplication::translate("CliConfig",
                                           "%1 cannot be read (%2): the defaults apply")
            .arg(file.absoluteFilePath(), store.lastFileErrorString());
    if (!file.exists())
        return QCoreApplication::translate("CliConfig", "none (no %1 in %2): the defaults apply")
            .arg(path, file.absolutePath());
    return file.absoluteFilePath();
}

// "label            value", the values in one column.
bool printSetting(const QString& label, const QString& value) {
    // Labels are padded to 16 characters plus a blank, so values start in column 18; a longer
    // label is not cut and shifts its value. The local encoding is used because paths and
    // translated labels may hold more than ASCII.
    return cliPrintLine((label.leftJustified(16) + u' ' + value).toLocal8Bit());
}

} // namespace

int runConfigCommand(const QStringList& args) {
    // The command takes no options besides --help, and only the first argument decides: "--help x"
    // prints the help, "x --help" is an unknown option.
    if (!args.isEmpty()) {
        if (args.first() == "--help") {
            cliPrintHelp("CliConfig", CONFIG_USAGE);
            return CLI_EXIT_OK;
        }
        cliError("config", seeHelpText(unknownOptionText(args.first())));
        return CLI_EXIT_ERROR;
    }
    const QString path = QString::fromLatin1(SETTINGS_FILE);
    // The store has to be loaded before anything is printed: loadConfig supplies the settings
    // shown below, and settingsFileText asks the same store how the reading went.
    QNSettings store(path, true);
    loadConfig(store);
    // The && chain stops at the first line that cannot be written, and the command then ends with
    // the error status. Byte order and language are each tested against 0 only, so any other value
    // shows as big-endian or Russian.
    const bool printed =
        printSetting(QCoreApplication::translate("CliConfig", "settings file"),
                     settingsFileText(store, path)) &&
        printSetting(QCoreApplication::translate("CliConfig", "server"), serverHost) &&
        printSetting(QCoreApplication::translate("CliConfig", "output order"),
                     outputByteOrder == 0
                         ? QCoreApplication::translate("CliConfig", "little-endian (intel)")
                         : QCoreApplication::translate("CliConfig", "big-endian (sparc)")) &&
        printSetting(QCoreApplication::translate("CliConfig", "time format"),
                     QString::number(timeFormat)) &&
        printSetting(QCoreApplication::translate("CliConfig", "output folder"), wfdDir) &&
        printSetting(QCoreApplication::translate("CliConfig", "language"),
                     lang == 0 ? QCoreApplication::translate("CliConfig", "English")
                               : QCoreApplication::translate("CliConfig", "Russian"));
    return printed ? CLI_EXIT_OK : CLI_EXIT_ERROR;
}
