// 512-byte records (Steim-2 for 16-bit streams, 32-bit integers for the others) of the simulated
// server's streams, packed through libmseed, for the tests and benchmarks of the SeedLink server:
// every sample the simulator's value.
#ifndef PARVANE_TESTS_SUPPORT_SIMRECORDS_H
#define PARVANE_TESTS_SUPPORT_SIMRECORDS_H

#include "tools/nrtssim/SimCatalogue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct SimRecord {
    std::string bytes;  // 512
    int64_t firstIndex; // of its first sample in the channel
    int64_t samples;
};

// count full records of a channel of the catalogue under network, the first beginning with
// sample firstIndex and each going on from the last.
std::vector<SimRecord> simRecords(const std::string& network, const nrtssim::SimStation& station,
                                  const nrtssim::SimChannel& channel, int64_t firstIndex,
                                  size_t count);

} // namespace testsupport

#endif
