// parvane: the desktop program. Sets up the application object and the locale, then runs the
// main window, whose constructor reads the settings and whose destructor saves them.
#include "config/AppConfig.h"
#include "ui/ParvaneDlg.h"
#include "ui/SignalCloser.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char** argv) {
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
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, &QCoreApplication::quit);
    window.show();
    return app.exec();
}
