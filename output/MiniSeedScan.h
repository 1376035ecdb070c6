#ifndef PARVANE_OUTPUT_MINISEEDSCAN_H
#define PARVANE_OUTPUT_MINISEEDSCAN_H

#include "output/MiniSeedCodes.h"

#include <QString>

#include <cstdint>
#include <vector>

// One record of a miniSEED file, as its header describes it.
struct MiniSeedRecordInfo {
    int64_t offset = 0; // of its first byte in the file
    int length = 0;     // bytes
    MiniSeedCodes codes;
    int64_t startUs = 0; // first sample, microseconds since 1970
    int64_t endUs = 0;   // last sample
    double rate = 0;     // samples per second
    // The rate of the fixed header (without the correction a blockette 100 may give).
    double nominalRate = 0;
    char quality = 'D'; // the quality indicator: R, D, Q or M
    int64_t samples = 0;
    bool integer = false;     // integer samples (Steim or plain integers)
    bool seriesStart = false; // flagged "start of time series": the source had nothing before
};

// What a file holds, read through libmseed's reader (headers only).
struct MiniSeedScan {
    enum class Status {
        Missing,     // no such file
        Ok,          // whole records, possibly followed by a partial one (tailBytes)
        NotMiniSeed, // bytes that are no record, where a whole record should be
        Unreadable,  // the file cannot be opened or read
    };
    Status status = Status::Missing;
    std::vector<MiniSeedRecordInfo> records;
    int64_t fileBytes = 0;
    // Bytes after the last whole record: a record cut short (a writer stopped mid-record).
    int64_t tailBytes = 0;
};

// Reads the records from byte fromOffset on (0: the whole file); fileBytes is the whole
// file's size, and an offset at or past its end finds no record.
MiniSeedScan scanMiniSeedFile(const QString& path, int64_t fromOffset = 0);

// True when path is a regular file that begins with a miniSEED record (only its first bytes are
// read).
bool beginsWithMiniSeedRecord(const QString& path);

// The last sample of an integer record of the file (for the compression history of what is
// appended after it). False when it cannot be read.
bool readLastMiniSeedSample(const QString& path, const MiniSeedRecordInfo& record, int32_t* value);

// The last sample of the integer record of the file whose last sample lies at endUs: the
// file's last record is tried first (only the file's last 64 KiB are read), then the headers of
// all its records. False when no such record is there or it cannot be read.
bool readMiniSeedSampleEndingAt(const QString& path, int64_t endUs, int32_t* value);

// Describes the record of length bytes at record, found at offset in its file, as a scan of the
// file would (its header read through libmseed). False when the bytes are no whole record.
bool describeMiniSeedRecord(const char* record, int length, int64_t offset,
                            MiniSeedRecordInfo* info);

#endif
