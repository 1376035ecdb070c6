/*
 * Swaps the process's translators when the interface language changes. The requested locale is
 * compared with the name kept in one static record; on a difference the old translators go first,
 * then the program's catalogue is loaded and installed, then Qt's. Qt's is looked for only when
 * the program has a catalogue of its own. The record has no lock, so calls must not overlap.
 */
#include "config/InterfaceLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace {

struct Installed {
    QString name; // QLocale::name() of the language asked for last; empty before the first
    // The application object owns the translators; QPointer turns null when it deletes them, so a
    // later removal skips them instead of using dead pointers.
    QPointer<QTranslator> own;
    QPointer<QTranslator> qt;
};

Installed& installed() {
    static Installed state;
    return state;
}

void removeInstalled(Installed& state) {
    for (QPointer<QTranslator>* t : {&state.own, &state.qt}) {
        if (t->isNull())
            continue;
        QCoreApplication::removeTranslator(*t);
        delete t->data();
    }
}

// A translator loaded with `file` + "_" + the best of `locale`'s languages from `folder`; null
// when none is there. Owned by the application object.
QTranslator* loadTranslator(const QLocale& locale, const QString& file, const QString& folder) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(locale, file, QStringLiteral("_"), folder))
        return translator;
    delete translator;
    return nullptr;
}

} // namespace

QLocale configuredLocale(int lang) {
    return lang == 0 ? QLocale(QLocale::English, QLocale::UnitedStates)
                     : QLocale(QLocale::Russian, QLocale::Russia);
}

bool useLanguage(const QLocale& locale) {
    if (!QCoreApplication::instance())
        return false;
    Installed& state = installed();
    if (state.name == locale.name())
        return true;
    removeInstalled(state);
    // Stored before loading, so a repeated call for this locale returns true without another load,
    // whatever this one finds.
    state.name = locale.name();
    state.own = loadTranslator(locale, QStringLiteral("parvane"), QStringLiteral(":/i18n"));
    if (state.own.isNull())
        return true; // English: the source texts
    QCoreApplication::installTranslator(state.own);
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Asks for the language the loaded catalogue reports, not the requested one, so both sets of
    // texts match.
    state.qt = loadTranslator(QLocale(state.own->language()), QStringLiteral("qt"), qtFolder);
    if (state.qt.isNull()) {
        qWarning("Qt's texts for %s (qt_%s.qm) are not in %s: Qt's dialogs stay English",
                 qPrintable(state.own->language()), qPrintable(state.own->language()),
                 qPrintable(qtFolder));
        return false;
    }
    QCoreApplication::installTranslator(state.qt);
    return true;
}

bool useConfiguredLanguage(int lang) {
    return useLanguage(configuredLocale(lang));
}
