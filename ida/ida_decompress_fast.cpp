// Vector decoding of IDA first-difference compressed 32-bit series.
//
// Each step takes 16 input bytes and looks at the continuation bits (bit 7) of the first 12.
// A table indexed by those 12 bits tells how the leading values are laid out: up to eight
// values of one or two bytes (decoded in 16-bit lanes), or up to four values of at most three
// bytes (decoded in 32-bit lanes), together with the byte shuffle that moves each value into
// its lane. Longer values (rare: large jumps) are read one at a time by the scalar reader. The
// differences are then summed up in the lanes and continued from the previous sample. The
// vector path runs only while a whole 64-byte window of input and 8 output samples remain, so
// no load or store leaves either buffer; the scalar reader finishes the last samples (at most
// 63 bytes of input) with its own bounds checks.
#include "ida/ida_private.h"

#if defined(__x86_64__) || defined(__i386__)

#include <array>
#include <immintrin.h>
#include <map>
#include <vector>

namespace {

constexpr int INDEX_BYTES = 12; // continuation bits that index the table
constexpr unsigned INDEX_MASK = (1u << INDEX_BYTES) - 1;
constexpr int WINDOW = 64;          // input bytes whose continuation bits are taken at once
constexpr int SHORT_LANES = 8;      // values of 1-2 bytes per step
constexpr int MEDIUM_LANES = 4;     // values of 1-3 bytes per step
constexpr uint8_t ZERO_LANE = 0x80; // shuffle index that yields a zero byte

enum Kind : uint8_t { KIND_SCALAR, KIND_SHORT, KIND_MEDIUM };

// Four bytes, so that a step reads its shape with one load and no copies.
struct Shape {
    uint8_t consumed; // input bytes of the values decoded
    uint8_t count;    // values decoded
    uint16_t layout;  // kind in the top two bits, index into Tables::patterns below
};

constexpr int KIND_SHIFT = 14;
constexpr uint16_t PATTERN_MASK = (1u << KIND_SHIFT) - 1;

Kind kindOf(const Shape& shape) {
    return static_cast<Kind>(shape.layout >> KIND_SHIFT);
}

struct alignas(16) Pattern {
    std::array<uint8_t, 16> bytes;
};

struct Tables {
    std::array<Shape, 1 << INDEX_BYTES> shapes;
    std::vector<Pattern> patterns;
};

// Lengths of the values that end within the first INDEX_BYTES bytes, given their
// continuation bits.
std::vector<int> valueLengths(unsigned continuation) {
    std::vector<int> lengths;
    int start = 0;
    while (start < INDEX_BYTES) {
        int last = start;
        while (last < INDEX_BYTES && (continuation >> last) & 1)
            ++last;
        if (last == INDEX_BYTES)
            break;
        lengths.push_back(last - start + 1);
        start = last + 1;
    }
    return lengths;
}

// Number of leading values no longer than maxLength, at most maxCount.
int leadingCount(const std::vector<int>& lengths, int maxLength, int maxCount) {
    int n = 0;
    while (n < maxCount && n < static_cast<int>(lengths.size()) && lengths[n] <= maxLength)
        ++n;
    return n;
}

// The shuffle that puts value j into lane j (lanes of laneBytes), zero-filled.
Pattern makePattern(const std::vector<int>& lengths, int count, int laneBytes) {
    Pattern pattern;
    pattern.bytes.fill(ZERO_LANE);
    int start = 0;
    for (int j = 0; j < count; ++j) {
        for (int b = 0; b < lengths[j]; ++b)
            pattern.bytes[j * laneBytes + b] = static_cast<uint8_t>(start + b);
        start += lengths[j];
    }
    return pattern;
}

Tables buildTables() {
    Tables tables{};
    std::map<std::array<uint8_t, 16>, uint16_t> known;
    for (unsigned mask = 0; mask < tables.shapes.size(); ++mask) {
        const std::vector<int> lengths = valueLengths(mask);
        const int nShort = leadingCount(lengths, 2, SHORT_LANES);
        const int nMedium = leadingCount(lengths, 3, MEDIUM_LANES);
        Shape& shape = tables.shapes[mask];
        if (nShort == 0 && nMedium == 0) {
            shape = Shape{0, 0, static_cast<uint16_t>(KIND_SCALAR << KIND_SHIFT)};
            continue;
        }
        const bool useShort = nShort >= nMedium;
        const int count = useShort ? nShort : nMedium;
        const Pattern pattern = makePattern(lengths, count, useShort ? 2 : 4);
        auto found = known.find(pattern.bytes);
        if (found == known.end()) {
            found = known.emplace(pattern.bytes, tables.patterns.size()).first;
            tables.patterns.push_back(pattern);
        }
        int consumed = 0;
        for (int j = 0; j < count; ++j)
            consumed += lengths[j];
        const Kind kind = useShort ? KIND_SHORT : KIND_MEDIUM;
        shape = Shape{static_cast<uint8_t>(consumed), static_cast<uint8_t>(count),
                      static_cast<uint16_t>((kind << KIND_SHIFT) | found->second)};
    }
    return tables;
}

const Tables& tables() {
    static const Tables built = buildTables();
    return built;
}

#define IDA_SIMD __attribute__((target("sse4.1")))

// Running sums of four differences, continued from the previous sample (broadcast in carry).
IDA_SIMD inline __m128i prefixSum(__m128i d, __m128i carry) {
    d = _mm_add_epi32(d, _mm_slli_si128(d, 4));
    d = _mm_add_epi32(d, _mm_slli_si128(d, 8));
    return _mm_add_epi32(d, carry);
}

// Sign and magnitude (sign in bit 0) to two's complement, in 16-bit lanes.
IDA_SIMD inline __m128i signed16(__m128i g) {
    const __m128i negative =
        _mm_sub_epi16(_mm_setzero_si128(), _mm_and_si128(g, _mm_set1_epi16(1)));
    return _mm_sub_epi16(_mm_xor_si128(_mm_srli_epi16(g, 1), negative), negative);
}

// The same in 32-bit lanes.
IDA_SIMD inline __m128i signed32(__m128i g) {
    const __m128i negative =
        _mm_sub_epi32(_mm_setzero_si128(), _mm_and_si128(g, _mm_set1_epi32(1)));
    return _mm_sub_epi32(_mm_xor_si128(_mm_srli_epi32(g, 1), negative), negative);
}

// Eight values of one or two bytes: stores eight samples (those past the shape's count repeat
// the last one and are overwritten by the next step) and returns the new carry.
IDA_SIMD inline __m128i decodeShort(int32_t* out, __m128i bytes, __m128i pattern, __m128i carry) {
    const __m128i v = _mm_shuffle_epi8(bytes, pattern);
    const __m128i g = _mm_or_si128(_mm_and_si128(v, _mm_set1_epi16(0x007F)),
                                   _mm_and_si128(_mm_srli_epi16(v, 1), _mm_set1_epi16(0x3F80)));
    const __m128i d = signed16(g);
    const __m128i lo = prefixSum(_mm_cvtepi16_epi32(d), carry);
    const __m128i hi =
        prefixSum(_mm_cvtepi16_epi32(_mm_srli_si128(d, 8)), _mm_shuffle_epi32(lo, 0xFF));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), hi);
    return _mm_shuffle_epi32(hi, 0xFF);
}

