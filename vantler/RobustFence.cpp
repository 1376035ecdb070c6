#include "vantler/RobustFence.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The median deviation stands in for the spread unless more than half the values sit on the
// median; then the deviation at this share does.
constexpr double kQuietShare = 0.9;

// The value at share q (0 to 1) of values, by rank (reordered).
float quantileOf(std::vector<float>* values, double q) {
    const auto at = values->begin() + std::ptrdiff_t(double(values->size() - 1) * q);
    std::nth_element(values->begin(), at, values->end());
    return *at;
}

} // namespace

namespace robust_detail {

int64_t offsetIn(int64_t block, int64_t stride) {
    if (stride <= 1)
        return 0;
    // A mix of the block's number (SplitMix64's finaliser): neighbouring blocks land anywhere.
    uint64_t h = uint64_t(block) + 0x9E3779B97F4A7C15ULL;
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ULL;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBULL;
    h ^= h >> 31;
    return int64_t(h & uint64_t(stride - 1));
}

} // namespace robust_detail

int64_t robustStride(int64_t count) {
    int64_t stride = 1;
    while (count / stride > kRobustSamples)
        stride *= 2;
    return stride;
}

float medianOf(std::vector<float>* values) {
    if (values->empty())
        return std::numeric_limits<float>::quiet_NaN();
    return quantileOf(values, 0.5);
}

MinMax robustFence(std::vector<float>* values) {
    values->erase(
        std::remove_if(values->begin(), values->end(), [](float v) { return std::isnan(v); }),
        values->end());
    MinMax fence;
    if (values->empty())
        return fence;
    const double median = medianOf(values);
    for (float& v : *values)
        v = float(std::fabs(double(v) - median));
    double spread = quantileOf(values, 0.5);
    if (spread == 0)
        spread = quantileOf(values, kQuietShare);
    fence.add(float(median - kRobustReach * spread));
    fence.add(float(median + kRobustReach * spread));
    return fence;
}
