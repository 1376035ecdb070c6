#ifndef PARVANE_OUTPUT_MINISEEDLIBRARY_H
#define PARVANE_OUTPUT_MINISEEDLIBRARY_H

// The few steps the miniSEED writer and reader take with libmseed beyond its plain calls.
// Private to output/.

#include "output/MiniSeedScan.h"

#include <libmseed.h>

#include <cstdint>
#include <memory>
#include <mutex>

// Sends libmseed's own messages nowhere (its callers report in their own words). Once per
// process; safe to call from any thread.
void initMiniSeedLibrary();

// libmseed formats each of its messages in one buffer of the process, also those sent nowhere:
// its calls that may say something (packing) take turns under this lock, so that writers on
// several threads (syncs of several servers at once) do not race on it. Recursive: a record
// packed is restamped within the packing call.
std::recursive_mutex& miniSeedLibraryLock();

// Adds blockette 1001 (microseconds of the start time, which libmseed fills in when it packs)
// to a record template. Its timing quality byte is 0: SEED rates a clock from 0 to 100 % of
// its best accuracy and has no value for "not measured", and libmseed writes the byte as given;
// the writer knows nothing of the clock, so it claims the least. False when out of memory.
bool addMiniSeedBlockette1001(MSRecord* msr);

// Makes the first difference of the next record packed from msr follow lastValue, the sample
// stored before it. False when out of memory.
bool setMiniSeedHistory(MSRecord* msr, int32_t lastValue);

// Rewrites the start time (microseconds since 1970) and the sequence number of a packed record
// in place, and with seriesStart sets its "start of time series" flag; *samples is its sample
// count. False when the record cannot be read back.
bool restampMiniSeedRecord(char* record, int length, int64_t startUs, int sequence,
                           bool seriesStart, int64_t* samples);

// An unpacked record, freed with msr_free.
struct MiniSeedRecordFree {
    void operator()(MSRecord* msr) const { msr_free(&msr); }
};
using MiniSeedRecordHandle = std::unique_ptr<MSRecord, MiniSeedRecordFree>;

// What the header of an unpacked record says of it; offset is where it begins in its file.
MiniSeedRecordInfo describeMiniSeedRecord(MSRecord* msr, int64_t offset);

// The "start of time series" bit of the I/O and clock flags of the fixed header.
constexpr uint8_t kMiniSeedSeriesStartFlag = 0x08;

#endif
