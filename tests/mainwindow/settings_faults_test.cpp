// A settings file the window cannot read or write, and SIGTERM at any moment: the reason goes to
// standard error and into one box shown once the window is up (never inside its construction
// or destruction), the operator's file is left as it was, and a signal closes every modal box
// as a "no" and then the window, which saves what it can.
#include "MainWindowFixture.h"

#include "ui/SignalCloser.h"
#include "ui/UserPrompts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <csignal>
#include <sys/stat.h>

namespace {

const char kConfig[] = "[-CONFIG-]\r\nSERVER=localhost\r\nLANG=0\r\n"
                       "[IDA SERVERS]\r\nserver1=localhost\r\nserver1_port=39136\r\n";

QString settingsPath() {
    return QDir::current().filePath(QStringLiteral("Parvane.ini"));
}

QByteArray settingsBytes() {
    QFile file(settingsPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeSettings() {
    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kConfig);
}

struct FaultCase {
    const char* name;
    void (*arrange)();
    const char* box;    // the whole text of the one box
    const char* reason; // what standard error must name
    // The settings file after the window has gone, as the operator left it.
    bool (*kept)();
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

void folder() {
    ASSERT_TRUE(QDir().mkpath(settingsPath() + "/kept"));
}
bool folderKept() {
    return QDir(settingsPath() + "/kept").exists();
}

void pipe() {
    ASSERT_EQ(::mkfifo(QFile::encodeName(settingsPath()).constData(), 0644), 0);
}
bool pipeKept() {
    struct stat st {};
    return ::stat(QFile::encodeName(settingsPath()).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

void readOnly() {
    writeSettings();
    ASSERT_TRUE(QFile::setPermissions(settingsPath(), QFileDevice::ReadOwner));
}
bool fileKept() {
    return settingsBytes() == QByteArray(kConfig) && !QFile::exists(settingsPath() + ".ini");
}

// The first save at shutdown meets a full disk (the failed temporary file, here a link to
// /dev/full, is removed, so the saves after it find room again).
void diskFull() {
    writeSettings();
    ASSERT_TRUE(QFile::link("/dev/full", settingsPath() + ".ini"));
}
bool fileWhole() {
    return settingsBytes().startsWith("[-CONFIG-]\r\nSERVER=localhost\r\n") &&
           !QFileInfo(settingsPath() + ".ini").exists() &&
           !QFileInfo(settingsPath() + ".ini").isSymLink();
}

const FaultCase kFaults[] = {
    {"SettingsFileIsAFolder", folder,
     "Parvane.ini could not be read: Is a directory\nThe defaults are used, and the file is not "
     "changed.",
     "Is a directory", folderKept},
    {"SettingsFileIsAPipe", pipe,
     "Parvane.ini could not be read: not a regular file\nThe defaults are used, and the file is "
     "not changed.",
     "not a regular file", pipeKept},
    {"SettingsFileIsReadOnly", readOnly, "Parvane.ini is read-only: the settings are not saved",
     "read-only", fileKept},
    {"DiskFullOnClose", diskFull,
     "The settings could not be saved: Parvane.ini was kept as it was\nNo space left on device",
     "No space left on device", fileWhole},
};

class SettingsFaults : public MainWindowTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SettingsFaults, ReasonPrintedAndShownOnceWhileTheWindowIsUp) {
    const FaultCase& c = GetParam();
    c.arrange();
    testing::internal::CaptureStderr();
    window_ = std::make_unique<ParvaneDlg>(seams_);
    EXPECT_TRUE(prompts_.messages.empty()) << "no box while the window is being built";
    QCoreApplication::processEvents(); // the event loop runs
    window_->close();                  // saves while the window is up
    window_.reset();
    const std::string printed = testing::internal::GetCapturedStderr();

    ASSERT_EQ(prompts_.messages.size(), 1u);
    EXPECT_EQ(prompts_.messages[0].icon, QMessageBox::Warning);
    EXPECT_EQ(prompts_.messages[0].text, QString::fromUtf8(c.box));
    EXPECT_NE(printed.find("parvane: " + settingsPath().toStdString() + ": "), std::string::npos)
        << printed;
    EXPECT_NE(printed.find(c.reason), std::string::npos) << printed;
    EXPECT_TRUE(c.kept());
}

INSTANTIATE_TEST_SUITE_P(Faults, SettingsFaults, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// What a box does when SIGTERM arrives while it is open; `result` tells how it ended.
struct ModalCase {
    const char* name;
    QString (*open)(QWidget* parent);
    const char* result;
};

void PrintTo(const ModalCase& c, std::ostream* os) {
    *os << c.name;
}

const ModalCase kModals[] = {
    {"QuestionAfterABrokenTransfer",
     [](QWidget* parent) {
         UserPrompts real;
         return QString::number(real.retryAbortIgnore(parent, "Parvane", "Retry?"));
     },
     "1048576"}, // QMessageBox::Ignore
    {"MessageBox",
     [](QWidget* parent) {
         UserPrompts real;
         real.message(parent, QMessageBox::Warning, "Parvane", "Note");
         return QStringLiteral("closed");
     },
     "closed"},
    {"FileDialog",
     [](QWidget* parent) {
         UserPrompts real;
         return QStringLiteral("chosen:") + real.saveFileName(parent, "File", ".", "*.wfdisc");
     },
     "chosen:"},
    {"NoModalBox", [](QWidget*) { return QStringLiteral("none"); }, "none"},
};

class SignalWhileModal : public MainWindowTest, public ::testing::WithParamInterface<ModalCase> {};

TEST_P(SignalWhileModal, ClosesTheBoxAsNoAndTheWindowSaving) {
    writeSettings();
    ParvaneDlg& window = openWindow();
    SignalCloser closer(&window);
    ASSERT_TRUE(closer.active());
    bool forced = false;
    QTimer::singleShot(0, &window, [] { std::raise(SIGTERM); });
    QTimer::singleShot(5000, &window, [&forced] { // a hung test would hide the fault
        if (QWidget* modal = QApplication::activeModalWidget()) {
            forced = true;
            modal->close();
        }
    });
    const QString result = GetParam().open(&window);
    EXPECT_FALSE(forced);
    EXPECT_EQ(result, QString::fromUtf8(GetParam().result));
    EXPECT_TRUE(QTest::qWaitFor([&window] { return !window.isVisible(); }, 5000));
    EXPECT_FALSE(forced);
    EXPECT_TRUE(settingsBytes().contains("[WINDOW]\r\nwinstate=norm\r\n")) << "saved on close";
}

INSTANTIATE_TEST_SUITE_P(Modals, SignalWhileModal, ::testing::ValuesIn(kModals),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