// Four values of one to three bytes.
IDA_SIMD inline __m128i decodeMedium(int32_t* out, __m128i bytes, __m128i pattern, __m128i carry) {
    const __m128i v = _mm_shuffle_epi8(bytes, pattern);
    const __m128i g =
        _mm_or_si128(_mm_or_si128(_mm_and_si128(v, _mm_set1_epi32(0x7F)),
                                  _mm_and_si128(_mm_srli_epi32(v, 1), _mm_set1_epi32(0x3F80))),
                     _mm_and_si128(_mm_srli_epi32(v, 2), _mm_set1_epi32(0x1FC000)));
    const __m128i sums = prefixSum(signed32(g), carry);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), sums);
    return _mm_shuffle_epi32(sums, 0xFF);
}

// Continuation bits (bit 7) of the 64 bytes at q, byte k in bit k.
IDA_SIMD inline uint64_t continuationBits(const uint8_t* q) {
    uint64_t bits = 0;
    for (int k = 0; k < WINDOW / 16; ++k) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 16 * k));
        bits |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(bytes))) << (16 * k);
    }
    return bits;
}

// Decodes in windows of 64 input bytes: the continuation bits of a whole window are taken at
// once, so that finding where the next step starts costs a shift and a table look-up, not a
// load. Steps start at most 48 bytes into a window, so their 16-byte loads stay inside it.
IDA_SIMD size_t decodeVector(int32_t* out, const uint8_t*& p, const uint8_t* end, size_t count,
                             uint32_t* sum) {
    const Shape* shapes = tables().shapes.data();
    const Pattern* patterns = tables().patterns.data();
    const uint8_t* q = p;
    size_t i = 0;
    __m128i carry = _mm_set1_epi32(static_cast<int32_t>(*sum));
    bool scalarFailed = false;
    while (!scalarFailed && count - i >= SHORT_LANES && end - q >= WINDOW) {
        const uint64_t bits = continuationBits(q);
        size_t pos = 0;
        while (pos <= WINDOW - 16 && count - i >= SHORT_LANES) {
            const Shape shape = shapes[(bits >> pos) & INDEX_MASK];
            const Kind kind = kindOf(shape);
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + pos));
            const __m128i pattern = _mm_load_si128(reinterpret_cast<const __m128i*>(
                patterns[shape.layout & PATTERN_MASK].bytes.data()));
            if (kind == KIND_SHORT) {
                carry = decodeShort(out + i, bytes, pattern, carry);
            } else if (kind == KIND_MEDIUM) {
                carry = decodeMedium(out + i, bytes, pattern, carry);
            } else {
                const uint8_t* v = q + pos;
                uint32_t value;
                if (!ida::readValue(v, end, &value)) {
                    scalarFailed = true;
                    break;
                }
                const uint32_t sample = static_cast<uint32_t>(_mm_cvtsi128_si32(carry)) + value;
                out[i++] = static_cast<int32_t>(sample);
                carry = _mm_set1_epi32(static_cast<int32_t>(sample));
                pos = static_cast<size_t>(v - q);
                continue;
            }
            pos += shape.consumed;
            i += shape.count;
        }
        q += pos;
    }
    *sum = static_cast<uint32_t>(_mm_cvtsi128_si32(carry));
    p = q;
    return i;
}

} // namespace

size_t ida::fastDecompress32(int32_t* out, const uint8_t*& p, const uint8_t* end, size_t count,
                             uint32_t* sum) {
    static const bool available = __builtin_cpu_supports("sse4.1");
    return available ? decodeVector(out, p, end, count, sum) : 0;
}

#else

size_t ida::fastDecompress32(int32_t*, const uint8_t*&, const uint8_t*, size_t, uint32_t*) {
    return 0;
}

#endif
