#ifndef PARVANE_VANTLER_SAMPLEFORMAT_H
#define PARVANE_VANTLER_SAMPLEFORMAT_H

#include <QByteArray>

#include <cstdint>

// How the samples of a CSS 3.0 datatype are stored: "s4"/"s2" big-endian and "i4"/"i2"
// little-endian integers, "t4"/"t8" big-endian and "f4"/"f8" little-endian IEEE reals.
struct SampleFormat {
    enum Kind { Int16, Int32, Float32, Float64 };
    Kind kind = Int32;
    bool bigEndian = false;
    int size = 4; // bytes per sample

    // The format a datatype names; false for any other datatype.
    static bool fromDatatype(const QByteArray& datatype, SampleFormat* format);
};

// Decodes count samples of format from bytes (count * format.size bytes) into out. Values
// that are not finite (a real's NaN or infinity) become NaN, which the viewer leaves undrawn;
// reals beyond the float range are held to it.
void decodeSamples(const unsigned char* bytes, int64_t count, const SampleFormat& format,
                   float* out);

#endif
