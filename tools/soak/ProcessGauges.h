// What the soak run watches in its own process: open descriptors, memory, files left behind.
#ifndef PARVANE_TOOLS_SOAK_PROCESSGAUGES_H
#define PARVANE_TOOLS_SOAK_PROCESSGAUGES_H

#include <QString>

namespace soak {

struct ProcessGauges {
    int openFds = 0;      // entries of /proc/self/fd
    long residentKiB = 0; // resident set now
    long peakKiB = 0;     // largest resident set so far
    int tempFiles = 0;    // "*.tmp" files anywhere under the folder given
    // The C library's heap (mallinfo2, malloc_info): what the program holds in allocated
    // blocks, what the allocator keeps from the system for it, and in how many arenas. Blocks
    // in use that stay flat while the heap kept grows mean free memory spread over arenas, not
    // a leak.
    long heapInUseKiB = 0;
    long heapKeptKiB = 0;
    int arenas = 0;

    static ProcessGauges read(const QString& folder);
    QString text() const;
};

} // namespace soak

#endif
