// The settings file as the programs read it: the store's parse of the file (byte-order marks,
// windows-1251, sections and lines), the process-wide configuration loaded from it, and the
// catalogue and its selection restored from it. The input is the file "./Parvane.ini" of a
// scratch folder that is the current folder.
#include "catalogue/CNRTSINFO.h"
#include "config/AppConfig.h"
#include "settings/QNSettings.h"
#include "tests/fuzz/FuzzSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = fuzz::scratchPath("settings");
    static const bool entered = ::mkdir(folder.c_str(), 0700) == 0 && ::chdir(folder.c_str()) == 0;
    if (!entered)
        std::abort();
    fuzz::writeScratch("Parvane.ini", data, size);
    {
        QNSettings store(QStringLiteral("Parvane.ini"), true);
        loadConfig(store);
    }
    CNRTSINFO catalogue;
    catalogue.RestoreFromSettings(true);
    catalogue.RestoreFromSettings(false);
    return 0;
}
