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
//
// A segment too large for the memory at hand keeps only the levels from a coarser one up
// (finestLevel() > 0): no samples, and ranges widened to whole blocks of that level.
class MinMaxPyramid {
public:
    static constexpr int kFanOut = 16;

    MinMaxPyramid() = default;
    // Keeps every sample.
    explicit MinMaxPyramid(SampleVector samples);
    // An empty pyramid to be filled by append() with `count` samples, keeping the levels from
    // `finest` up (0: the samples too). Throws std::bad_alloc when the memory is not there.
    MinMaxPyramid(int64_t count, int finest);

    // The bytes a pyramid of `count` samples takes that keeps the levels from `finest` up.
    static int64_t bytesFor(int64_t count, int finest);
    // The coarsest level a pyramid of `count` samples may keep alone: its blocks cover all.
    static int coarsestLevel(int64_t count);
    // Samples per block of a level (16 to the power of the level).
    static int64_t blockOf(int level);

    // Adds samples after those appended so far (at most the count promised), as floats (T:
    // float, double or int32_t), and the summary blocks they complete; finish() then builds the
    // levels above, once. Never allocates beyond what the constructor reserved.
    template <typename T> void append(const T* values, int64_t n);
    void finish();

    int64_t size() const { return m_count; }
    // 0 when the samples are kept, else the finest level kept.
    int finestLevel() const { return m_finest; }
    const SampleVector& samples() const { return m_samples; }
    // Levels above the samples (level 1 has blocks of 16 samples).
    int levels() const { return int(m_levels.size()); }

    // Min/max of samples [begin, end), clipped to the samples held.
    MinMax range(int64_t begin, int64_t end) const;
    // Min/max of the samples [begin, end) whose values lie within fence (robust scaling,
    // vantler/RobustFence.h), read from whole blocks where they can be. Without the samples
    // (finestLevel() > 0) nothing can be left out: range(begin, end).
    MinMax rangeWithin(int64_t begin, int64_t end, const MinMax& fence) const;

private:
    // Level 1 over the blocks of kFanOut samples that are complete.
    void summarizeCompleteBlocks();
    void buildAbove(std::vector<MinMax> level);
    // Min/max of elements [begin, end) of a level (0 = the samples).
    MinMax levelRange(int level, int64_t begin, int64_t end) const;
    MinMax scan(int level, int64_t begin, int64_t end) const;

    int64_t m_count = 0;
    int m_finest = 0;
    SampleVector m_samples;
    // While appending, the last one is the finest level kept above the samples, being filled.
    std::vector<std::vector<MinMax>> m_levels;
    // While appending above level 0: the block of the finest level being filled.
    MinMax m_pending;
    int64_t m_pendingCount = 0;
};

#endif
