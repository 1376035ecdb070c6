/*
 * Splits XFER inputs and builds them. xferInput() writes the big-endian length that
 * takeXferConfig() reads through Input::u32(), so the two must change together.
 */
#include "tests/fuzz/XferInput.h"

#include <cstring>
#include <memory>

namespace fuzz {

const XferConfig& takeXferConfig(Input& input) {
    // One record serves the whole process: the next call overwrites what an earlier reference
    // shows.
    static const auto cnf = std::make_unique<XferConfig>();
    std::memset(cnf.get(), 0, sizeof(XferConfig));
    const std::vector<uint8_t> body = input.take(input.u32());
    // Exactly the body's size, so a read past the body also leaves the allocation, where a memory
    // checker can notice it.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[body.size()]);
    std::copy(body.begin(), body.end(), exact.get());
    xfer_DecodeCnf(cnf.get(), exact.get(), static_cast<int>(body.size()));
    return *cnf;
}

std::vector<uint8_t> xferInput(const std::vector<uint8_t>& config,
                               const std::vector<uint8_t>& rest) {
    const auto size = static_cast<uint32_t>(config.size());
    std::vector<uint8_t> bytes;
    bytes.reserve(4 + config.size() + rest.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8_t>(size >> shift));
    bytes.insert(bytes.end(), config.begin(), config.end());
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

} // namespace fuzz
