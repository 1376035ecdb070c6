#include "vantler/MinMaxPyramid.h"

#include <algorithm>
#include <limits>

MinMaxPyramid::MinMaxPyramid(SampleVector samples) : m_samples(std::move(samples)) {
    build();
}

namespace {

float lowOf(float v) {
    return v;
}
float highOf(float v) {
    return v;
}
float lowOf(const MinMax& m) {
    return m.min;
}
float highOf(const MinMax& m) {
    return m.max;
}

// One level up: the min/max of each block of kFanOut elements. The comparisons are written as
// selects that keep the running value when an element is NaN, in a loop the compiler can
// vectorise.
template <typename Elements> std::vector<MinMax> summarize(const Elements& below) {
    constexpr size_t fanOut = MinMaxPyramid::kFanOut;
    std::vector<MinMax> level((below.size() + fanOut - 1) / fanOut);
    for (size_t b = 0; b < level.size(); ++b) {
        const size_t end = std::min(below.size(), (b + 1) * fanOut);
        float lo = std::numeric_limits<float>::infinity();
        float hi = -lo;
        for (size_t i = b * fanOut; i < end; ++i) {
            const float l = lowOf(below[i]);
            const float h = highOf(below[i]);
            lo = l < lo ? l : lo;
            hi = h > hi ? h : hi;
        }
        level[b] = {lo, hi};
    }
    return level;
}

} // namespace

void MinMaxPyramid::build() {
    std::vector<MinMax> level = summarize(m_samples);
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
    if (first >= last)
        return scan(level, begin, end);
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
    return levelRange(0, begin, end);
}
