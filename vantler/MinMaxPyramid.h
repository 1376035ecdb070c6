#ifndef PARVANE_VANTLER_MINMAXPYRAMID_H
#define PARVANE_VANTLER_MINMAXPYRAMID_H

#include "vantler/SampleVector.h"

#include <cstdint>
#include <limits>
#include <vector>

// The smallest and largest value of a run of samples; empty (min > max) when the run holds no
// drawable sample.
struct MinMax {
    float min = std::numeric_limits<float>::infinity();
    float max = -std::numeric_limits<float>::infinity();

    bool empty() const { return min > max; }
    void add(float v) {
        // NaN compares false both ways, so it never enters.
        if (v < min)
            min = v;
        if (v > max)
            max = v;
    }
    void add(const MinMax& other) {
        if (other.min < min)
            min = other.min;
        if (other.max > max)
            max = other.max;
    }
};

// The samples of one segment and a summary of them: level 1 holds the min/max of each block of
// 16 samples, level 2 of each 256, and so on while a level has more than one block. A range
// query reads whole blocks of the coarsest level that fits and single samples or finer blocks
// only at its two ends, so its cost grows with the logarithm of the range, not its length.
class MinMaxPyramid {
public:
    static constexpr int kFanOut = 16;

    MinMaxPyramid() = default;
    explicit MinMaxPyramid(SampleVector samples);

    int64_t size() const { return int64_t(m_samples.size()); }
    const SampleVector& samples() const { return m_samples; }
    // Levels above the samples (level 1 has blocks of 16 samples).
    int levels() const { return int(m_levels.size()); }

    // Min/max of samples [begin, end), clipped to the samples held.
    MinMax range(int64_t begin, int64_t end) const;

private:
    void build();
    // Min/max of elements [begin, end) of a level (0 = the samples).
    MinMax levelRange(int level, int64_t begin, int64_t end) const;
    MinMax scan(int level, int64_t begin, int64_t end) const;

    SampleVector m_samples;
    std::vector<std::vector<MinMax>> m_levels;
};

#endif
