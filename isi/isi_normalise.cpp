// Bringing received generic time-series packets to uncompressed samples in host order.
#include "ida/ida.h"
#include "isi/isi.h"
#include "isi/isi_private.h"

#include <cstring>

namespace {

// Length of the instrument's own header in front of the samples of a raw packet type, or 0
// for types whose compressed form is not decoded.
size_t rawHeaderLength(uint8_t type) {
    switch (type) {
    case 11:
    case 13:
    case 14:
    case 16:
        return 60;
    case 12:
    case 15:
        return 64;
    default:
        return 0;
    }
}

// Type 12 packets are decoded only when the format byte of their raw header names none of the
// layouts 0x03 and 0x30, which are not first-difference coded.
bool rawLayoutDecodable(const IsiGenericTs* p) {
    constexpr size_t FORMAT_BYTE = 56;
    constexpr uint8_t OTHER_CODINGS = 0x03 | 0x30;
    return p->hdr.desc.type != 12 || (p->data[FORMAT_BYTE] & OTHER_CODINGS) == 0;
}

size_t integerWidth(uint8_t type) {
    switch (type) {
    case ISI_TYPE_INT16:
        return 2;
    case ISI_TYPE_INT32:
    case ISI_TYPE_REAL32:
        return 4;
    case ISI_TYPE_INT64:
    case ISI_TYPE_REAL64:
        return 8;
    default:
        return 0;
    }
}

void swapWords(uint8_t* data, size_t count, size_t width) {
    if (width == 2)
        swap16Array(data, count);
    else if (width == 4)
        swap32Array(data, count);
    else
        swap64Array(data, count);
}

// Uncompressed samples: big-endian words are swapped into host order in place. Reals are
// swapped as whole 32- or 64-bit words like integers, so that every packet handed out holds
// host-order samples.
IsiGenericTs* normaliseUncompressed(IsiGenericTs* p) {
    IsiDataDesc& desc = p->hdr.desc;
    const bool raw = desc.type >= ISI_TYPE_RAW_FIRST && desc.type <= ISI_TYPE_RAW_LAST;
    if (desc.order == ISI_ORDER_HOST || raw)
        return p;
    if (desc.type == ISI_TYPE_INT8) {
        desc.order = ISI_ORDER_HOST;
        return p;
    }
    const size_t width = integerWidth(desc.type);
    if (width == 0)
        return isi::failWith(EINVAL, static_cast<IsiGenericTs*>(nullptr));
    if (p->hdr.nsamp > p->hdr.nbytes / width)
        return isi::failWith(EBADMSG, static_cast<IsiGenericTs*>(nullptr));
    if (nativeByteOrder() != ORDER_BIG_ENDIAN)
        swapWords(p->data, p->hdr.nsamp, width);
    desc.order = ISI_ORDER_HOST;
    return p;
}

// Decodes nsamp samples of "idacmp" data of len bytes into out; false (EBADMSG) when the data
// cannot hold them.
bool decodeIdacmp(int32_t* out, const uint8_t* data, size_t len, uint32_t nsamp) {
    return idaDecompress32(out, data, len, nsamp, nullptr) >= 0;
}

// Room for a header of room bytes and the decoded samples of p, whose compressed data starts
// after hlen bytes. Every sample takes at least one compressed byte, so nsamp is checked
// against the data before anything is allocated.
bool reserveDecoded(IsiGenericTs* scratch, const IsiGenericTs* p, size_t hlen, size_t room) {
    if (p->hdr.nbytes < hlen || p->hdr.nsamp > p->hdr.nbytes - hlen)
        return isi::failWith(EBADMSG, false);
    return isiReserveGenericTs(scratch, room + 4 * static_cast<size_t>(p->hdr.nsamp));
}

IsiGenericTs* decompressInt32(IsiGenericTs* p, IsiGenericTs* s) {
    if (!reserveDecoded(s, p, 0, 0))
        return nullptr;
    if (!decodeIdacmp(reinterpret_cast<int32_t*>(s->data), p->data, p->hdr.nbytes, p->hdr.nsamp))
        return nullptr;
    s->hdr = p->hdr;
    s->hdr.nbytes = 4 * p->hdr.nsamp;
    s->hdr.desc.comp = ISI_COMP_NONE;
    s->hdr.desc.order = ISI_ORDER_HOST;
    return s;
}

// A raw packet: its own header of hlen bytes, then the decoded samples as big-endian words.
// The packet counts 64 + 4 * nsamp bytes whatever hlen is; bytes left over at the end are zero.
IsiGenericTs* decompressRaw(IsiGenericTs* p, IsiGenericTs* s, size_t hlen) {
    if (!reserveDecoded(s, p, hlen, ISI_GENERIC_TSHDR_LEN))
        return nullptr;
    const size_t sampleBytes = 4 * static_cast<size_t>(p->hdr.nsamp);
    // Decoded at offset 64, where the words are aligned, then moved behind the raw header.
    int32_t* samples = reinterpret_cast<int32_t*>(s->data + ISI_GENERIC_TSHDR_LEN);
    if (!decodeIdacmp(samples, p->data + hlen, p->hdr.nbytes - hlen, p->hdr.nsamp))
        return nullptr;
    if (nativeByteOrder() != ORDER_BIG_ENDIAN)
        swap32Array(samples, p->hdr.nsamp);
    std::memmove(s->data + hlen, samples, sampleBytes);
    std::memcpy(s->data, p->data, hlen);
    std::memset(s->data + hlen + sampleBytes, 0, ISI_GENERIC_TSHDR_LEN - hlen);
    s->hdr = p->hdr;
    s->hdr.nbytes = static_cast<uint32_t>(ISI_GENERIC_TSHDR_LEN + sampleBytes);
    s->hdr.desc.comp = ISI_COMP_NONE;
    return s;
}

IsiGenericTs* normaliseCompressed(IsiGenericTs* p, IsiGenericTs* s) {
    const uint8_t type = p->hdr.desc.type;
    const size_t hlen = rawHeaderLength(type);
    if (p->hdr.desc.comp != ISI_COMP_IDA || (type != ISI_TYPE_INT32 && hlen == 0))
        return isi::failWith(ENOTSUP, static_cast<IsiGenericTs*>(nullptr));
    if (type == ISI_TYPE_INT32)
        return decompressInt32(p, s);
    if (p->hdr.nbytes < hlen)
        return isi::failWith(EBADMSG, static_cast<IsiGenericTs*>(nullptr));
    if (!rawLayoutDecodable(p))
        return isi::failWith(ENOTSUP, static_cast<IsiGenericTs*>(nullptr));
    return decompressRaw(p, s, hlen);
}

} // namespace

IsiGenericTs* isiNormaliseGenericTs(IsiGenericTs* p, IsiGenericTs* scratch) {
    if (p == nullptr || scratch == nullptr || p == scratch ||
        (p->data == nullptr && p->hdr.nbytes > 0))
        return isi::failWith(EINVAL, static_cast<IsiGenericTs*>(nullptr));
    if (p->hdr.desc.comp == ISI_COMP_NONE)
        return normaliseUncompressed(p);
    return normaliseCompressed(p, scratch);
}
