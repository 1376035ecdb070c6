// A set of sample indices of one stream as closed ranges in order, apart from each other: what
// an archive holds, what it may hold, what it must hold.
#ifndef PARVANE_TESTS_ARCHIVE_SEQUENCES_INDEXRANGES_H
#define PARVANE_TESTS_ARCHIVE_SEQUENCES_INDEXRANGES_H

#include <cstdint>
#include <string>
#include <vector>

class IndexRanges {
public:
    IndexRanges() = default;
    // [first, last]; empty when first > last.
    static IndexRanges of(int64_t first, int64_t last);

    void add(int64_t first, int64_t last);
    void add(const IndexRanges& other);
    // The indices of this set that other does not hold.
    IndexRanges minus(const IndexRanges& other) const;
    // The indices of this set within [first, last].
    IndexRanges within(int64_t first, int64_t last) const;

    bool empty() const { return m_ranges.empty(); }
    // The least and the greatest index (the set must not be empty).
    int64_t min() const { return m_ranges.front().first; }
    int64_t max() const { return m_ranges.back().last; }
    int64_t count() const;

    // "[a, b] [c, d] ..." (the first few ranges), for messages.
    std::string text() const;

private:
    struct Range {
        int64_t first;
        int64_t last;
    };
    std::vector<Range> m_ranges;
};

#endif
