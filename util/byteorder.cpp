// Byte-order descriptors, big-endian packing of wire fields and in-place sample swaps.
#include "util.h"

#include <cerrno>
#include <cstring>

uint32_t nativeByteOrder() {
    const uint32_t probe = 0x01020304;
    uint8_t first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 0x01 ? ORDER_BIG_ENDIAN : ORDER_LITTLE_ENDIAN;
}

int packBytes(uint8_t* buf, const void* src, size_t n) {
    if (n > 0) {
        std::memcpy(buf, src, n);
    }
    return static_cast<int>(n);
}

int unpackBytes(const uint8_t* buf, void* out, size_t n) {
    if (n > 0) {
        std::memcpy(out, buf, n);
    }
    return static_cast<int>(n);
}

// Writes the low `size` bytes of value, most significant first.
static int packBigEndian(uint8_t* buf, uint64_t value, int size) {
    for (int i = size - 1; i >= 0; --i) {
        buf[i] = static_cast<uint8_t>(value & 0xff);
        value >>= 8;
    }
    return size;
}

static uint64_t unpackBigEndian(const uint8_t* buf, int size) {
    uint64_t value = 0;
    for (int i = 0; i < size; ++i) {
        value = value << 8 | buf[i];
    }
    return value;
}

int packU16(uint8_t* buf, uint16_t value) {
    return packBigEndian(buf, value, 2);
}

int unpackU16(const uint8_t* buf, uint16_t* out) {
    *out = static_cast<uint16_t>(unpackBigEndian(buf, 2));
    return 2;
}

int packU32(uint8_t* buf, uint32_t value) {
    return packBigEndian(buf, value, 4);
}

int unpackU32(const uint8_t* buf, uint32_t* out) {
    *out = static_cast<uint32_t>(unpackBigEndian(buf, 4));
    return 4;
}

int packU64(uint8_t* buf, uint64_t value) {
    return packBigEndian(buf, value, 8);
}

int unpackU64(const uint8_t* buf, uint64_t* out) {
    *out = unpackBigEndian(buf, 8);
    return 8;
}

int packReal64(uint8_t* buf, double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return packU64(buf, bits);
}

int unpackReal64(const uint8_t* buf, double* out) {
    const uint64_t bits = unpackBigEndian(buf, 8);
    std::memcpy(out, &bits, sizeof bits);
    return 8;
}

// Reverses the bytes of each word; the words may be unaligned (they often sit inside packet
// buffers), hence the memcpy.
template <typename Word, Word (*Reverse)(Word)> static void swapWords(void* values, size_t count) {
    auto* p = static_cast<uint8_t*>(values);
    for (size_t i = 0; i < count; ++i, p += sizeof(Word)) {
        Word w;
        std::memcpy(&w, p, sizeof w);
        w = Reverse(w);
        std::memcpy(p, &w, sizeof w);
    }
}

static uint16_t reverse16(uint16_t w) {
    return __builtin_bswap16(w);
}
static uint32_t reverse32(uint32_t w) {
    return __builtin_bswap32(w);
}
static uint64_t reverse64(uint64_t w) {
    return __builtin_bswap64(w);
}

void swap16Array(void* values, size_t count) {
    swapWords<uint16_t, reverse16>(values, count);
}

void swap32Array(void* values, size_t count) {
    swapWords<uint32_t, reverse32>(values, count);
}

void swap64Array(void* values, size_t count) {
    swapWords<uint64_t, reverse64>(values, count);
}

char* boundedCopy(char* dst, const char* src, size_t size) {
    if (dst == nullptr || src == nullptr || size == 0) {
        errno = EINVAL;
        return nullptr;
    }
    const size_t len = strnlen(src, size);
    if (len < size) {
        std::memcpy(dst, src, len + 1);
    } else {
        std::memcpy(dst, src, size - 1);
        dst[size - 1] = '\0';
    }
    return dst;
}
