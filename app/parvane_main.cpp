// parvane: the desktop program. Sets up the application object and the locale, then runs the
// main window, whose constructor reads the settings and whose destructor saves them.
#include "config/AppConfig.h"
#include "config/CommandLineTexts.h"
#include "config/InterfaceLanguage.h"
#include "config/Version.h"
#include "ui/ParvaneDlg.h"
#include "ui/SignalCloser.h"
#include "ui/UserPrompts.h"
#include "util/util.h"

#include <QApplication>
#include <QDir>
#include <QLocale>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

const char* const kUsage = QT_TRANSLATE_NOOP(
    "ParvaneMain",
    "Usage: parvane [--desktop-home]\n"
    "       parvane --help | --version\n"
    "The desktop client for seismic waveforms from NRTS data servers. It works in the folder\n"
    "it is started in and keeps its settings in ./Parvane.ini there.\n"
    "\n"
    "  --desktop-home  work in ~/Parvane instead (created when missing); the desktop menu\n"
    "                  entry starts the program so\n"
    "  --help          print this text and exit\n"
    "  --version       print the version and exit\n");

enum class Start { Window, DesktopHome, Help, Version, BadArguments };

// What the arguments ask for; *bad is the first one that is no option of the program.
Start readArguments(int argc, char** argv, QString* bad) {
    Start start = Start::Window;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0)
            return Start::Help;
        if (std::strcmp(argv[i], "--version") == 0)
            return Start::Version;
        if (std::strcmp(argv[i], "--desktop-home") != 0) {
            *bad = QString::fromLocal8Bit(argv[i]);
            return Start::BadArguments;
        }
        start = Start::DesktopHome;
    }
    return start;
}

// The help, the version or the bad argument, in the locale's language, without a display.
int answerArguments(Start start, const QString& bad, int argc, char** argv) {
    QCoreApplication app(argc, argv);
    useLanguage(QLocale::system());
    switch (start) {
    case Start::Help:
        std::fputs(QCoreApplication::translate("ParvaneMain", kUsage).toLocal8Bit().constData(),
                   stdout);
        return 0;
    case Start::Version:
        std::printf("parvane %s\n", PARVANE_VERSION);
        return 0;
    default:
        std::fprintf(stderr, "parvane: %s\n", qPrintable(seeHelpText(unknownOptionText(bad))));
        return 2;
    }
}

// Makes ~/Parvane the working folder, creating it when missing. False, with a message to the
// operator, when that cannot be done: the program then does not run in an unexpected folder.
bool enterDesktopHome() {
    const QString home = QDir::homePath();
    const QString folder = QDir(home).filePath(QStringLiteral("Parvane"));
    if (!home.isEmpty() && QDir().mkpath(folder) && QDir::setCurrent(folder))
        return true;
    const QString text =
        QCoreApplication::translate("ParvaneMain", "Cannot work in the folder %1").arg(folder);
    std::fprintf(stderr, "parvane: %s\n", qPrintable(text));
    UserPrompts().message(nullptr, QMessageBox::Critical, QStringLiteral("Parvane"), text);
    return false;
}

} // namespace

int main(int argc, char** argv) {
    utilBoundHeapArenas(UTIL_PROGRAM_HEAP_ARENAS);
    QString bad;
    const Start start = readArguments(argc, argv, &bad);
    if (start != Start::Window && start != Start::DesktopHome)
        return answerArguments(start, bad, argc, argv);
    // SIGTERM and SIGINT are taken by this thread only: blocked before any thread starts, so
    // that every thread Qt starts keeps them blocked, and unblocked here once the handler that
    // closes the window the normal way is in place. Every message box, from the first on, can
    // so be closed by a signal; one that arrives while the window is being built closes it as
    // soon as the event loop runs.
    sigset_t closing;
    sigemptyset(&closing);
    sigaddset(&closing, SIGTERM);
    sigaddset(&closing, SIGINT);
    pthread_sigmask(SIG_BLOCK, &closing, nullptr);

    QApplication app(argc, argv);
    keepNumericLocaleC();
    QCoreApplication::setApplicationName(QString::fromLatin1(APPLICATION_NAME));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(APPLICATION_VERSION));
    QCoreApplication::setOrganizationName(QString::fromLatin1(ORGANIZATION_NAME));
    QCoreApplication::setOrganizationDomain(QString::fromLatin1(ORGANIZATION_DOMAIN));
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    QLocale::setDefault(locale);
    // The locale's language until the window installs the configured one.
    useLanguage(QLocale::system());
    Q_INIT_RESOURCE(images);
    SignalCloser closer;
    pthread_sigmask(SIG_UNBLOCK, &closing, nullptr);
    if (start == Start::DesktopHome && !enterDesktopHome())
        return 1;

    ParvaneDlg window;
    closer.setWindow(&window);
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, &QCoreApplication::quit);
    window.show();
    return app.exec();
}
