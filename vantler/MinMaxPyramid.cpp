#include "vantler/MinMaxPyramid.h"

#include <algorithm>

MinMaxPyramid::MinMaxPyramid(std::vector<float> samples) : m_samples(std::move(samples)) {
    build();
}

void MinMaxPyramid::build() {
    std::vector<MinMax> level((m_samples.size() + kFanOut - 1) / kFanOut);
    for (size_t i = 0; i < m_samples.size(); ++i)
        level[i / kFanOut].add(m_samples[i]);
    while (level.size() > 1) {
        std::vector<MinMax> upper((level.size() + kFanOut - 1) / kFanOut);
        for (size_t i = 0; i < level.size(); ++i)
            upper[i / kFanOut].add(level[i]);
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
