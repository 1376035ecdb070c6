// Inputs of the XFER targets that need a configuration: a 32-bit length, a configuration body
// of that many bytes (or what is left), then the target's own bytes.
#ifndef PARVANE_TESTS_FUZZ_XFERINPUT_H
#define PARVANE_TESTS_FUZZ_XFERINPUT_H

#include "tests/fuzz/FuzzSupport.h"
#include "xfer/xfer.h"

namespace fuzz {

// Decodes the configuration at the front of input into the process's record (zeroed first;
// left as the decoder leaves it when the body does not decode) and returns that record.
const XferConfig& takeXferConfig(Input& input);

// The configuration body and the bytes after it, as a seed.
std::vector<uint8_t> xferInput(const std::vector<uint8_t>& config,
                               const std::vector<uint8_t>& rest);

} // namespace fuzz

#endif
