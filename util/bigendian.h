// Big-endian wire fields: the pack and unpack operations declared in util.h, defined here inline
// because every field of every received frame goes through them.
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

inline int packBytes(uint8_t* buf, const void* src, size_t n) {
    if (n > 0)
        std::memcpy(buf, src, n);
    return static_cast<int>(n);
}

inline int unpackBytes(const uint8_t* buf, void* out, size_t n) {
    if (n > 0)
        std::memcpy(out, buf, n);
    return static_cast<int>(n);
}

inline int packU16(uint8_t* buf, uint16_t value) {
    return util_wire::packBigEndian(buf, value, 2);
}

inline int unpackU16(const uint8_t* buf, uint16_t* out) {
    *out = static_cast<uint16_t>(util_wire::unpackBigEndian(buf, 2));
    return 2;
}

inline int packU32(uint8_t* buf, uint32_t value) {
    return util_wire::packBigEndian(buf, value, 4);
}

inline int unpackU32(const uint8_t* buf, uint32_t* out) {
    *out = static_cast<uint32_t>(util_wire::unpackBigEndian(buf, 4));
    return 4;
}

inline int packU64(uint8_t* buf, uint64_t value) {
    return util_wire::packBigEndian(buf, value, 8);
}

inline int unpackU64(const uint8_t* buf, uint64_t* out) {
    *out = util_wire::unpackBigEndian(buf, 8);
    return 8;
}

inline int packReal64(uint8_t* buf, double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return packU64(buf, bits);
}

inline int unpackReal64(const uint8_t* buf, double* out) {
    const uint64_t bits = util_wire::unpackBigEndian(buf, 8);
    std::memcpy(out, &bits, sizeof bits);
    return 8;
}
