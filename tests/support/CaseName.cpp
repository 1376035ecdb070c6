/*
 * Copies the kept characters in one pass and writes an underscore only once another kept character
 * follows a gap, so a trailing run leaves nothing.
 */
#include "tests/support/CaseName.h"

namespace testsupport {

std::string caseName(const std::string& text) {
    std::string name;
    bool gap = false;
    for (const char c : text) {
        const bool kept =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!kept) {
            // Stays false until something has been kept, so leading bytes such as the "[!" of
            // "[!B]HZ" add no underscore.
            gap = !name.empty();
            continue;
        }
        if (gap)
            name += '_';
        gap = false;
        name += c;
    }
    return name.empty() ? std::string("empty") : name;
}

} // namespace testsupport
