/*
 * Converts the integer samples of an ISI packet to 32-bit values. The header is checked against
 * the data held before a sample is read. The width this check returns then drives the decoding,
 * and 0 means the packet is refused.
 */
#include "output/IsiSamples.h"

#include "isi/isi.h"

namespace {

// Bytes per sample of the integer types the writer takes, or 0.
unsigned widthOf(uint8_t type) {
    switch (type) {
    case ISI_TYPE_INT8:
        return 1;
    case ISI_TYPE_INT16:
        return 2;
    case ISI_TYPE_INT32:
        return 4;
    default:
        return 0;
    }
}

// The sample of width bytes at p, sign-extended to 32 bits.
int32_t sampleAt(const uint8_t* p, unsigned width, bool bigEndian) {
    uint32_t word = 0;
    for (unsigned i = 0; i < width; ++i)
        word |= uint32_t(p[bigEndian ? i : width - 1 - i]) << (8 * (width - 1 - i));
    // Moving the sign bit up to bit 31 and shifting back as a signed value fills the upper bits:
    // big-endian FF FE gives 0xFFFE, then 0xFFFE0000, then -2.
    const unsigned unused = 32 - 8 * width;
    return static_cast<int32_t>(word << unused) >> unused;
}

} // namespace

int isiIntegerSampleSize(const IsiGenericTs& packet) {
    const IsiGenericTsHeader& hdr = packet.hdr;
    const unsigned width = widthOf(hdr.desc.type);
    if (hdr.desc.comp != ISI_COMP_NONE || width == 0 || hdr.desc.size != width)
        return 0;
    // The product is taken in 64 bits so that a huge nsamp cannot wrap and pass.
    if (uint64_t(hdr.nsamp) * width > hdr.nbytes || (hdr.nsamp > 0 && !packet.data) ||
        (!packet.borrowed && packet.nalloc < hdr.nbytes))
        return 0;
    return int(width);
}

bool isiSamplesAsInt32(const IsiGenericTs& packet, std::vector<int32_t>* out) {
    out->clear();
    const IsiGenericTsHeader& hdr = packet.hdr;
    const auto width = unsigned(isiIntegerSampleSize(packet));
    if (width == 0)
        return false;
    // An order other than the host's is read as big-endian.
    const bool bigEndian =
        hdr.desc.order != ISI_ORDER_HOST || nativeByteOrder() == ORDER_BIG_ENDIAN;
    out->resize(hdr.nsamp);
    for (uint32_t i = 0; i < hdr.nsamp; ++i)
        (*out)[i] = sampleAt(packet.data + size_t(i) * width, width, bigEndian);
    return true;
}
