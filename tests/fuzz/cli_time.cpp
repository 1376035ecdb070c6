// Times on the programs' command lines (utilParseTime): the input as text. An accepted time
// must be a finite number of seconds.
#include "tests/fuzz/FuzzSupport.h"
#include "util/util.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A heap block of exactly the text and its terminator, so that a read beyond it is caught.
    const std::unique_ptr<char[]> text(new char[size + 1]);
    if (size > 0)
        std::memcpy(text.get(), data, size);
    text[size] = '\0';
    const double now = 1609459200.25; // a fixed "now", so that every run decides alike
    double seconds = 0;
    if (utilParseTime(text.get(), now, &seconds) && !std::isfinite(seconds))
        std::abort();
    return 0;
}
