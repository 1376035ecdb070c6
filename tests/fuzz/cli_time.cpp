// Times on parvane-cli's command line: the input as UTF-8 text. An accepted time must be a
// finite number of seconds.
#include "cli/CliTime.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const double now = 1609459200.25; // a fixed "now", so that every run decides alike
    double seconds = 0;
    if (parseCliTime(text, now, &seconds) && !std::isfinite(seconds))
        std::abort();
    return 0;
}
