#ifndef PARVANE_VANTLER_ROBUSTFENCE_H
#define PARVANE_VANTLER_ROBUSTFENCE_H

#include "vantler/MinMaxPyramid.h"

#include <cstdint>
#include <vector>

// Robust scaling in two passes, the same for a file's trace, a scrolling live stream and a
// helicorder drum of any width. First a fence is set from a bounded sample of the samples in
// view: their median, kRobustReach median absolute deviations either side. Then the trace is
// scaled from the smallest to the largest of all its samples in view within the fence (read
// from blocks of 16 where a whole block is inside it). An isolated glitch, however often it
// comes while glitches are fewer than the samples near the median, lies far beyond the fence
// and never decides the scale; a waveform's peaks, however narrow, are inside it and do.

// The sample the fence is set from: at most about this many samples.
constexpr int64_t kRobustSamples = 4096;
// How many median absolute deviations from the median the fence reaches. A sine's peaks are
// 1.4 of them away, a triangle's 2, Gaussian noise stays within 7 of them among millions of
// samples.
constexpr double kRobustReach = 10.0;

// The stride the sample is taken at from `count` samples: the smallest power of two that keeps
// it within kRobustSamples.
int64_t robustStride(int64_t count);

// Calls take(i) for the samples numbered [begin, end) that the sample holds at stride: one in
// each block of stride samples (block k holding numbers k * stride to (k + 1) * stride - 1), at
// a place that varies from block to block so that no periodic signal is read at one phase. The
// same numbers are taken whatever the span asked for, so a span moving on keeps its sample.
template <typename Take> void forEachSampled(int64_t begin, int64_t end, int64_t stride, Take take);

// The median of values (reordered); NaN when values is empty.
float medianOf(std::vector<float>* values);

// The fence of the values of a sample (reordered and changed): from their median minus to
// their median plus kRobustReach median absolute deviations. Where more than half of them equal
// the median, the deviation that 90 % of them stay within stands for the median deviation
// (a quiet channel of a few digital counts). NaN values are left out; empty when none is left.
MinMax robustFence(std::vector<float>* values);

// The smallest and largest of samples [begin, end) within fence. sizes lists the block sizes
// summarised, largest first, each a multiple of the next; summary(level, k) is the min/max of
// block k of sizes[level] samples, sample(i) is sample i. A block wholly within the fence, or
// wholly beyond it, is read as a whole; the samples of the others one by one.
template <typename Summary, typename Sample>
MinMax extentWithin(int64_t begin, int64_t end, const MinMax& fence,
                    const std::vector<int64_t>& sizes, Summary summary, Sample sample);

// Numbers [begin, end) of the samples of one of several sources (a segment, a run).
struct SampleSpan {
    size_t source = 0;
    int64_t begin = 0;
    int64_t end = 0;
};

// The robust extent of the samples in spans: the fence set from their sample, then the extent
// within it. value(span, i) reads sample i of span's source, within(span, fence) gives the
// extent of the span's samples within fence (extentWithin). Empty when no sample is there.
template <typename Value, typename Within>
MinMax robustExtentOf(const std::vector<SampleSpan>& spans, Value value, Within within);

namespace robust_detail {
// Where in block k of stride samples the sample is taken: [0, stride).
int64_t offsetIn(int64_t block, int64_t stride);
} // namespace robust_detail

template <typename Take>
void forEachSampled(int64_t begin, int64_t end, int64_t stride, Take take) {
    if (end <= begin)
        return;
    for (int64_t block = begin / stride; block * stride < end; ++block) {
        const int64_t i = block * stride + robust_detail::offsetIn(block, stride);
        if (i >= begin && i < end)
            take(i);
    }
}

template <typename Summary, typename Sample>
MinMax extentWithin(int64_t begin, int64_t end, const MinMax& fence,
                    const std::vector<int64_t>& sizes, Summary summary, Sample sample) {
    MinMax extent;
    for (int64_t i = begin; i < end;) {
        bool whole = false;
        for (size_t level = 0; level < sizes.size() && !whole; ++level) {
            const int64_t size = sizes[level];
            if (i % size != 0 || i + size > end)
                continue;
            const MinMax block = summary(level, i / size);
            const bool inside = block.min >= fence.min && block.max <= fence.max;
            whole = inside || block.empty() || block.max < fence.min || block.min > fence.max;
            if (inside)
                extent.add(block);
            if (whole)
                i += size;
        }
        if (whole)
            continue;
        const float v = sample(i++);
        if (v >= fence.min && v <= fence.max)
            extent.add(v);
    }
    return extent;
}

template <typename Value, typename Within>
MinMax robustExtentOf(const std::vector<SampleSpan>& spans, Value value, Within within) {
    int64_t count = 0;
    for (const SampleSpan& s : spans)
        count += s.end - s.begin;
    const int64_t stride = robustStride(count);
    std::vector<float> sample;
    sample.reserve(size_t(count / stride) + 2 * spans.size());
    for (const SampleSpan& s : spans)
        forEachSampled(s.begin, s.end, stride, [&](int64_t i) { sample.push_back(value(s, i)); });
    const MinMax fence = robustFence(&sample);
    MinMax extent;
    for (const SampleSpan& s : spans) {
        if (!fence.empty())
            extent.add(within(s, fence));
    }
    return extent;
}

#endif
