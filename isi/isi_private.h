// Internals of the ISI client shared between its source files.
#ifndef PARVANE_ISI_ISI_PRIVATE_H
#define PARVANE_ISI_ISI_PRIVATE_H

#include "isi/isi.h"

#include <cerrno>

namespace isi {

// Sets errno to error and returns value: the one-line failure of an operation.
template <typename T> T failWith(int error, T value) {
    errno = error;
    return value;
}

// True when len bytes hold an item of need bytes; otherwise errno EBADMSG.
inline bool fits(size_t len, size_t need) {
    if (len >= need)
        return true;
    errno = EBADMSG;
    return false;
}

// Copies a fixed-width text field of width bytes into dst (width + 1 bytes), ending it at the
// first zero byte or at the width. Returns width.
int unpackText(const uint8_t* buf, size_t width, char* dst);

// Decodes a 10-byte time stamp (real64 seconds, u16 status); returns the bytes used.
int unpackTstamp(const uint8_t* buf, IsiTstamp* tstamp);

// Writes the first width bytes of the terminated text src, zero bytes after a shorter text.
// Returns width.
int packText(uint8_t* buf, const char* src, size_t width);

} // namespace isi

#endif
