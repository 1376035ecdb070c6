// IDA first-difference decoding: the decoder with its vector path (idaDecompress32) against a
// plain reading of one value after the other, and the 16-bit decoder against the low halves of
// the plain 32-bit sums. Any difference aborts. The first two input bytes give the sample count
// (at most 16383), the rest is the compressed data.
#include "ida/ida.h"
#include "ida/ida_private.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>
#include <memory>

namespace {

struct Plain {
    long consumed = -1; // -1: the data ends before count values or holds a value too long
    std::vector<int32_t> samples;
};

// The plain decoding: each value read on its own and added to the running sum.
Plain decodePlain(const uint8_t* in, size_t len, size_t count) {
    Plain plain;
    const uint8_t* p = in;
    uint32_t sum = 0;
    for (size_t i = 0; i < count; ++i) {
        uint32_t value;
        if (!ida::readValue(p, in + len, &value))
            return plain;
        sum += value;
        plain.samples.push_back(static_cast<int32_t>(sum));
    }
    plain.consumed = p - in;
    return plain;
}

// Runs one decoder and aborts unless it consumed what the plain decoding did and, when that
// succeeded, gave its sums cut to the decoder's width and the last of them.
template <typename T>
void check(long (*decompress)(T*, const uint8_t*, size_t, size_t, T*), const uint8_t* in,
           size_t len, size_t count, const Plain& plain) {
    std::vector<T> out(count);
    T last = 0;
    const long consumed = decompress(out.data(), in, len, count, &last);
    if (consumed != plain.consumed)
        std::abort();
    if (consumed < 0)
        return;
    for (size_t i = 0; i < count; ++i) {
        if (out[i] != static_cast<T>(plain.samples[i]))
            std::abort();
    }
    if (last != (count > 0 ? out.back() : 0))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const size_t high = input.byte();
    const size_t count = (high << 8 | input.byte()) & 0x3FFF;
    const std::vector<uint8_t> rest = input.rest();
    // A block of exactly the data's size, so that a read past it is caught.
    std::unique_ptr<uint8_t[]> in(new uint8_t[rest.size()]);
    std::copy(rest.begin(), rest.end(), in.get());
    const Plain plain = decodePlain(in.get(), rest.size(), count);
    check(idaDecompress32, in.get(), rest.size(), count, plain);
    check(idaDecompress16, in.get(), rest.size(), count, plain);
    return 0;
}
