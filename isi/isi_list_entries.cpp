// Wire decoding of configuration and state-of-health list entries.
#include "isi/isi_client_private.h"

#include <cstring>

namespace {

// Decodes state-of-health and configuration list entries from their wire form. Each entry routine
// checks the length once for the whole entry, then reads the fields in wire order, moving ptr on
// by what each step consumed, and returns the total or -1.
int unpackWords(const uint8_t* buf, uint32_t* words, int count) {
    const uint8_t* ptr = buf;
    for (int i = 0; i < count; ++i)
        ptr += unpackU32(ptr, &words[i]);
    return static_cast<int>(ptr - buf);
}

} // namespace

int isiUnpackSohEntry(const uint8_t* buf, size_t len, IsiSohEntry* entry) {
    if (buf == nullptr || entry == nullptr)
        return isi::failWith(EINVAL, -1);
    // Checked before the first field, so a short frame leaves *entry unchanged.
    if (!isi::fits(len, ISI_SOH_ENTRY_LEN))
        return -1;
    const uint8_t* ptr = buf;
    ptr += isiUnpackStreamName(ptr, ISI_STREAM_NAME_LEN, &entry->name);
    ptr += isi::unpackTstamp(ptr, &entry->tofs);
    ptr += isi::unpackTstamp(ptr, &entry->tols);
    ptr += unpackReal64(ptr, &entry->extra1);
    ptr += unpackU32(ptr, &entry->extra2);
    ptr += unpackU32(ptr, &entry->extra3);
    return static_cast<int>(ptr - buf);
}

int isiUnpackCnfEntry(const uint8_t* buf, size_t len, IsiCnfEntry* entry) {
    if (buf == nullptr || entry == nullptr)
        return isi::failWith(EINVAL, -1);
    if (!isi::fits(len, ISI_CNF_ENTRY_LEN))
        return -1;
    const uint8_t* ptr = buf;
    ptr += isiUnpackStreamName(ptr, ISI_STREAM_NAME_LEN, &entry->name);
    // Read as unsigned words and then cast, because both parts of the rate can be negative: 65535
    // stands for -1.
    uint16_t factor;
    uint16_t multiplier;
    ptr += unpackU16(ptr, &factor);
    ptr += unpackU16(ptr, &multiplier);
    entry->srate.factor = static_cast<int16_t>(factor);
    entry->srate.multiplier = static_cast<int16_t>(multiplier);
    // The count must match the size of extraA, as unpackWords has no way to check it.
    ptr += unpackWords(ptr, entry->extraA, 4);
    ptr += unpackWords(ptr, entry->extraB, 4);
    ptr += isi::unpackText(ptr, ISI_CNF_EXTRA_TEXT_LEN, entry->extraText);
    return static_cast<int>(ptr - buf);
}
