// Byte-order descriptors and in-place sample swaps (the wire fields are in bigendian.h).
#include "util.h"

#include <cerrno>
#include <cstring>

uint32_t nativeByteOrder() {
    const uint32_t probe = 0x01020304;
    uint8_t first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 0x01 ? ORDER_BIG_ENDIAN : ORDER_LITTLE_ENDIAN;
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
