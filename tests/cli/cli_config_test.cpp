// parvane-cli config: the configuration the desktop program would start with, and which settings
// file it was read from, or that there is none (or none that can be read) and the defaults apply.
#include "tests/support/LangEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <ostream>

namespace {

// The expected lines are compared whole, so the blanks between a label and its value are checked
// too. They are UTF-8, as one case is in Russian.
struct ConfigCase {
    const char* name;
    const char* lang;
    // None leaves the folder empty, Settings writes a real file, and Folder puts a directory under
    // the file's name, so that the name exists but cannot be read as a file.
    enum File { None, Settings, Folder } file;
    const char* firstLine; // %1: the folder
    const char* serverLine;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const ConfigCase& c, std::ostream* os) {
    *os << c.name;
}

const ConfigCase kConfigCases[] = {
    {"NoFile", "C", ConfigCase::None,
     "settings file    none (no ./Parvane.ini in %1): the defaults apply",
     "server           localhost"},
    {"AFile", "C", ConfigCase::Settings, "settings file    %1/Parvane.ini",
     "server           127.0.0.1"},
    {"AFolderInItsPlace", "C", ConfigCase::Folder,
     "settings file    %1/Parvane.ini cannot be read (Is a directory): the defaults apply",
     "server           localhost"},
    {"NoFileInRussian", "ru_RU.UTF-8", ConfigCase::None,
     "файл настроек    нет (в %1 нет ./Parvane.ini): действуют значения по умолчанию",
     "сервер           localhost"},
};

class CliConfig : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(CliConfig, SaysWhichSettingsFileItRead) {
    const ConfigCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Symbolic links are resolved first because this path is put into the expected lines, and the
    // program may report its working directory in resolved form.
    const QString folder = QDir(dir.path()).canonicalPath();
    if (c.file == ConfigCase::Settings) {
        QFile file(dir.filePath("Parvane.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The server differs from the default localhost, so the second output line shows whether
        // the file was really read.
        file.write("[-CONFIG-]\r\nSERVER=127.0.0.1\r\nLANG=1\r\n");
    }
    if (c.file == ConfigCase::Folder) {
        ASSERT_TRUE(QDir(dir.path()).mkdir("Parvane.ini"));
    }
    QProcess cli;
    cli.setWorkingDirectory(folder);
    cli.setProcessEnvironment(environmentWithLang(c.lang));
    cli.start(QStringLiteral(PARVANE_CLI), {"config"});
    ASSERT_TRUE(cli.waitForFinished(20000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(cli.readAllStandardOutput()).split(u'\n');
    // Guards the two indexed reads below: with less output the test ends here.
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QString::fromUtf8(c.firstLine).arg(folder));
    EXPECT_EQ(lines[1], QString::fromUtf8(c.serverLine));
}

INSTANTIATE_TEST_SUITE_P(Files, CliConfig, ::testing::ValuesIn(kConfigCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
