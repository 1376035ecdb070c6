// Decoding series of IDA first-difference compressed samples.
#include "ida/ida.h"
#include "ida/ida_private.h"

#include <cerrno>

namespace {

// Decodes samples from..count-1 with the bounded scalar reader, continuing the running sum.
template <typename Sample>
bool decodeScalar(Sample* out, const uint8_t*& p, const uint8_t* end, size_t from, size_t count,
                  uint32_t* sum) {
    uint32_t running = *sum;
    for (size_t i = from; i < count; ++i) {
        uint32_t value;
        if (!ida::readValue(p, end, &value)) {
            *sum = running;
            return false;
        }
        running += value;
        out[i] = static_cast<Sample>(running);
    }
    *sum = running;
    return true;
}

bool validArguments(const void* out, const uint8_t* in, size_t len, size_t count) {
    if ((count > 0 && (out == nullptr || in == nullptr)) || (in == nullptr && len > 0)) {
        errno = EINVAL;
        return false;
    }
    return true;
}

// Finishes a decode: the byte count consumed and the last sample, or -1 with EBADMSG.
template <typename Sample>
long finish(bool complete, const uint8_t* in, const uint8_t* p, uint32_t sum, Sample* last) {
    if (!complete) {
        errno = EBADMSG;
        return -1;
    }
    if (last != nullptr)
        *last = static_cast<Sample>(sum);
    return static_cast<long>(p - in);
}

} // namespace

long idaDecompress32(int32_t* out, const uint8_t* in, size_t len, size_t count, int32_t* last) {
    if (!validArguments(out, in, len, count))
        return -1;
    const uint8_t* p = in;
    const uint8_t* end = in + len;
    uint32_t sum = 0;
    const size_t done = count > 0 ? ida::fastDecompress32(out, p, end, count, &sum) : 0;
    const bool complete = decodeScalar(out, p, end, done, count, &sum);
    return finish(complete, in, p, sum, last);
}

long idaDecompress16(int16_t* out, const uint8_t* in, size_t len, size_t count, int16_t* last) {
    if (!validArguments(out, in, len, count))
        return -1;
    // Sums kept in 32 bits and cut to 16 on output equal sums kept in 16 bits throughout.
    const uint8_t* p = in;
    uint32_t sum = 0;
    const bool complete = decodeScalar(out, p, in + len, 0, count, &sum);
    return finish(complete, in, p, sum, last);
}
