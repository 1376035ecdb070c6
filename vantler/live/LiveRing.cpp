/*
 * Stores a stream's samples in a circular vector with two rings of block summaries beside it, and
 * answers queries by time or by number. append() sorts incoming samples into runs, and push()
 * writes each one into all three rings at slots derived from its number. Queries turn times into
 * numbers run by run with indexes(), then read whole blocks through range() or single samples
 * through sample(). Slots depend on m_capacity, so shorten() has to lay out all three rings again
 * when it changes.
 */
#include "vantler/live/LiveRing.h"

#include <algorithm>
#include <cmath>

namespace {

// The slot of element k in a ring of `length` elements that grows as it is first filled, to
// `length` at most; fresh: the element is cleared.
template <typename T> T& slotOf(std::vector<T>& ring, int64_t k, int64_t length, bool fresh) {
    // While the ring grows, numbers must arrive without a skip: the slot then either exists or is
    // exactly the next one to append.
    const size_t s = size_t(k % length);
    if (s == ring.size()) {
        if (ring.size() == ring.capacity())
            ring.reserve(
                size_t(std::min<int64_t>(length, std::max<int64_t>(64, 2 * int64_t(ring.size())))));
        ring.emplace_back();
    }
    T& element = ring[s];
    if (fresh)
        element = T();
    return element;
}

// Ring `from` of elements numbered [first, end) in slots of number % fromLength, laid out again
// in slots of number % toLength (toLength <= fromLength, end - first <= toLength); it stays as
// long as it was when it has not yet reached toLength, so that it goes on growing as it fills.
template <typename T>
std::vector<T> relaid(const std::vector<T>& from, int64_t fromLength, int64_t toLength,
                      int64_t first, int64_t end) {
    std::vector<T> to(size_t(std::min<int64_t>(int64_t(from.size()), toLength)));
    for (int64_t k = first; k < end; ++k)
        to[size_t(k % toLength)] = from[size_t(k % fromLength)];
    return to;
}

// The sample number at or after time t of a run starting at `start`, first numbered `first`.
int64_t numberAtOrAfter(double t, double start, double interval, int64_t first) {
    // With start 100, interval 0.5 and first 40, t = 101.2 gives ceil(2.4) = 3, so sample 43 at
    // time 101.5.
    const double steps = std::ceil((t - start) / interval);
    // Written as a negation so that a NaN also yields first. Huge step counts get a fixed large
    // number instead of an overflowing conversion; indexes() clamps it.
    if (!(steps > 0))
        return first;
    return steps > 9e15 ? INT64_MAX / 2 : first + int64_t(steps);
}

} // namespace

LiveRing::LiveRing(int64_t capacity) : m_capacity(std::max<int64_t>(capacity, 1)) {}

int64_t LiveRing::bytesFor(int64_t capacity) {
    capacity = std::max<int64_t>(capacity, 1);
    return capacity * int64_t(sizeof(float)) +
           (capacity / kBlock + 2 + capacity / kBigBlock + 2) * int64_t(sizeof(MinMax)) +
           int64_t(sizeof(Run));
}

double LiveRing::oldest() const {
    return empty() ? 0.0 : m_runs.front().timeOf(first());
}

double LiveRing::newest() const {
    return empty() ? 0.0 : m_runs.back().timeOf(m_total - 1);
}

int64_t LiveRing::bytes() const {
    return int64_t(m_samples.capacity() * sizeof(float) +
                   (m_blocks.capacity() + m_bigBlocks.capacity()) * sizeof(MinMax) +
                   m_runs.size() * sizeof(Run));
}

void LiveRing::push(float v) {
    const int64_t i = m_total;
    slotOf(m_samples, i, m_capacity, false) = v;
    // A block is cleared when its first sample arrives, or the extremes of the block it replaces
    // would linger. Two extra slots cover spans that begin and end inside a block: the 18 samples
    // 15 to 32 touch blocks 0, 1 and 2, and 18 / 16 + 2 is 3.
    slotOf(m_blocks, i / kBlock, m_capacity / kBlock + 2, i % kBlock == 0).add(v);
    slotOf(m_bigBlocks, i / kBigBlock, m_capacity / kBigBlock + 2, i % kBigBlock == 0).add(v);
    ++m_total;
}

bool LiveRing::append(double start, double interval, const float* values, int64_t n) {
    if (!std::isfinite(start) || !std::isfinite(interval) || !(interval > 0) || n < 0)
        return false;
    int64_t skip = 0;
    bool joins = false;
    if (!empty()) {
        const Run& run = m_runs.back();
        // A sample within half an interval of the newest is the newest again.
        const double due = run.timeOf(m_total - 1) + 0.5 * run.interval;
        // With the newest sample at 10 and an interval of 1, due is 10.5. A packet starting at 9
        // skips ceil(1.5) = 2 samples and goes on from 11, which joins the run because 11 < 11.5;
        // one starting at 12 would not.
        if (start < due)
            skip = int64_t(std::min(std::ceil((due - start) / interval), double(n)));
        const double from = start + double(skip) * interval;
        joins = !m_broken && std::fabs(interval - run.interval) <= 1e-6 * run.interval &&
                from < due + run.interval;
    }
    // Nothing new is still a success. m_broken stays set, so the break applies to the next packet
    // that does add samples.
    if (skip >= n)
        return true;
    // Samples that join take their times from the existing run's start and interval; the packet's
    // own start is used only when a run is opened.
    if (!joins)
        m_runs.push_back({m_total, start + double(skip) * interval, interval});
    m_broken = false;
    for (int64_t i = skip; i < n; ++i)
        push(values[i]);
    dropOldRuns();
    return true;
}

