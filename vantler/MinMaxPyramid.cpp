/*
 * Answers min/max queries over long runs of samples from a stack of summaries, each level
 * condensing kFanOut elements of the one below. Samples arrive whole through one constructor or
 * piecemeal through append(); finish() then closes the last partial block and builds the upper
 * levels. Queries descend from the finest level kept and are valid only after finish(), since
 * until then just one level is filled.
 */
#include "vantler/MinMaxPyramid.h"

#include "vantler/RobustFence.h"

#include <algorithm>
#include <limits>

namespace {

// The templates take plain samples and the MinMax overloads take blocks, so extremes() can
// summarise either.
template <typename T> float lowOf(T v) {
    return float(v);
}
template <typename T> float highOf(T v) {
    return float(v);
}
float lowOf(const MinMax& m) {
    return m.min;
}
float highOf(const MinMax& m) {
    return m.max;
}

// The min/max of elements [first, last). The comparisons are written as selects that keep the
// running value when an element is NaN, in a loop the compiler can vectorise.
template <typename Element> MinMax extremes(const Element* first, const Element* last) {
    // Starting from an inverted infinite range makes a run that is empty or all NaN come out as an
    // empty MinMax, which changes nothing when added to another.
    float lo = std::numeric_limits<float>::infinity();
    float hi = -lo;
    for (; first != last; ++first) {
        const float l = lowOf(*first);
        const float h = highOf(*first);
        lo = l < lo ? l : lo;
        hi = h > hi ? h : hi;
    }
    return {lo, hi};
}

// One level up: the min/max of each block of kFanOut elements.
template <typename Elements> std::vector<MinMax> summarize(const Elements& below) {
    constexpr size_t fanOut = MinMaxPyramid::kFanOut;
    // Rounded up so a short last block gets its own entry: 33 elements make (33 + 15) / 16 = 3
    // blocks, the last covering one element.
    std::vector<MinMax> level((below.size() + fanOut - 1) / fanOut);
    for (size_t b = 0; b < level.size(); ++b) {
        const size_t end = std::min(below.size(), (b + 1) * fanOut);
        level[b] = extremes(below.data() + b * fanOut, below.data() + end);
    }
    return level;
}

} // namespace

// The count is read before the samples are moved away because m_count is declared before
// m_samples; swapping the members would break this.
MinMaxPyramid::MinMaxPyramid(SampleVector samples)
    : m_count(int64_t(samples.size())), m_samples(std::move(samples)) {
    m_levels.resize(1);
    m_levels.back().reserve((m_samples.size() + kFanOut - 1) / kFanOut);
    summarizeCompleteBlocks();
    finish();
}

MinMaxPyramid::MinMaxPyramid(int64_t count, int finest) : m_finest(finest) {
    if (finest == 0)
        m_samples.reserve(size_t(count));
    // Level 1 is filled even when the samples are kept. With a coarser finest level the vectors
    // below it stay empty, so that level n is still found at m_levels[n - 1].
    const int filled = std::max(finest, 1);
    m_levels.resize(size_t(filled));
    m_levels.back().reserve(size_t((count + blockOf(filled) - 1) / blockOf(filled)));
}

int64_t MinMaxPyramid::blockOf(int level) {
    int64_t block = 1;
    for (int i = 0; i < level; ++i)
        block *= kFanOut;
    return block;
}

int MinMaxPyramid::coarsestLevel(int64_t count) {
    int level = 1;
    // 256 samples give level 2, whose block is exactly 256; 257 samples need level 3.
    while (blockOf(level) < count)
        ++level;
    return level;
}

int64_t MinMaxPyramid::bytesFor(int64_t count, int finest) {
    int64_t bytes = finest == 0 ? count * int64_t(sizeof(float)) : 0;
    // Mirrors the levels finish() leaves. For 1000 samples with finest 0 these are 63, 4 and 1
    // blocks on top of the samples themselves.
    for (int level = std::max(finest, 1); level <= coarsestLevel(count); ++level) {
        const int64_t block = blockOf(level);
        bytes += (count + block - 1) / block * int64_t(sizeof(MinMax));
    }
    return bytes;
}

template <typename T> void MinMaxPyramid::append(const T* values, int64_t n) {
    m_count += n;
    if (m_finest == 0) {
        m_samples.insert(m_samples.end(), values, values + n);
        summarizeCompleteBlocks();
        return;
    }
    const int64_t block = blockOf(m_finest);
    std::vector<MinMax>& finest = m_levels.back();
    while (n > 0) {
        // Takes no more than the open block still needs, so blocks do not depend on how the calls
        // cut the data. With blocks of 256, appending 300 samples stores one block and leaves 44
        // pending for the next call.
        const int64_t take = std::min(n, block - m_pendingCount);
        m_pending.add(extremes(values, values + take));
        m_pendingCount += take;
        values += take;
        n -= take;
        if (m_pendingCount == block) {
            finest.push_back(m_pending);
            m_pending = MinMax();
            m_pendingCount = 0;
        }
    }
}

