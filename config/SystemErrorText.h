#ifndef PARVANE_CONFIG_SYSTEMERRORTEXT_H
#define PARVANE_CONFIG_SYSTEMERRORTEXT_H

#include <QString>

// The text of a system error code (an errno value, or NET_ENOHOST) in the language installed
// (config/InterfaceLanguage.h): the codes that file and network failures commonly end with are
// translated (context "SystemError", the C library's English texts as the sources); any other
// code gets the C library's own text. Thread-safe once the translators are installed.
QString systemErrorText(int error);

// "<path>: <the system's reason>", as every message about a local file names what failed.
QString pathErrorText(const QString& path, int error);

#endif
