#pragma once

#include "config/InterfaceLanguage.h"

// What `make` gives with the interface language `lang` installed (0 English, any other value
// Russian); English is installed again afterwards. Needs the application object.
template <typename Make> auto inLanguage(int lang, Make make) -> decltype(make()) {
    useConfiguredLanguage(lang);
    auto result = make();
    useConfiguredLanguage(0);
    return result;
}
