// Station, channel and location codes in the settings file: any stored text decodes, and every
// code (the input as UTF-8) comes back from its stored form unchanged, as a channel code and
// as a station code. A difference aborts.
#include "catalogue/SettingsCodes.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    codeFromSettings(text);
    if (codeFromSettings(settingsText(text)) != text ||
        codeFromSettings(settingsStationName(text)) != text)
        std::abort();
    return 0;
}