void LiveRing::dropOldRuns() {
    // The front run goes once the next one begins at or before the oldest number held. The last
    // run always stays.
    while (m_runs.size() > 1 && m_runs[1].first <= first())
        m_runs.pop_front();
}

void LiveRing::breakRun() {
    m_broken = true;
}

void LiveRing::shorten(int64_t capacity) {
    capacity = std::max<int64_t>(capacity, 1);
    if (capacity >= m_capacity)
        return;
    // m_capacity must keep its old value until the three rings are copied, since it locates their
    // old slots. Cutting 1000 received samples to 300 keeps numbers 700 to 999.
    const int64_t from = std::max<int64_t>(m_total - capacity, 0);
    const auto blockEnd = [this](int64_t size) {
        return m_total == 0 ? 0 : (m_total - 1) / size + 1;
    };
    m_samples = relaid(m_samples, m_capacity, capacity, from, m_total);
    m_blocks = relaid(m_blocks, m_capacity / kBlock + 2, capacity / kBlock + 2, from / kBlock,
                      blockEnd(kBlock));
    m_bigBlocks = relaid(m_bigBlocks, m_capacity / kBigBlock + 2, capacity / kBigBlock + 2,
                         from / kBigBlock, blockEnd(kBigBlock));
    m_capacity = capacity;
    dropOldRuns();
}

MinMax LiveRing::range(int64_t begin, int64_t end) const {
    MinMax mm;
    int64_t i = std::max(begin, first());
    end = std::min(end, m_total);
    while (i < end) {
        // Takes the largest whole block that starts at i and fits before end. For [10, 300), all
        // held, that is samples 10 to 15, fifteen small blocks up to 256, two more up to 288, then
        // samples 288 to 299.
        if (i % kBigBlock == 0 && i + kBigBlock <= end) {
            mm.add(m_bigBlocks[size_t((i / kBigBlock) % (m_capacity / kBigBlock + 2))]);
            i += kBigBlock;
        } else if (i % kBlock == 0 && i + kBlock <= end) {
            mm.add(m_blocks[size_t((i / kBlock) % (m_capacity / kBlock + 2))]);
            i += kBlock;
        } else {
            mm.add(sample(i++));
        }
    }
    return mm;
}

MinMax LiveRing::between(double from, double to) const {
    MinMax mm;
    // The runs that start before `to`, newest first, back to the one that reaches `from`.
    auto r = std::upper_bound(m_runs.begin(), m_runs.end(), to,
                              [](double t, const Run& run) { return t <= run.start; });
    while (r != m_runs.begin()) {
        --r;
        const size_t index = size_t(r - m_runs.begin());
        int64_t begin = 0, end = 0;
        indexes(index, from, to, &begin, &end);
        mm.add(range(begin, end));
        // Older runs end before this one starts, so none of them can reach `from`.
        if (r->start < from)
            break;
    }
    return mm;
}

std::vector<SampleSpan> LiveRing::spans(double from, double to) const {
    std::vector<SampleSpan> spans;
    for (size_t r = 0; r < m_runs.size(); ++r) {
        SampleSpan s{r, 0, 0};
        indexes(r, from, to, &s.begin, &s.end);
        if (s.end > s.begin)
            spans.push_back(s);
    }
    return spans;
}

MinMax LiveRing::rangeWithin(int64_t begin, int64_t end, const MinMax& fence) const {
    // The block lambda below reads level 0 as the big blocks, so this order and its test must
    // agree.
    static const std::vector<int64_t> sizes = {kBigBlock, kBlock};
    const int64_t blocks = m_capacity / kBlock + 2, bigBlocks = m_capacity / kBigBlock + 2;
    return extentWithin(
        std::max(begin, first()), std::min(end, m_total), fence, sizes,
        [&](size_t level, int64_t k) {
            return level == 0 ? m_bigBlocks[size_t(k % bigBlocks)] : m_blocks[size_t(k % blocks)];
        },
        [this](int64_t i) { return sample(i); });
}

MinMax LiveRing::robustExtent(double from, double to) const {
    return robustExtentOf(
        spans(from, to), [this](const SampleSpan&, int64_t i) { return sample(i); },
        [this](const SampleSpan& s, const MinMax& fence) {
            return rangeWithin(s.begin, s.end, fence);
        });
}

