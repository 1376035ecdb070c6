#ifndef PARVANE_CONFIG_INTERFACELANGUAGE_H
#define PARVANE_CONFIG_INTERFACELANGUAGE_H

#include <QLocale>

// The language the process speaks. Every text shown to a person goes through tr() (or
// QCoreApplication::translate() outside a QObject) with the English text as the source; the
// translations are translations/parvane_<language>.ts, compiled at build time and embedded as
// :/i18n/parvane_<language>.qm. Qt's own texts (message box buttons, the file dialog) come from
// Qt's catalogue of the same language (qt_<language>.qm, Debian's qt6-translations-l10n).
//
// Install a language on the main thread, before any worker thread starts that looks texts up:
// look-ups through QCoreApplication::translate() are thread-safe in Qt 6 once the translators are
// installed. Each change sends the widgets a LanguageChange event. Needs the application object.

// The language of the configuration value `lang`: English for 0, Russian for any other value.
QLocale configuredLocale(int lang);

// Installs the translations of `locale`'s language: the program's own when it has one (English,
// the source language, otherwise), and then Qt's of the same language. Installing the language
// already in use does nothing. False without an application object, or when Qt's catalogue for a
// translated language is missing: Qt's own texts then stay English.
bool useLanguage(const QLocale& locale);

// useLanguage(configuredLocale(lang)).
bool useConfiguredLanguage(int lang);

#endif
