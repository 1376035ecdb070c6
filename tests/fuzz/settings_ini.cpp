// The settings file as the programs read it: the store's parse of the file (byte-order marks,
// windows-1251, sections and lines), the process-wide configuration loaded from it, and the
// catalogue and its selection restored from it. The input is the file "./Parvane.ini" of a
// scratch folder, made the current folder while the input runs.
#include "catalogue/CNRTSINFO.h"
#include "config/AppConfig.h"
#include "settings/QNSettings.h"
#include "tests/fuzz/FuzzSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace {

// Makes the scratch folder the current one for the life of the object.
class InScratchFolder {
public:
    InScratchFolder() {
        static const std::string folder = fuzz::scratchPath("settings");
        static const bool made = ::mkdir(folder.c_str(), 0700) == 0;
        if (!made || ::getcwd(m_previous, sizeof m_previous) == nullptr ||
            ::chdir(folder.c_str()) != 0)
            std::abort();
    }
    // libFuzzer reads its corpus by relative paths: the folder it started in is restored.
    ~InScratchFolder() {
        if (::chdir(m_previous) != 0)
            std::abort();
    }
    InScratchFolder(const InScratchFolder&) = delete;
    InScratchFolder& operator=(const InScratchFolder&) = delete;

private:
    char m_previous[PATH_MAX];
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InScratchFolder inScratch;
    fuzz::writeScratch("Parvane.ini", data, size);
    {
        QNSettings store(QStringLiteral("Parvane.ini"), true);
        loadConfig(store);
    }
    CNRTSINFO catalogue;
    catalogue.RestoreFromSettings(ServerRecord(), true);
    catalogue.RestoreFromSettings(ServerRecord(), false);
    return 0;
}
