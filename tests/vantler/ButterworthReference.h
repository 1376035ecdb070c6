#ifndef PARVANE_TESTS_VANTLER_BUTTERWORTHREFERENCE_H
#define PARVANE_TESTS_VANTLER_BUTTERWORTHREFERENCE_H

#include "vantler/Butterworth.h"

#include <complex>
#include <string>
#include <vector>

// One filter of tests/data/vantler/butterworth_reference.txt and what SciPy made of it.
struct ReferenceResponse {
    double frequency = 0.0;
    std::complex<double> value;
};

struct ReferenceCase {
    std::string name;
    FilterSpec filter; // kind, corners and order; one causal pass
    double rate = 0.0;
    size_t sectionCount = 0;
    std::vector<ReferenceResponse> response;
    std::vector<double> impulse;       // a unit impulse filtered from zero
    std::vector<double> causal;        // the input, one pass at rest at its first value
    std::vector<double> zeroPhase;     // forwards and backwards, each at rest at its first value
    std::vector<double> zeroPhaseZero; // forwards and backwards, each from zero
};

struct ButterworthReference {
    std::vector<double> input; // whole numbers, as counts are
    std::vector<ReferenceCase> cases;
};

// Reads the file at path; empty (no input, no cases) when it cannot be read or a record is
// malformed.
ButterworthReference readButterworthReference(const std::string& path);

#endif
