#ifndef PARVANE_VANTLER_LIVE_LIVERING_H
#define PARVANE_VANTLER_LIVE_LIVERING_H

#include "vantler/MinMaxPyramid.h"
#include "vantler/RobustFence.h"
#include "vantler/TraceSet.h"
#include "vantler/TraceSketch.h"

#include <cstdint>
#include <deque>
#include <vector>

// Where a span of time is drawn: [begin, end) over `width` pixel columns from x = left.
struct SketchWindow {
    double begin = 0.0;
    double end = 1.0;
    double left = 0.0;
    int width = 1;

    double xOf(double t) const { return left + (t - begin) / (end - begin) * width; }
    double timeAt(double x) const { return begin + (x - left) / width * (end - begin); }
};

// The newest samples of one live stream: at most `capacity` of them, older ones overwritten,
// with the min/max of every block of 16 and of 256 samples so that a span of any length is
// summarised from a few hundred blocks. Samples are numbered from the first ever received; a
// run is a stretch of them without a break, so a gap stays a gap however the samples are
// numbered. The memory held grows with the samples received and stops at the capacity
// (bytesFor(capacity) while the samples held form one run).
class LiveRing {
public:
    static constexpr int64_t kBlock = 16;
    static constexpr int64_t kBigBlock = kBlock * kBlock;

    explicit LiveRing(int64_t capacity);

    // Bytes a ring of `capacity` takes once full, its samples in one run.
    static int64_t bytesFor(int64_t capacity);

    // Adds n samples, the first at time start, `interval` seconds apart. Samples at or before
    // the newest held are dropped (never a sample twice); a start later than the next sample
    // is due, or another interval, begins a new run. False (nothing added) for a start or
    // interval that is not a finite time and a positive step.
    bool append(double start, double interval, const float* values, int64_t n);
    // The server no longer holds what follows the newest sample: the next samples begin a run.
    void breakRun();
    // Holds at most `capacity` samples from now on: the oldest beyond it go, and so does the
    // memory they took. A capacity no smaller than the present one changes nothing.
    void shorten(int64_t capacity);

    int64_t capacity() const { return m_capacity; }
    // Samples held now, and received in all.
    int64_t held() const { return m_total - first(); }
    int64_t total() const { return m_total; }
    bool empty() const { return held() == 0; }
    // Times of the oldest and newest sample held (0 when empty).
    double oldest() const;
    double newest() const;
    // The sample interval of the newest run (0 when empty).
    double interval() const { return m_runs.empty() ? 0.0 : m_runs.back().interval; }
    // Bytes taken by the samples, their summaries and the runs.
    int64_t bytes() const;

    // Min/max of samples [begin, end) (numbers as received), clipped to those held.
    MinMax range(int64_t begin, int64_t end) const;
    // Min/max of the samples held whose times lie in [from, to).
    MinMax between(double from, double to) const;
    // The numbers of the samples held whose times lie in [from, to): a span per run, oldest
    // first, none where the run holds no such sample (SampleSpan::source: the run's place).
    std::vector<SampleSpan> spans(double from, double to) const;
    // Sample `number`, one of those held.
    float value(int64_t number) const { return sample(number); }
    // Min/max of samples [begin, end) (numbers as received) within fence, clipped to those
    // held (robust scaling, vantler/RobustFence.h).
    MinMax rangeWithin(int64_t begin, int64_t end, const MinMax& fence) const;
    // The extent robust scaling gives the samples held in [from, to) (robustExtentOf); empty
    // when none is there.
    MinMax robustExtent(double from, double to) const;
    // What the samples in window look like: min/max per column where they are dense, the
    // samples themselves where they are sparse; nothing where there is no sample.
    TraceSketch sketch(const SketchWindow& window) const;
    // The sample held nearest to time t: its time and value; false when none is held.
    bool nearest(double t, double* time, float* value) const;
    // Copies of the samples from `from` to `to`, one segment per run, for a file-style view.
    std::vector<Segment> stretch(double from, double to) const;

private:
    struct Run {
        int64_t first; // number of its first sample
        double start;  // its time
        double interval;
        double timeOf(int64_t i) const { return start + double(i - first) * interval; }
    };

    int64_t first() const { return m_total > m_capacity ? m_total - m_capacity : 0; }
    float sample(int64_t i) const { return m_samples[size_t(i % m_capacity)]; }
    void push(float v);
    // Lets go of the runs wholly older than the oldest sample held.
    void dropOldRuns();
    // The end (one past the last number) of run r.
    int64_t runEnd(size_t r) const { return r + 1 < m_runs.size() ? m_runs[r + 1].first : m_total; }
    // The numbers of run r's samples from time `from` (inclusive) to `to` (exclusive), within
    // those held.
    void indexes(size_t r, double from, double to, int64_t* begin, int64_t* end) const;
    void addColumns(size_t r, const SketchWindow& w, TraceSketch* sketch) const;
    void addPoints(size_t r, int64_t begin, int64_t end, const SketchWindow& w,
                   TraceSketch* sketch) const;

    int64_t m_capacity;
    int64_t m_total = 0;
    bool m_broken = false;
    std::vector<float> m_samples;
    std::vector<MinMax> m_blocks;    // of 16 samples, slot = block number % size
    std::vector<MinMax> m_bigBlocks; // of 256 samples
    std::deque<Run> m_runs;
};

#endif