template void MinMaxPyramid::append(const float*, int64_t);
template void MinMaxPyramid::append(const double*, int64_t);
template void MinMaxPyramid::append(const int32_t*, int64_t);

void MinMaxPyramid::summarizeCompleteBlocks() {
    // Read while the samples just added are still in the cache.
    std::vector<MinMax>& first = m_levels.back();
    const float* samples = m_samples.data();
    // Resumes at the first block not yet summarised and leaves an incomplete tail alone: after 40
    // samples, blocks 0 and 1 exist and the last 8 wait for more data or for finish().
    for (size_t b = first.size(); (b + 1) * kFanOut <= m_samples.size(); ++b)
        first.push_back(extremes(samples + b * kFanOut, samples + (b + 1) * kFanOut));
}

void MinMaxPyramid::finish() {
    // The level being filled is taken out because buildAbove() puts it back, followed by those
    // above it.
    std::vector<MinMax> level = std::move(m_levels.back());
    m_levels.pop_back();
    // The tail starts after the complete blocks: with 40 samples, at 2 * 16 = 32.
    if (m_finest == 0 && m_samples.size() % kFanOut != 0)
        level.push_back(extremes(m_samples.data() + level.size() * kFanOut,
                                 m_samples.data() + m_samples.size()));
    if (m_pendingCount > 0)
        level.push_back(m_pending);
    m_pending = MinMax();
    m_pendingCount = 0;
    buildAbove(std::move(level));
}

void MinMaxPyramid::buildAbove(std::vector<MinMax> level) {
    // Stops at a single block, which is kept as the top level; without samples nothing is added.
    while (level.size() > 1) {
        std::vector<MinMax> upper = summarize(level);
        m_levels.push_back(std::move(level));
        level = std::move(upper);
    }
    if (!level.empty())
        m_levels.push_back(std::move(level));
}

MinMax MinMaxPyramid::scan(int level, int64_t begin, int64_t end) const {
    MinMax r;
    if (level == 0) {
        for (int64_t i = begin; i < end; ++i)
            r.add(m_samples[size_t(i)]);
    } else {
        const std::vector<MinMax>& blocks = m_levels[size_t(level - 1)];
        for (int64_t i = begin; i < end; ++i)
            r.add(blocks[size_t(i)]);
    }
    return r;
}

MinMax MinMaxPyramid::levelRange(int level, int64_t begin, int64_t end) const {
    if (level == levels())
        return scan(level, begin, end);
    // The whole blocks of the next level inside [begin, end).
    const int64_t first = (begin + kFanOut - 1) / kFanOut;
    const int64_t last = end / kFanOut;
    // No whole block of the next level fits, so at most 30 elements are left to read directly.
    if (first >= last)
        return scan(level, begin, end);
    // For samples [5, 100), first is 1 and last is 6: samples 5 to 15 and 96 to 99 are read
    // singly, and blocks 1 to 5 cover the rest.
    MinMax r = scan(level, begin, first * kFanOut);
    r.add(levelRange(level + 1, first, last));
    r.add(scan(level, last * kFanOut, end));
    return r;
}

MinMax MinMaxPyramid::range(int64_t begin, int64_t end) const {
    begin = std::max<int64_t>(begin, 0);
    end = std::min<int64_t>(end, size());
    if (begin >= end)
        return MinMax();
    const int64_t block = blockOf(m_finest);
    // Rounds outwards to whole blocks: with blocks of 256, [300, 500) becomes block 1, samples 256
    // to 511. When the samples are kept the block is 1 and nothing widens.
    return levelRange(m_finest, begin / block, (end + block - 1) / block);
}

MinMax MinMaxPyramid::rangeWithin(int64_t begin, int64_t end, const MinMax& fence) const {
    if (m_finest > 0)
        return range(begin, end);
    // Block sizes from coarsest to finest. The block callback counts levels the same way, so its
    // level 0 reads the last entry of m_levels.
    std::vector<int64_t> sizes;
    for (int level = levels(); level >= 1; --level)
        sizes.push_back(blockOf(level));
    return extentWithin(
        std::max<int64_t>(begin, 0), std::min<int64_t>(end, size()), fence, sizes,
        [this](size_t level, int64_t k) {
            return m_levels[m_levels.size() - 1 - level][size_t(k)];
        },
        [this](int64_t i) { return m_samples[size_t(i)]; });
}
