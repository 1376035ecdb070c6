// Wire form of sequence numbers and of the entries of data requests.
#include "isi/isi.h"
#include "isi/isi_private.h"

// Converts sequence numbers, time-window entries and sequence-number entries to and from their
// wire form, field by field in a fixed order. Each routine returns the bytes it wrote or read, so
// that the entry routines can step through a buffer by adding up the results of smaller ones, or
// -1 on failure. Packing is given no buffer length: the caller must provide room for the whole
// item.
int isiPackSeqno(uint8_t* buf, const IsiSeqno* seqno) {
    if (buf == nullptr || seqno == nullptr)
        return isi::failWith(EINVAL, -1);
    uint8_t* ptr = buf;
    ptr += packU32(ptr, seqno->signature);
    ptr += packU64(ptr, seqno->counter);
    return static_cast<int>(ptr - buf);
}

int isiUnpackSeqno(const uint8_t* buf, size_t len, IsiSeqno* seqno) {
    if (buf == nullptr || seqno == nullptr)
        return isi::failWith(EINVAL, -1);
    // The length is checked before any field is read, so a short buffer leaves *seqno untouched.
    if (!isi::fits(len, ISI_SEQNO_LEN))
        return -1;
    const uint8_t* ptr = buf;
    ptr += unpackU32(ptr, &seqno->signature);
    ptr += unpackU64(ptr, &seqno->counter);
    return static_cast<int>(ptr - buf);
}

int isiPackTwind(uint8_t* buf, const IsiTwindEntry* entry) {
    if (buf == nullptr || entry == nullptr)
        return isi::failWith(EINVAL, -1);
    uint8_t* ptr = buf;
    // Name, start and end must keep the order in which isiUnpackTwind reads them.
    ptr += isiPackStreamName(ptr, &entry->name);
    ptr += packReal64(ptr, entry->beg);
    ptr += packReal64(ptr, entry->end);
    return static_cast<int>(ptr - buf);
}

int isiUnpackTwind(const uint8_t* buf, size_t len, IsiTwindEntry* entry) {
    if (buf == nullptr || entry == nullptr)
        return isi::failWith(EINVAL, -1);
    if (!isi::fits(len, ISI_TWIND_LEN))
        return -1;
    const uint8_t* ptr = buf;
    ptr += isiUnpackStreamName(ptr, ISI_STREAM_NAME_LEN, &entry->name);
    ptr += unpackReal64(ptr, &entry->beg);
    ptr += unpackReal64(ptr, &entry->end);
    // The status is not part of the wire form; it is reset so that a reused entry carries no old
    // one.
    entry->status = 0;
    return static_cast<int>(ptr - buf);
}

int isiPackSeqnoEntry(uint8_t* buf, const IsiSeqnoEntry* entry) {
    if (buf == nullptr || entry == nullptr)
        return isi::failWith(EINVAL, -1);
    uint8_t* ptr = buf;
    ptr += isi::packText(ptr, entry->site, ISI_SITELEN);
    ptr += isiPackSeqno(ptr, &entry->beg);
    ptr += isiPackSeqno(ptr, &entry->end);
    return static_cast<int>(ptr - buf);
}

int isiUnpackSeqnoEntry(const uint8_t* buf, size_t len, IsiSeqnoEntry* entry) {
    if (buf == nullptr || entry == nullptr)
        return isi::failWith(EINVAL, -1);
    if (!isi::fits(len, ISI_SEQNO_ENTRY_LEN))
        return -1;
    const uint8_t* ptr = buf;
    ptr += isi::unpackText(ptr, ISI_SITELEN, entry->site);
    // Passing the exact length matters: a -1 from isiUnpackSeqno would be added to ptr and move it
    // back.
    ptr += isiUnpackSeqno(ptr, ISI_SEQNO_LEN, &entry->beg);
    ptr += isiUnpackSeqno(ptr, ISI_SEQNO_LEN, &entry->end);
    entry->status = 0;
    return static_cast<int>(ptr - buf);
}
