// Internals of the IDA decoders shared between their source files.
#ifndef PARVANE_IDA_IDA_PRIVATE_H
#define PARVANE_IDA_IDA_PRIVATE_H

#include <cstddef>
#include <cstdint>

namespace ida {

// A compressed value is one to five bytes: the first holds a sign bit and six bits of the
// magnitude, each following one seven more; bit 7 of a byte says that another byte follows.
constexpr int MAX_VALUE_BYTES = 5;

// Reads the value at p (never past end) into *value as a two's-complement word, whose bits
// above 31 are dropped, and advances p. False, p unchanged, when the value is incomplete before
// end or longer than MAX_VALUE_BYTES.
inline bool readValue(const uint8_t*& p, const uint8_t* end, uint32_t* value) {
    const uint8_t* q = p;
    if (q == end)
        return false;
    uint32_t byte = *q++;
    const uint32_t negative = byte & 1;
    uint32_t magnitude = (byte >> 1) & 0x3F;
    int shift = 6;
    while (byte & 0x80) {
        if (q == end || q - p == MAX_VALUE_BYTES)
            return false;
        byte = *q++;
        magnitude |= (byte & 0x7F) << shift;
        shift += 7;
    }
    *value = negative ? 0u - magnitude : magnitude;
    p = q;
    return true;
}

// Decodes leading samples of a series with vector instructions where the processor has them,
// while at least 64 input bytes and 8 samples remain: writes out[0..n), adds each value to
// *sum (the running sample, wrapping), advances p and returns n. Stops early, leaving the rest
// to readValue, at a value it cannot decode (so the caller reports the error).
size_t fastDecompress32(int32_t* out, const uint8_t*& p, const uint8_t* end, size_t count,
                        uint32_t* sum);

} // namespace ida

#endif
