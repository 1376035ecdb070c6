#ifndef PARVANE_ARCHIVE_ARCHIVETIMESPAN_H
#define PARVANE_ARCHIVE_ARCHIVETIMESPAN_H

#include <cstdint>

// Samples from firstUs to lastUs, both included, in microseconds since 1970 (firstUs <= lastUs):
// a span an archive holds, or one it is missing.
struct ArchiveTimeSpan {
    int64_t firstUs = 0;
    int64_t lastUs = 0;

    bool operator==(const ArchiveTimeSpan& o) const {
        return firstUs == o.firstUs && lastUs == o.lastUs;
    }
    bool operator!=(const ArchiveTimeSpan& o) const { return !(*this == o); }
};

#endif
