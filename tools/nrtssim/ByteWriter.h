// Big-endian byte writers shared by the simulated server's ISI, IACP and XFER encoders.
// Deliberately independent of the client's pack functions in util/, so that a misread field
// layout cannot hide in both the client and the server that checks it.
#ifndef PARVANE_TOOLS_NRTSSIM_BYTEWRITER_H
#define PARVANE_TOOLS_NRTSSIM_BYTEWRITER_H

#include <cstdint>
#include <string>
#include <vector>

namespace nrtssim {

using Bytes = std::vector<uint8_t>;

// Appends the low width bytes of value (width 1 to 8), most significant first.
void appendBigEndian(Bytes* out, uint64_t value, int width);
// Appends value big-endian.
void appendU16(Bytes* out, uint16_t value);
// Appends value big-endian.
void appendU32(Bytes* out, uint32_t value);
// Appends the IEEE 754 bits of value big-endian.
void appendReal64(Bytes* out, double value);
// Appends the first width bytes of text, zero-filled when text is shorter.
void appendText(Bytes* out, const std::string& text, size_t width);

} // namespace nrtssim

#endif
