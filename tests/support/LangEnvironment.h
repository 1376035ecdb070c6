#pragma once

#include <QProcessEnvironment>

// This process's environment with LANG := `lang` and LANGUAGE, LC_ALL and LC_MESSAGES removed:
// a program started with it takes its language from `lang`.
inline QProcessEnvironment environmentWithLang(const char* lang) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANG"), QString::fromLatin1(lang));
    return environment;
}
