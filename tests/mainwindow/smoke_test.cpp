// The real program on a virtual X display: it opens its window, titled with the version it prints
// for --version, and SIGTERM ends it the normal way, through the window's shutdown, which writes
// the settings file.
#include "tests/support/EnglishLines.h"
#include "tests/support/LangEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace {

constexpr int kPollMs = 50;
constexpr int kPolls = 100;          // for Xvfb's display number
constexpr int kWindowWaitMs = 30000; // the window may take a while in a sanitizer build
// A hang limit only: shutting down saves the settings file several times, each synced to disk,
// which a machine busy writing other files can make slow.
constexpr int kShutdownLimitMs = 120000;

// An X server on a free display of its own choosing; stopped when destroyed.
class VirtualDisplay {
public:
    // Empty `display()` and a reason when it could not start.
    VirtualDisplay() {
        const QString program = QStandardPaths::findExecutable("Xvfb");
        if (program.isEmpty()) {
            reason_ = "Xvfb is not installed";
            return;
        }
        // -displayfd 1: Xvfb picks a free display and prints its number on standard output.
        server_.start(program,
                      {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
        if (!server_.waitForStarted(5000)) {
            reason_ = "Xvfb could not be started";
            return;
        }
        QByteArray out;
        for (int i = 0; i < kPolls && !out.contains('\n'); ++i) {
            if (server_.state() == QProcess::NotRunning)
                break;
            server_.waitForReadyRead(kPollMs);
            out += server_.readAllStandardOutput();
        }
        bool ok = false;
        const int number = out.trimmed().toInt(&ok);
        if (!ok) {
            reason_ =
                "Xvfb did not start: " + server_.readAllStandardError().trimmed().toStdString();
            return;
        }
        display_ = QStringLiteral(":%1").arg(number);
    }
    ~VirtualDisplay() {
        if (server_.state() == QProcess::NotRunning)
            return;
        server_.terminate();
        if (!server_.waitForFinished(5000))
            server_.kill();
        server_.waitForFinished(5000);
    }

    QString display() const { return display_; }
    std::string reason() const { return reason_; }

    // The window tree of the display as xwininfo prints it (names in double quotes).
    QString windowTree() const {
        QProcess tree;
        tree.start(QStandardPaths::findExecutable("xwininfo"),
                   {"-root", "-tree", "-display", display_});
        if (!tree.waitForFinished(5000))
            return QString();
        return QString::fromLocal8Bit(tree.readAllStandardOutput());
    }

private:
    QProcess server_;
    QString display_;
    std::string reason_;
};

// The version the program prints for --version ("parvane 1.0" gives "1.0"); empty on failure.
QString printedVersion() {
    QProcess program;
    program.start(QStringLiteral(PARVANE_PROGRAM), {QStringLiteral("--version")});
    if (!program.waitForFinished(10000))
        return QString();
    const QString out = QString::fromLatin1(program.readAllStandardOutput()).trimmed();
    return out.startsWith(QLatin1String("parvane ")) ? out.mid(8) : QString();
}

// The help and a bad argument, answered without a display, under a Russian locale: every line
// Russian, a bad argument in one line.
TEST(ProgramSmoke, AnswersItsCommandLineInTheLocalesLanguage) {
    const struct {
        QStringList args;
        int status;
    } runs[] = {{{"--help"}, 0}, {{"--colour"}, 2}};
    for (const auto& r : runs) {
        QProcess program;
        QProcessEnvironment env = environmentWithLang("ru_RU.UTF-8");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(PARVANE_PROGRAM), r.args);
        ASSERT_TRUE(program.waitForFinished(10000));
        EXPECT_EQ(program.exitCode(), r.status);
        const QString said =
            QString::fromUtf8(program.readAllStandardOutput() + program.readAllStandardError());
        EXPECT_FALSE(said.trimmed().isEmpty());
        EXPECT_TRUE(testsupport::englishLines(said.toStdString()).empty()) << said.toStdString();
        if (r.status != 0) {
            EXPECT_EQ(said.count('\n'), 1) << said.toStdString();
        }
    }
}

TEST(ProgramSmoke, OpensItsWindowAndSavesItsSettingsOnSigterm) {
    if (QStandardPaths::findExecutable("xwininfo").isEmpty())
        GTEST_SKIP() << "xwininfo (x11-utils) is not installed";
    VirtualDisplay x;
    if (x.display().isEmpty())
        GTEST_SKIP() << x.reason();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        QFile ini(dir.filePath("Parvane.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[-CONFIG-]\r\nSERVER=localhost\r\nLANG=0\r\n"
                  "[IDA SERVERS]\r\nserver1=localhost\r\nserver1_port=39136\r\n");
    }
    // A sanitizer build reports what the desktop's system libraries keep until exit (the D-Bus
    // connection of the platform theme); only leaks through those libraries are let pass.
    const QString suppressions = dir.filePath("lsan.supp");
    {
        QFile file(suppressions);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("leak:libdbus-1.so\n");
    }
    const QString version = printedVersion();
    ASSERT_FALSE(version.isEmpty());
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LSAN_OPTIONS", "suppressions=" + suppressions);
    env.insert("DISPLAY", x.display());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.remove("XAUTHORITY");
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(dir.path());
    program.start(QStringLiteral(PARVANE_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(5000));

    const QString title = QStringLiteral("\"Parvane qt v%1\"").arg(version);
    QElapsedTimer waited;
    waited.start();
    QString tree;
    while (!tree.contains(title) && program.state() != QProcess::NotRunning &&
           waited.elapsed() < kWindowWaitMs) {
        QThread::msleep(kPollMs);
        tree = x.windowTree();
    }
    if (!tree.contains(title)) {
        program.kill();
        program.waitForFinished(5000);
    }
    ASSERT_TRUE(tree.contains(title))
        << "no window on " << x.display().toStdString() << "; windows:\n"
        << tree.left(2000).toStdString()
        << "\nprogram said: " << program.readAllStandardError().toStdString()
        << program.readAllStandardOutput().toStdString();

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(kShutdownLimitMs));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

    QFile ini(dir.filePath("Parvane.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    EXPECT_TRUE(text.contains("[WINDOW]\r\nwinstate=norm\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("[Columns Width]")) << text.toStdString();
}

} // namespace
