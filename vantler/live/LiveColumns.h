#ifndef PARVANE_VANTLER_LIVE_LIVECOLUMNS_H
#define PARVANE_VANTLER_LIVE_LIVECOLUMNS_H

#include "vantler/MinMaxPyramid.h"

#include <cstdint>
#include <vector>

class LiveRing;

// The min/max of one ring's samples per pixel column of a scrolling picture, columns of a fixed
// span of time counted from 1970 (column k holds the samples from k * seconds up to the next
// column's start), kept from one picture to the next: a column is summed again only while a
// sample may still join it (it holds or follows the newest sample) or when the ring has let
// samples of it go, so a picture that moves on by a few columns sums just those.
class LiveColumns {
public:
    // Makes columns() hold columns [first, first + count) of ring, `seconds` wide. Returns the
    // first of them (counted from first) that was summed anew: count when none was.
    int update(const LiveRing& ring, double seconds, int64_t first, int count);
    const std::vector<MinMax>& columns() const { return m_columns; }

private:
    bool reusable(int64_t k, double oldest) const;

    const LiveRing* m_ring = nullptr;
    double m_seconds = 0;
    int64_t m_first = 0;
    // Columns before this one hold all their samples (when the ring's oldest was m_oldest).
    int64_t m_final = 0;
    double m_oldest = 0;
    int64_t m_total = 0;
    std::vector<MinMax> m_columns, m_next;
};

#endif
