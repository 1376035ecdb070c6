#ifndef PARVANE_OUTPUT_INTEGERRUN_H
#define PARVANE_OUTPUT_INTEGERRUN_H

#include <cstdint>

// Consecutive samples as the format writers take them, whatever brought them: count 32-bit
// integers, the first at tofs (seconds since 1970), rate samples per second. The samples are
// borrowed: they stay the caller's and must outlive the call they are handed to.
struct IntegerRun {
    const int32_t* samples = nullptr;
    int64_t count = 0;
    double tofs = 0;
    double rate = 0; // not positive when unknown
};

#endif
