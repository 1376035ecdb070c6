// The IDA first-difference compression, as an NRTS server writes it: the first sample, then
// the difference of each sample from the one before, each as a variable-length signed value
// (first byte: continuation bit 7, six magnitude bits, sign bit 0; following bytes:
// continuation bit 7 and seven more magnitude bits). The client only decodes; the simulated
// server and the tests compress with this.
#ifndef PARVANE_TOOLS_NRTSSIM_IDACOMPRESS_H
#define PARVANE_TOOLS_NRTSSIM_IDACOMPRESS_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nrtssim {

// Appends the coding of one value (one to five bytes) to out.
void idaCompressValue(int32_t value, std::vector<uint8_t>& out);

// Compresses count 32-bit samples; differences wrap around in 32 bits.
std::vector<uint8_t> idaCompress32(const int32_t* samples, size_t count);

// Compresses count 16-bit samples; differences wrap around in 16 bits.
std::vector<uint8_t> idaCompress16(const int16_t* samples, size_t count);

} // namespace nrtssim

#endif
