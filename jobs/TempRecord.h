#ifndef PARVANE_JOBS_TEMPRECORD_H
#define PARVANE_JOBS_TEMPRECORD_H

#include <cstdint>
#include <cstdio>

class CReadFileCache;
struct IsiGenericTs;

// The temporary packet file of the ISI retrieval job is a plain sequence of records: a 112-byte
// little-endian image of the packet header (stream name texts, rate, first and last sample
// times, aux fields, nsamp, desc, nbytes; unused bytes zero), then nbytes data bytes.
constexpr int TEMP_RECORD_HEADER_LEN = 112;
// The most data bytes one record may carry (far beyond any packet of a 32 KiB frame); a header
// announcing more marks a damaged file.
constexpr uint32_t TEMP_RECORD_MAX_DATA = 16u * 1024 * 1024;

// readTempRecord results besides the record length.
constexpr int TEMP_RECORD_END = -1000;   // end of the records (also a record cut short)
constexpr int TEMP_RECORD_NOMEM = -2000; // the data buffer could not be allocated
constexpr int TEMP_RECORD_FAILED = -1;   // the file could not be read, or is damaged

// Appends packet to fp: the header image, then its nbytes data bytes. Returns 112 + nbytes, or
// -1 when a write is short, an argument is null, nbytes exceeds TEMP_RECORD_MAX_DATA, or the
// packet's own buffer is smaller than nbytes (nothing is written then).
int writeTempRecord(FILE* fp, const IsiGenericTs* packet);

// Reads the next record through reader into record, which must have been set up with
// isiInitGenericTs: the header fields are replaced and the data goes into a buffer the record
// owns (kept and reused by later calls; the caller releases it with isiClearGenericTs).
// Returns 112 + nbytes; TEMP_RECORD_END at the end of the file or when the header or data is
// cut short by it (the record is then not to be used); TEMP_RECORD_NOMEM; TEMP_RECORD_FAILED
// on a read error, a header announcing more than TEMP_RECORD_MAX_DATA bytes, or null arguments.
int readTempRecord(CReadFileCache* reader, IsiGenericTs* record);

#endif
