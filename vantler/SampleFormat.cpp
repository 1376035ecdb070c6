/*
 * Maps two-character datatype codes to sample formats and decodes raw bytes of those formats into
 * floats for drawing. decodeSamples picks a loader by kind, and decodeEach applies it at a fixed
 * stride; real values also pass through finiteOrNaN.
 */
#include "vantler/SampleFormat.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Qt's pointer overloads read byte by byte where needed, so the address may be unaligned.
template <typename Word> Word loadWord(const unsigned char* at, bool bigEndian) {
    return bigEndian ? qFromBigEndian<Word>(at) : qFromLittleEndian<Word>(at);
}

// The bytes are put in order as an integer and only then copied into the real, so a swapped
// pattern is never handled as a real. Word must be as wide as Real.
template <typename Real, typename Word> Real loadReal(const unsigned char* at, bool bigEndian) {
    const Word word = loadWord<Word>(at, bigEndian);
    Real value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

// A real as a drawable float: NaN when it is not finite, held to the float range otherwise.
float finiteOrNaN(double v) {
    if (!std::isfinite(v))
        return std::numeric_limits<float>::quiet_NaN();
    // Converting a double beyond the float range is undefined, so 1e300 is first held to about
    // 3.4e38.
    constexpr double kMax = std::numeric_limits<float>::max();
    return float(v > kMax ? kMax : v < -kMax ? -kMax : v);
}

template <typename Load>
void decodeEach(const unsigned char* bytes, int64_t count, int size, float* out, Load load) {
    for (int64_t i = 0; i < count; ++i)
        out[i] = load(bytes + i * size);
}

} // namespace

bool SampleFormat::fromDatatype(const QByteArray& datatype, SampleFormat* format) {
    // Each row gives the code, the kind, whether it is big-endian, and the bytes per sample.
    static const struct {
        const char* code;
        SampleFormat format;
    } kFormats[] = {{"s4", {Int32, true, 4}},   {"i4", {Int32, false, 4}},
                    {"s2", {Int16, true, 2}},   {"i2", {Int16, false, 2}},
                    {"t4", {Float32, true, 4}}, {"f4", {Float32, false, 4}},
                    {"t8", {Float64, true, 8}}, {"f8", {Float64, false, 8}}};
    for (const auto& entry : kFormats) {
        // The match is exact and case-sensitive; an unknown code leaves *format untouched.
        if (datatype == entry.code) {
            *format = entry.format;
            return true;
        }
    }
    return false;
}

// The caller provides room for count floats in out and count whole samples in bytes.
void decodeSamples(const unsigned char* bytes, int64_t count, const SampleFormat& format,
                   float* out) {
    const bool big = format.bigEndian;
    switch (format.kind) {
    case SampleFormat::Int16:
        decodeEach(bytes, count, 2, out,
                   [big](const unsigned char* at) { return float(loadWord<int16_t>(at, big)); });
        break;
    // A float holds whole numbers exactly only up to 2^24, so larger samples may be rounded:
    // 16777217 becomes 16777216.
    case SampleFormat::Int32:
        decodeEach(bytes, count, 4, out,
                   [big](const unsigned char* at) { return float(loadWord<int32_t>(at, big)); });
        break;
    case SampleFormat::Float32:
        decodeEach(bytes, count, 4, out, [big](const unsigned char* at) {
            return finiteOrNaN(loadReal<float, uint32_t>(at, big));
        });
        break;
    case SampleFormat::Float64:
        decodeEach(bytes, count, 8, out, [big](const unsigned char* at) {
            return finiteOrNaN(loadReal<double, uint64_t>(at, big));
        });
        break;
    }
}
