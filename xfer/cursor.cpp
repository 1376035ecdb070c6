// Bounded big-endian reading of message bodies.
#include "util/util.h"
#include "xfer/xfer_private.h"

#include <cstring>

namespace xferimpl {

// Reads big-endian fields one after another from a bounded byte range, checking the room left
// before it moves on. The first field that does not fit clears ok_, which nothing here sets again,
// so later numeric reads give 0 without moving. A caller can therefore read several fields in a
// row and test ok() once.
bool Cursor::take(size_t n) {
    if (ok_ && left() >= n) {
        return true;
    }
    ok_ = false;
    return false;
}

int16_t Cursor::s16() {
    uint16_t v = 0;
    if (take(2)) {
        p_ += unpackU16(p_, &v);
    }
    return static_cast<int16_t>(v);
}

uint32_t Cursor::u32() {
    uint32_t v = 0;
    if (take(4)) {
        p_ += unpackU32(p_, &v);
    }
    return v;
}

int32_t Cursor::s32() {
    return static_cast<int32_t>(u32());
}

double Cursor::time() {
    // Separate statements fix the order: the seconds are read before the microseconds.
    const int32_t sec = s32();
    const uint32_t usec = u32();
    return static_cast<double>(sec) + static_cast<double>(usec) / 1000000.0;
}

void Cursor::name(char out[XFER_NAMLEN]) {
    std::memset(out, 0, XFER_NAMLEN);
    if (take(XFER_NAMLEN)) {
        p_ += unpackBytes(p_, out, XFER_NAMLEN);
        out[XFER_NAMLEN - 1] = '\0';
    }
}

bool Cursor::bytes(uint8_t* out, size_t n) {
    if (!take(n)) {
        return false;
    }
    p_ += unpackBytes(p_, out, n);
    return true;
}

int truncated(const char* fn) {
    utilLog(1, "%s: message ends inside its fields", fn);
    return fail(XFER_EINVAL);
}

} // namespace xferimpl
