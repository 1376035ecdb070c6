// Generic time-series packets: header and payload decoding, data buffers, sample interval.
#include "isi/isi.h"
#include "isi/isi_private.h"

#include <cstdlib>
#include <cstring>

// Decodes generic time-series packets and manages the buffer that holds their samples.
// isiUnpackGenericTs lets the data point into the received payload without copying, while
// isiReserveGenericTs gives the packet heap memory of its own. The borrowed flag tells the two
// apart, and releaseOwned relies on it to free only what was allocated here.
int isi::unpackTstamp(const uint8_t* buf, IsiTstamp* tstamp) {
    const uint8_t* ptr = buf;
    ptr += unpackReal64(ptr, &tstamp->value);
    ptr += unpackU16(ptr, &tstamp->status);
    return static_cast<int>(ptr - buf);
}

namespace {

int unpackSrate(const uint8_t* buf, IsiSrate* srate) {
    uint16_t factor;
    uint16_t multiplier;
    const uint8_t* ptr = buf;
    ptr += unpackU16(ptr, &factor);
    ptr += unpackU16(ptr, &multiplier);
    // The wire words are signed values read as unsigned: 65526 becomes -10.
    srate->factor = static_cast<int16_t>(factor);
    srate->multiplier = static_cast<int16_t>(multiplier);
    return static_cast<int>(ptr - buf);
}

int unpackAux(const uint8_t* buf, IsiAux* aux) {
    const uint8_t* ptr = buf;
    ptr += unpackBytes(ptr, aux->bytes, sizeof(aux->bytes));
    ptr += unpackReal64(ptr, &aux->real);
    ptr += unpackU32(ptr, &aux->word);
    return static_cast<int>(ptr - buf);
}

int unpackDesc(const uint8_t* buf, IsiDataDesc* desc) {
    desc->comp = buf[0];
    desc->type = buf[1];
    desc->order = buf[2];
    desc->size = buf[3];
    return 4;
}

// Leaves the packet with no buffer and borrowed false, so a caller that borrows must set the flag
// afterwards.
void releaseOwned(IsiGenericTs* ts) {
    if (!ts->borrowed)
        std::free(ts->data);
    ts->data = nullptr;
    ts->nalloc = 0;
    ts->borrowed = false;
}

} // namespace

int isiUnpackGenericTSHDR(const uint8_t* buf, size_t len, IsiGenericTsHeader* hdr) {
    if (buf == nullptr || hdr == nullptr)
        return isi::failWith(EINVAL, -1);
    if (!isi::fits(len, ISI_GENERIC_TSHDR_LEN))
        return -1;
    const uint8_t* ptr = buf;
    ptr += isiUnpackStreamName(ptr, ISI_STREAM_NAME_LEN, &hdr->name);
    ptr += unpackSrate(ptr, &hdr->srate);
    ptr += isi::unpackTstamp(ptr, &hdr->tofs);
    ptr += isi::unpackTstamp(ptr, &hdr->tols);
    ptr += unpackAux(ptr, &hdr->aux);
    ptr += unpackU32(ptr, &hdr->nsamp);
    ptr += unpackU32(ptr, &hdr->nbytes);
    ptr += unpackDesc(ptr, &hdr->desc);
    return static_cast<int>(ptr - buf);
}

long isiUnpackGenericTs(uint8_t* payload, size_t len, IsiGenericTs* ts) {
    if (payload == nullptr || ts == nullptr)
        return isi::failWith(EINVAL, -1L);
    // Decoded into a local header, so that a short or inconsistent packet leaves ts and its buffer
    // as they were.
    IsiGenericTsHeader hdr;
    if (isiUnpackGenericTSHDR(payload, len, &hdr) < 0)
        return -1;
    // The subtraction cannot wrap, as the header was found to fit. Bytes beyond nbytes are allowed
    // and not counted in the result.
    if (hdr.nbytes > len - ISI_GENERIC_TSHDR_LEN)
        return isi::failWith(EBADMSG, -1L);
    releaseOwned(ts);
    ts->hdr = hdr;
    // The samples stay in the caller's payload, which must outlive their use through ts.
    ts->data = payload + ISI_GENERIC_TSHDR_LEN;
    ts->nalloc = hdr.nbytes;
    ts->borrowed = true;
    return ISI_GENERIC_TSHDR_LEN + static_cast<long>(hdr.nbytes);
}

// Frees nothing: use it on a fresh object, and isiClearGenericTs on one that may own a buffer.
bool isiInitGenericTs(IsiGenericTs* ts) {
    if (ts == nullptr)
        return isi::failWith(EINVAL, false);
    *ts = IsiGenericTs{};
    return true;
}

void isiClearGenericTs(IsiGenericTs* ts) {
    if (ts == nullptr)
        return;
    releaseOwned(ts);
    ts->hdr = IsiGenericTsHeader{};
}

bool isiReserveGenericTs(IsiGenericTs* ts, size_t bytes) {
    if (ts == nullptr)
        return isi::failWith(EINVAL, false);
    // A borrowed buffer is never reused, however large, because it belongs to the payload's owner.
    if (!ts->borrowed && ts->nalloc >= bytes && (ts->data != nullptr || bytes == 0))
        return true;
    // At least one byte is asked for, since malloc(0) may return null and would look like a
    // failure. The old buffer is released only after this succeeds, and its contents are not
    // carried over.
    uint8_t* grown = static_cast<uint8_t*>(std::malloc(bytes > 0 ? bytes : 1));
    if (grown == nullptr)
        return isi::failWith(ENOMEM, false);
    releaseOwned(ts);
    ts->data = grown;
    ts->nalloc = bytes;
    return true;
}

double isiSampleInterval(const IsiSrate* srate) {
    // A zero multiplier would be a divisor below. A zero factor falls through to the last return
    // and also yields zero.
    if (srate == nullptr || srate->multiplier == 0)
        return 0.0;
    const double f = srate->factor;
    const double m = srate->multiplier;
    if (f > 0 && m > 0)
        return m / f;
    if (f > 0 && m < 0)
        return -m / f;
    if (f < 0 && m > 0)
        return -f / m;
    return f / m;
}
