// Reading the sample layout from the headers of IDA data records and revision-10 packets.
#include "ida/ida.h"
#include "util/util.h"

#include <cerrno>
#include <cstring>

namespace {

// Turns fixed-offset header fields into a sample count and word size. For revisions 2 to 9,
// idaDataHeader checks arguments and length, then decodeByRevision picks the reader for that
// layout, which may refuse out-of-range fields. The readers do no bounds checks themselves: their
// offsets all lie within the 60 or 64 bytes that idaHeaderLength requires. ida10Header works alone
// and needs no context.
uint16_t u16At(const uint8_t* packet, size_t offset) {
    uint16_t value;
    unpackU16(packet + offset, &value);
    return value;
}

constexpr uint16_t FLAG_16BIT = 0x0001; // samples are 16-bit ...
constexpr uint16_t FLAG_32BIT = 0x0008; // ... unless this is set too

// Flags with the 32-bit bit but without the 16-bit bit are invalid.
bool flagsValid(uint16_t flags) {
    return !((flags & FLAG_32BIT) && !(flags & FLAG_16BIT));
}

int wordSizeFromFlags(uint16_t flags) {
    // The 32-bit flag must be tested first, because valid 32-bit flags carry both bits: 0x0009
    // gives 4, 0x0001 gives 2, and 0x0000 gives 4.
    if (flags & FLAG_32BIT)
        return 4;
    return (flags & FLAG_16BIT) ? 2 : 4;
}

bool rev2(const uint8_t* p, IdaDataHeader* h) {
    if ((p[38] != 'C' && p[38] != 'I') || p[40] > 5 || p[41] > 7)
        return false;
    h->nsamp = u16At(p, 60);
    h->wrdsiz = p[41] == 7 ? 4 : 2;
    return true;
}

bool rev3(const uint8_t* p, IdaDataHeader* h) {
    h->nsamp = u16At(p, 42);
    h->wrdsiz = 2;
    return true;
}

bool rev4(const uint8_t* p, IdaDataHeader* h) {
    h->nsamp = u16At(p, 42);
    // Byte 5 selects the size: 11 gives 4-byte samples, 12 gives 2-byte ones.
    h->wrdsiz = p[5] < 12 ? 4 : 2;
    return true;
}

bool rev5(const uint8_t* p, IdaDataHeader* h) {
    const uint16_t flags = u16At(p, 34);
    if (u16At(p, 36) > 23 || u16At(p, 38) > 4 || u16At(p, 56) > 64 || !flagsValid(flags))
        return false;
    h->nsamp = u16At(p, 40);
    h->wrdsiz = wordSizeFromFlags(flags);
    return true;
}

bool rev7(const uint8_t* p, IdaDataHeader* h) {
    const uint16_t word24 = u16At(p, 24);
    const uint16_t word36 = u16At(p, 36);
    const uint16_t flags = u16At(p, 34);
    // Inconsistent flags refuse the record even for codes 22-24, whose word size ignores them.
    if ((word24 != 2 && word24 != 3) || word36 > 24 || u16At(p, 38) > 20 || !flagsValid(flags))
        return false;
    h->nsamp = u16At(p, 40);
    // Codes 22-24 of the word at 36 always carry 32-bit samples.
    h->wrdsiz = (word36 >= 22) ? 4 : wordSizeFromFlags(flags);
    return true;
}

bool rev9(const uint8_t* p, IdaDataHeader* h) {
    // The low four bits of byte 23 matter only when "Ida9" stands at byte 2; other records go
    // straight to the rev7 checks.
    if (std::memcmp(p + 2, "Ida9", 4) == 0 && (p[23] & 0x0F) > 1)
        return false;
    return rev7(p, h);
}

bool decodeByRevision(int rev, const uint8_t* p, IdaDataHeader* h) {
    switch (rev) {
    case 2:
        return rev2(p, h);
    case 3:
        return rev3(p, h);
    case 4:
        return rev4(p, h);
    case 5:
    case 6:
        return rev5(p, h);
    case 7:
    case 8:
        return rev7(p, h);
    // Only revision 9 gets here, since idaDataHeader has already turned away 1 and anything
    // outside 1-9.
    default:
        return rev9(p, h);
    }
}

} // namespace

bool idaInitContext(IdaContext* ctx, int rev) {
    if (ctx == nullptr || rev < 1 || rev > 10) {
        errno = EINVAL;
        return false;
    }
    ctx->rev = rev;
    return true;
}

size_t idaHeaderLength(int rev) {
    return (rev >= 5 && rev <= 8) ? IDA_SHORT_HEADER_LEN : IDA_LONG_HEADER_LEN;
}

bool idaDataHeader(const IdaContext* ctx, const uint8_t* packet, size_t len, IdaDataHeader* hdr) {
    if (ctx == nullptr || packet == nullptr || hdr == nullptr || ctx->rev < 1 || ctx->rev > 9) {
        errno = EINVAL;
        return false;
    }
    if (ctx->rev == 1) {
        errno = ENOTSUP;
        return false;
    }
    IdaDataHeader decoded{};
    // The length test must stay first, so that a short record is refused before a reader touches
    // it.
    if (len < idaHeaderLength(ctx->rev) || !decodeByRevision(ctx->rev, packet, &decoded)) {
        errno = EBADMSG;
        return false;
    }
    decoded.order = ORDER_BIG_ENDIAN;
    *hdr = decoded;
    return true;
}

bool ida10Header(const uint8_t* packet, size_t len, int* nsamp) {
    if (packet == nullptr) {
        errno = EINVAL;
        return false;
    }
    constexpr uint8_t MAX_SUBFORMAT = 8;
    if (len < IDA10_HEADER_LEN || packet[0] != 'T' || packet[1] != 'S' || packet[2] != 10 ||
        packet[3] > MAX_SUBFORMAT) {
        errno = EBADMSG;
        return false;
    }
    // The count is handed over as read, up to 65535, without comparing it with len or
    // IDA10_MAXSAMPLES.
    if (nsamp != nullptr)
        *nsamp = u16At(packet, 58);
    return true;
}
