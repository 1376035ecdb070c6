/*
 * Turns ring entries into their fixed 560-byte form and back. Encoding zeroes the buffer, fills
 * the fields at the offsets below and ends with a checksum of what precedes it; decoding verifies
 * that checksum before it reads the magic or a field. Both directions share these offsets, so
 * changing one makes existing segment files unreadable.
 */
#include "seedlink/SlRingEntry.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr size_t kNameAt = 4;
constexpr size_t kNumberAt = 20;
constexpr size_t kStartAt = 28;
constexpr size_t kEndAt = 36;
constexpr size_t kRecordAt = 44;
// Follows the record: 44 + 512 = 556, and four checksum bytes complete the 560.
constexpr size_t kCrcAt = 556;

struct Field {
    size_t at;
    size_t width;
};
// Side by side from 4: network at 4, station at 6, location at 11 and channel at 13, ending before
// 16.
constexpr Field kNetwork{kNameAt, 2}, kStation{kNameAt + 2, 5}, kLocation{kNameAt + 7, 2},
    kChannel{kNameAt + 9, 3};

// Built at the first call; the static's initialisation runs once even when several threads arrive
// together.
const std::array<uint32_t, 256>& crcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

void putU64(unsigned char* p, uint64_t v) {
    for (int i = 7; i >= 0; --i) {
        p[i] = static_cast<unsigned char>(v & 0xFF);
        v >>= 8;
    }
}

uint64_t getU64(const unsigned char* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    return v;
}

// Writes no padding itself and relies on the buffer having been zeroed.
void putCode(unsigned char* out, Field f, const std::string& code) {
    std::memcpy(out + f.at, code.data(), std::min(code.size(), f.width));
}

// A code that fills its field has no NUL after it, so the width bounds the search.
std::string getCode(const unsigned char* data, Field f) {
    const char* p = reinterpret_cast<const char*>(data + f.at);
    return std::string(p, strnlen(p, f.width));
}

const unsigned char kPacketMagic[4] = {'P', 'V', 'R', 'P'};
const unsigned char kNumberingMagic[4] = {'P', 'V', 'R', 'N'};

} // namespace

uint32_t slCrc32(const unsigned char* data, size_t len) {
    const std::array<uint32_t, 256>& table = crcTable();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < len; ++i)
        c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void slEncodeEntry(const SlRingEntry& entry, unsigned char* out) {
    std::memset(out, 0, SL_RING_ENTRY_LENGTH);
    std::memcpy(out, entry.kind == SlEntryKind::Packet ? kPacketMagic : kNumberingMagic, 4);
    putCode(out, kNetwork, entry.network);
    putCode(out, kStation, entry.station);
    putCode(out, kLocation, entry.location);
    putCode(out, kChannel, entry.channel);
    putU64(out + kNumberAt, entry.number);
    putU64(out + kStartAt, uint64_t(entry.startUs));
    putU64(out + kEndAt, uint64_t(entry.endUs));
    // A numbering entry's record pointer is not touched and may stay null.
    if (entry.kind == SlEntryKind::Packet)
        std::memcpy(out + kRecordAt, entry.record, SL_RECORD_LENGTH);
    const uint32_t crc = slCrc32(out, kCrcAt);
    // Highest byte first: 0x11223344 is stored as 11 22 33 44.
    for (int i = 0; i < 4; ++i)
        out[kCrcAt + size_t(i)] = static_cast<unsigned char>(crc >> (24 - 8 * i));
}

bool slDecodeEntry(const unsigned char* data, SlRingEntry* entry) {
    uint32_t crc = 0;
    for (int i = 0; i < 4; ++i)
        crc = (crc << 8) | data[kCrcAt + size_t(i)];
    if (crc != slCrc32(data, kCrcAt))
        return false;
    if (std::memcmp(data, kPacketMagic, 4) == 0)
        entry->kind = SlEntryKind::Packet;
    else if (std::memcmp(data, kNumberingMagic, 4) == 0)
        entry->kind = SlEntryKind::Numbering;
    else
        return false;
    entry->network = getCode(data, kNetwork);
    entry->station = getCode(data, kStation);
    entry->location = getCode(data, kLocation);
    entry->channel = getCode(data, kChannel);
    entry->number = getU64(data + kNumberAt);
    entry->startUs = int64_t(getU64(data + kStartAt));
    entry->endUs = int64_t(getU64(data + kEndAt));
    // No copy: the pointer is good only while data stays in place and unchanged.
    entry->record = reinterpret_cast<const char*>(data + kRecordAt);
    return true;
}

bool slEntryHolds(const unsigned char* data, uint64_t number) {
    return std::memcmp(data, kPacketMagic, 4) == 0 && getU64(data + kNumberAt) == number;
}

size_t slEntryRecordOffset() {
    return kRecordAt;
}
