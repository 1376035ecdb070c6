/*
 * Accepts only packets of plain integer samples and widens these to 32 bits, with
 * isiIntegerSampleSize() making the checks that let widen() read without bounds tests of its own.
 */
#include "jobs/IsiSamples.h"

#include "isi/isi.h"

#include <QtEndian>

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

// Reads count samples of type T at p (big-endian or little-endian) into out, with their sign.
template <typename T> void widen(const uint8_t* p, uint32_t count, bool bigEndian, int32_t* out) {
    if (bigEndian) {
        // The Qt readers take bytes at any alignment, so p need not be aligned for T. The bytes FF
        // FE as int16_t give -2 here and -257 in the little-endian branch.
        for (uint32_t i = 0; i < count; ++i)
            out[i] = qFromBigEndian<T>(p + size_t(i) * sizeof(T));
    } else {
        for (uint32_t i = 0; i < count; ++i)
            out[i] = qFromLittleEndian<T>(p + size_t(i) * sizeof(T));
    }
}

} // namespace

int isiIntegerSampleSize(const IsiGenericTs& packet) {
    const IsiGenericTsHeader& hdr = packet.hdr;
    const unsigned width = widthOf(hdr.desc.type);
    if (hdr.desc.comp != ISI_COMP_NONE || width == 0 || hdr.desc.size != width)
        return 0;
    // The product is taken in 64 bits: 1073741824 samples of 4 bytes would wrap to 0 in 32 bits
    // and pass. A packet of 0 samples may have null data. nalloc counts only when the packet owns
    // its buffer.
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
    // An order other than host means big-endian; host order is big-endian only on such a machine.
    const bool bigEndian =
        hdr.desc.order != ISI_ORDER_HOST || nativeByteOrder() == ORDER_BIG_ENDIAN;
    out->resize(hdr.nsamp);
    if (width == 1)
        widen<int8_t>(packet.data, hdr.nsamp, bigEndian, out->data());
    else if (width == 2)
        widen<int16_t>(packet.data, hdr.nsamp, bigEndian, out->data());
    else
        widen<int32_t>(packet.data, hdr.nsamp, bigEndian, out->data());
    return true;
}
