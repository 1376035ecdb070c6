#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace {

// Qt's catalogue of the interface language, owned by the application object; null until wanted.
QPointer<QTranslator>& qtRussianCatalogue() {
    static QPointer<QTranslator> catalogue;
    return catalogue;
}

bool& qtCatalogueInUse() {
    static bool inUse = false;
    return inUse;
}

} // namespace

bool useQtTranslations(int language) {
    QPointer<QTranslator>& catalogue = qtRussianCatalogue();
    const bool russian = language != 0;
    if (russian && catalogue.isNull()) {
        auto* loaded = new QTranslator(QCoreApplication::instance());
        if (!loaded->load(QStringLiteral("qt_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            delete loaded;
            qWarning("Qt's Russian texts (qt_ru.qm) are not in %s: Qt's dialogs stay English",
                     qPrintable(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
            return false;
        }
        catalogue = loaded;
        qtCatalogueInUse() = false;
    }
    if (catalogue.isNull() || qtCatalogueInUse() == russian)
        return true;
    // Each change sends the widgets a LanguageChange: Qt's dialogs then retranslate themselves.
    if (russian)
        QCoreApplication::installTranslator(catalogue);
    else
        QCoreApplication::removeTranslator(catalogue);
    qtCatalogueInUse() = russian;
    return true;
}
