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

    static ProcessGauges read(const QString& folder);
    QString text() const;
};

} // namespace soak

#endif