void LiveRing::indexes(size_t r, double from, double to, int64_t* begin, int64_t* end) const {
    const Run& run = m_runs[r];
    // std::clamp needs lo <= hi. dropOldRuns() ensures it, as no run that ended before the oldest
    // sample is left. Clamping the end to at least *begin turns a reversed span into an empty one.
    const int64_t lo = std::max(run.first, first());
    const int64_t hi = runEnd(r);
    *begin = std::clamp(numberAtOrAfter(from, run.start, run.interval, run.first), lo, hi);
    *end = std::clamp(numberAtOrAfter(to, run.start, run.interval, run.first), *begin, hi);
}

void LiveRing::addColumns(size_t r, const SketchWindow& w, TraceSketch* sketch) const {
    const Run& run = m_runs[r];
    const double xFirst = w.xOf(run.timeOf(std::max(run.first, first()))) - w.left;
    const double xLast = w.xOf(run.timeOf(runEnd(r) - 1)) - w.left;
    // Positions are limited to just outside the window before the conversion to int, which a
    // far-off run would otherwise overflow.
    const int from = std::max(0, int(std::floor(std::max(xFirst, -1.0))));
    const int to = std::min(w.width - 1, int(std::floor(std::min(xLast, double(w.width)))));
    for (int c = from; c <= to; ++c) {
        int64_t begin = 0, end = 0;
        // Each column ends at the time where the next begins, and the end is exclusive, so a
        // sample on the border is counted once.
        indexes(r, w.timeAt(w.left + c), w.timeAt(w.left + c + 1), &begin, &end);
        const MinMax mm = range(begin, end);
        sketch->columns[size_t(c)].add(mm);
        sketch->extent.add(mm);
    }
}

void LiveRing::addPoints(size_t r, int64_t begin, int64_t end, const SketchWindow& w,
                         TraceSketch* sketch) const {
    const Run& run = m_runs[r];
    std::vector<SketchPoint> points;
    for (int64_t i = begin; i < end; ++i) {
        const float v = sample(i);
        // A NaN sample splits the line: 1, 2, NaN, 3 gives the point runs {1, 2} and {3}. The
        // clear() afterwards puts the moved-from vector back into a known state.
        if (std::isnan(v)) {
            if (!points.empty())
                sketch->runs.push_back(std::move(points));
            points.clear();
            continue;
        }
        points.push_back({w.xOf(run.timeOf(i)), v});
        sketch->extent.add(v);
    }
    if (!points.empty())
        sketch->runs.push_back(std::move(points));
}

TraceSketch LiveRing::sketch(const SketchWindow& window) const {
    TraceSketch sketch;
    sketch.columns.resize(size_t(std::max(window.width, 0)));
    for (size_t r = 0; r < m_runs.size(); ++r) {
        int64_t begin = 0, end = 0;
        indexes(r, window.begin, window.end, &begin, &end);
        // One sample beyond each edge, so lines run out of the picture.
        const int64_t lo = std::max(m_runs[r].first, first());
        begin = std::max(begin - 1, lo);
        end = std::min(end + 1, runEnd(r));
        // Widening gives even a run outside the window one sample. A run numbered 0 to 99 that
        // ends before the window has begin = end = 100, widened to [99, 100), and is passed over
        // here by its time.
        if (end <= begin || m_runs[r].timeOf(begin) > window.end ||
            m_runs[r].timeOf(end - 1) < window.begin)
            continue;
        if (double(end - begin) <= kSamplesPerColumnForPoints * window.width)
            addPoints(r, begin, end, window, &sketch);
        else
            addColumns(r, window, &sketch);
    }
    return sketch;
}

bool LiveRing::nearest(double t, double* time, float* value) const {
    bool found = false;
    for (size_t r = 0; r < m_runs.size(); ++r) {
        const Run& run = m_runs[r];
        const int64_t lo = std::max(run.first, first()), hi = runEnd(r) - 1;
        if (hi < lo || !std::isfinite(t))
            continue;
        const double steps = std::round((t - run.start) / run.interval);
        // The inner clamp keeps the conversion to int64_t in range for a distant t; the outer one
        // picks the run's first or last held sample when t lies outside it.
        const int64_t i = std::clamp(int64_t(std::clamp(steps, -1e15, 1e15)) + run.first, lo, hi);
        if (!found || std::fabs(run.timeOf(i) - t) < std::fabs(*time - t)) {
            *time = run.timeOf(i);
            *value = sample(i);
            found = true;
        }
    }
    return found;
}

std::vector<Segment> LiveRing::stretch(double from, double to) const {
    std::vector<Segment> segments;
    for (size_t r = 0; r < m_runs.size(); ++r) {
        int64_t begin = 0, end = 0;
        // indexes() leaves out its end time, so half an interval is added to include a sample
        // exactly at `to`: with interval 1 and to = 5 the limit is 5.5, which takes the sample at
        // 5 but not the one at 6.
        indexes(r, from, to + 0.5 * m_runs[r].interval, &begin, &end);
        if (end <= begin)
            continue;
        SampleVector values;
        values.reserve(size_t(end - begin));
        for (int64_t i = begin; i < end; ++i)
            values.push_back(sample(i));
        Segment s;
        s.time = m_runs[r].timeOf(begin);
        s.samprate = 1.0 / m_runs[r].interval;
        s.samples = MinMaxPyramid(std::move(values));
        segments.push_back(std::move(s));
    }
    return segments;
}
