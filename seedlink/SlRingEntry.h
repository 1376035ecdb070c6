// The entries of the ring's segment files. Private to seedlink/.
//
// Every entry has 560 bytes, big-endian:
//   0  magic "PVRP" (a packet) or "PVRN" (the number a station's next packet gets)
//   4  network (2), station (5), location (2), channel (3) codes, NUL-padded; 4 zero bytes
//  20  number (u64): of the packet in its station, or the station's next number
//  28  first and last sample time (i64 microseconds since 1970; 0 in a numbering entry)
//  44  the 512-byte record (zeros in a numbering entry)
// 556  CRC-32 (IEEE) of bytes 0 to 555
#ifndef PARVANE_SEEDLINK_SLRINGENTRY_H
#define PARVANE_SEEDLINK_SLRINGENTRY_H

#include "seedlink/seedlink.h"

#include <cstdint>
#include <string>

constexpr size_t SL_RING_ENTRY_LENGTH = 560;

enum class SlEntryKind { Packet, Numbering };

struct SlRingEntry {
    SlEntryKind kind = SlEntryKind::Packet;
    std::string network, station, location, channel;
    uint64_t number = 0;
    int64_t startUs = 0;
    int64_t endUs = 0;
    const char* record = nullptr; // SL_RECORD_LENGTH bytes of a packet entry
};

// CRC-32 (IEEE 802.3, reflected, as zlib computes it) of len bytes.
uint32_t slCrc32(const unsigned char* data, size_t len);

// Writes an entry into out (SL_RING_ENTRY_LENGTH bytes). Codes longer than their fields are
// cut (the caller has checked them).
void slEncodeEntry(const SlRingEntry& entry, unsigned char* out);
// Reads an entry of SL_RING_ENTRY_LENGTH bytes; entry->record points into data. False when the
// magic or the checksum is wrong.
bool slDecodeEntry(const unsigned char* data, SlRingEntry* entry);

// Whether data (SL_RING_ENTRY_LENGTH bytes) is still the packet entry numbered number, read
// back from a segment: the magic and the number, without the checksum (computed when the entry
// was written by this process or read when the ring was opened). The record is at
// data + slEntryRecordOffset().
bool slEntryHolds(const unsigned char* data, uint64_t number);
size_t slEntryRecordOffset();

#endif
