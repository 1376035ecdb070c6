// parvane: the desktop program. Sets up the application object and the locale, then runs the
// main window, whose constructor reads the settings and whose destructor saves them.
#include "config/AppConfig.h"
#include "ui/ParvaneDlg.h"
#include "ui/SignalCloser.h"

#include <QApplication>
#include <QLocale>

#include <csignal>

int main(int argc, char** argv) {
    // SIGTERM and SIGINT wait until the window can close the normal way: the window shows itself
    // while it is constructed, before its signal handling is in place. Blocked before any thread
    // starts, so that every thread Qt starts keeps them blocked and only this one takes them.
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
    Q_INIT_RESOURCE(images);

    ParvaneDlg window;
    SignalCloser closer(&window);
    pthread_sigmask(SIG_UNBLOCK, &closing, nullptr);
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, &QCoreApplication::quit);
    window.show();
    return app.exec();
}
