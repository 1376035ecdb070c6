#include "tools/nrtssim/IdaCompress.h"

#include <type_traits>

namespace nrtssim {

namespace {

// Differences are taken in the unsigned type of the samples so that they wrap around.
template <typename Sample>
std::vector<uint8_t> compressSeries(const Sample* samples, size_t count) {
    using Word = std::make_unsigned_t<Sample>;
    std::vector<uint8_t> out;
    out.reserve(count * 2);
    Word previous = 0;
    for (size_t i = 0; i < count; ++i) {
        const Word sample = static_cast<Word>(samples[i]);
        idaCompressValue(static_cast<Sample>(static_cast<Word>(sample - previous)), out);
        previous = sample;
    }
    return out;
}

} // namespace

void idaCompressValue(int32_t value, std::vector<uint8_t>& out) {
    const bool negative = value < 0;
    // The magnitude of INT32_MIN is 2^31, which fits the unsigned word.
    uint32_t magnitude =
        negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    uint8_t byte = static_cast<uint8_t>(((magnitude & 0x3F) << 1) | (negative ? 1 : 0));
    magnitude >>= 6;
    while (magnitude != 0) {
        out.push_back(byte | 0x80);
        byte = static_cast<uint8_t>(magnitude & 0x7F);
        magnitude >>= 7;
    }
    out.push_back(byte);
}

std::vector<uint8_t> idaCompress32(const int32_t* samples, size_t count) {
    return compressSeries(samples, count);
}

std::vector<uint8_t> idaCompress16(const int16_t* samples, size_t count) {
    return compressSeries(samples, count);
}

} // namespace nrtssim
