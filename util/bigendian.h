// Big-endian wire fields, inline because every field of every received frame goes through them
// (included by util.h). Pack operations write the value at buf in big-endian order and return
// the number of bytes written; unpack operations read from buf into *out and return the number
// of bytes consumed. Callers advance their buffer pointer by the result and must have checked
// the room first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace util_wire {

// Writes the low `size` bytes of value, most significant first.
inline int packBigEndian(uint8_t* buf, uint64_t value, int size) {
    for (int i = size - 1; i >= 0; --i) {
        buf[i] = static_cast<uint8_t>(value & 0xff);
        value >>= 8;
    }
    return size;
}

inline uint64_t unpackBigEndian(const uint8_t* buf, int size) {
    uint64_t value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | buf[i];
    return value;
}

} // namespace util_wire

// Copies n raw bytes; returns n.
inline int packBytes(uint8_t* buf, const void* src, size_t n) {
    if (n > 0)
        std::memcpy(buf, src, n);
    return static_cast<int>(n);
}

// Copies n raw bytes; returns n.
inline int unpackBytes(const uint8_t* buf, void* out, size_t n) {
    if (n > 0)
        std::memcpy(out, buf, n);
    return static_cast<int>(n);
}

// Returns 2.
inline int packU16(uint8_t* buf, uint16_t value) {
    return util_wire::packBigEndian(buf, value, 2);
}

// Returns 2.
inline int unpackU16(const uint8_t* buf, uint16_t* out) {
    *out = static_cast<uint16_t>(util_wire::unpackBigEndian(buf, 2));
    return 2;
}

// Returns 4; signed values as two's complement.
inline int packU32(uint8_t* buf, uint32_t value) {
    return util_wire::packBigEndian(buf, value, 4);
}

// Returns 4.
inline int unpackU32(const uint8_t* buf, uint32_t* out) {
    *out = static_cast<uint32_t>(util_wire::unpackBigEndian(buf, 4));
    return 4;
}

// Returns 8 (64-bit counters).
inline int packU64(uint8_t* buf, uint64_t value) {
    return util_wire::packBigEndian(buf, value, 8);
}

// Returns 8.
inline int unpackU64(const uint8_t* buf, uint64_t* out) {
    *out = util_wire::unpackBigEndian(buf, 8);
    return 8;
}

// Returns 8: IEEE 754 double, big-endian.
inline int packReal64(uint8_t* buf, double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return packU64(buf, bits);
}

// Returns 8.
inline int unpackReal64(const uint8_t* buf, double* out) {
    const uint64_t bits = util_wire::unpackBigEndian(buf, 8);
    std::memcpy(out, &bits, sizeof bits);
    return 8;
}
