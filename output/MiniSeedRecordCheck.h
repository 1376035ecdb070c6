#ifndef PARVANE_OUTPUT_MINISEEDRECORDCHECK_H
#define PARVANE_OUTPUT_MINISEEDRECORDCHECK_H

#include "output/MiniSeedScan.h"

#include <QString>

#include <cstdint>

// What reading one miniSEED record whole, header and samples, found.
struct MiniSeedRecordCheck {
    enum class Verdict {
        Ok,                // the samples decode to the count and last sample the record gives
        NoHeader,          // the header cannot be read (libraryError says why)
        NotDecodable,      // the samples do not decode into the count of the header
        LastSampleDiffers, // Steim: the last sample decoded is not the one the frames end with
    };
    Verdict verdict = Verdict::Ok;
    MiniSeedRecordInfo info;  // what the header says (all but NoHeader)
    QString libraryError;     // NoHeader, NotDecodable: libmseed's words
    int64_t lastDecoded = 0;  // LastSampleDiffers: the last sample decoded, and the one the
    int64_t lastInFrames = 0; // first Steim frame gives (its reverse integration constant)
    // Ok: a digest of the samples decoded (their values and type), equal for equal samples.
    uint64_t samplesDigest = 0;
};

// Reads the length bytes of a record that begins at offset of its file: its header, then its
// samples, checked as far as the encoding allows (Steim 1 and 2 carry their last sample; plain
// integers and floats carry nothing to check them by). bytes is not changed.
MiniSeedRecordCheck checkMiniSeedRecord(const char* bytes, int length, int64_t offset);

#endif
