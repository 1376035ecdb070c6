#pragma once

#include "config/InterfaceLanguage.h"

#include <QString>

// What `make` says in the interface language `lang` (0 English, any other value Russian); English
// is installed again afterwards.
template <typename Make>
QString inLanguage(int lang, Make make) {
    useConfiguredLanguage(lang);
    const QString text = make();
    useConfiguredLanguage(0);
    return text;
}
