/*
 * Appends fixed-width fields to a byte vector; the integer and real writers all go through
 * appendBigEndian.
 */
#include "tools/nrtssim/ByteWriter.h"

#include <cstring>

namespace nrtssim {

void appendBigEndian(Bytes* out, uint64_t value, int width) {
    // Width 2 shifts by 8, then by 0, so 258 becomes 01 02; bits above the width are dropped.
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
        out->push_back(static_cast<uint8_t>(value >> shift));
}

void appendU16(Bytes* out, uint16_t value) {
    appendBigEndian(out, value, 2);
}

void appendU32(Bytes* out, uint32_t value) {
    appendBigEndian(out, value, 4);
}

void appendReal64(Bytes* out, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    appendBigEndian(out, bits, 8);
}

void appendText(Bytes* out, const std::string& text, size_t width) {
    for (size_t i = 0; i < width; ++i)
        out->push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

} // namespace nrtssim
