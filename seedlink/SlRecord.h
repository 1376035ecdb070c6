// What the seedlink folder reads off a miniSEED record through libmseed, and libmseed kept
// quiet. Private to seedlink/.
#ifndef PARVANE_SEEDLINK_SLRECORD_H
#define PARVANE_SEEDLINK_SLRECORD_H

#include <cstddef>
#include <cstdint>
#include <string>

struct SlRecordHeader {
    std::string network, station, location, channel; // without padding blanks
    int64_t startUs = 0; // first and last sample, microseconds since 1970
    int64_t endUs = 0;
    int64_t samples = 0;
};

// Sends libmseed's own messages nowhere (the callers report in their own words). Once per
// process; safe from any thread.
void slQuietMiniSeed();

// Reads the header of a record of exactly length bytes (its data are not decoded). False with
// EINVAL when libmseed cannot read it or the record says another length.
bool slReadRecordHeader(const char* record, size_t length, SlRecordHeader* header);

#endif
