/*
 * Set arithmetic on sorted closed ranges. Both the merging in add and the sweep in minus rely on
 * the ranges being in order with at least one missing index between neighbours, and they leave
 * their results so.
 */
#include "tests/archive_sequences/IndexRanges.h"

#include <algorithm>

IndexRanges IndexRanges::of(int64_t first, int64_t last) {
    IndexRanges set;
    set.add(first, last);
    return set;
}

void IndexRanges::add(int64_t first, int64_t last) {
    if (first > last)
        return;
    std::vector<Range> merged;
    merged.reserve(m_ranges.size() + 1);
    bool placed = false;
    // Adding [3, 5] to [0, 2] [8, 9]: the first range touches, so the new one grows to [0, 5]; it
    // is placed before [8, 9], since 5 + 1 < 8. The result is [0, 5] [8, 9].
    for (const Range& r : m_ranges) {
        if (r.last + 1 < first) {
            merged.push_back(r);
        } else if (last + 1 < r.first) {
            if (!placed)
                merged.push_back({first, last});
            placed = true;
            merged.push_back(r);
        } else {
            // Touches or overlaps the new range: taken into it.
            first = std::min(first, r.first);
            last = std::max(last, r.last);
        }
    }
    if (!placed)
        merged.push_back({first, last});
    m_ranges = std::move(merged);
}

void IndexRanges::add(const IndexRanges& other) {
    for (const Range& r : other.m_ranges)
        add(r.first, r.last);
}

IndexRanges IndexRanges::minus(const IndexRanges& other) const {
    IndexRanges out;
    for (const Range& r : m_ranges) {
        // from is the first index not yet dealt with. For [0, 9] minus [2, 3] [6, 9], [0, 1] is
        // kept and from becomes 4, then [4, 5] is kept and from becomes 10, past the end, so
        // nothing is left over.
        int64_t from = r.first;
        for (const Range& cut : other.m_ranges) {
            if (cut.last < from || cut.first > r.last)
                continue;
            if (cut.first > from)
                out.m_ranges.push_back({from, cut.first - 1});
            from = cut.last + 1;
        }
        if (from <= r.last)
            out.m_ranges.push_back({from, r.last});
    }
    return out;
}

IndexRanges IndexRanges::within(int64_t first, int64_t last) const {
    IndexRanges out;
    for (const Range& r : m_ranges) {
        const int64_t a = std::max(first, r.first);
        const int64_t b = std::min(last, r.last);
        if (a <= b)
            out.m_ranges.push_back({a, b});
    }
    return out;
}

int64_t IndexRanges::count() const {
    int64_t n = 0;
    for (const Range& r : m_ranges)
        n += r.last - r.first + 1;
    return n;
}

std::string IndexRanges::text() const {
    constexpr size_t kShown = 4;
    std::string out;
    for (size_t i = 0; i < m_ranges.size() && i < kShown; ++i) {
        out += (i > 0 ? " [" : "[") + std::to_string(m_ranges[i].first) + ", " +
               std::to_string(m_ranges[i].last) + "]";
    }
    // With six ranges, four are written out, followed by "and 2 more".
    if (m_ranges.size() > kShown)
        out += " and " + std::to_string(m_ranges.size() - kShown) + " more";
    return out.empty() ? std::string("nothing") : out;
}
