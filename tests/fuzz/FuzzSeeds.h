// Seed inputs of the fuzz targets, made with the simulated server's encoders (and, for the
// temporary files, with the client's own writers over decoded simulator packets). make_seeds
// writes them into a corpus folder; the replay test runs each through its target.
#ifndef PARVANE_TESTS_FUZZ_FUZZSEEDS_H
#define PARVANE_TESTS_FUZZ_FUZZSEEDS_H

#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

struct Seed {
    std::string target; // the target's name (its source file without .cpp)
    std::string name;   // file name within the target's folder
    std::vector<uint8_t> bytes;
};

std::vector<Seed> generatedSeeds();

} // namespace fuzz

#endif
