#include "vantler/live/LiveColumns.h"

#include "vantler/live/LiveRing.h"

#include <cmath>

bool LiveColumns::reusable(int64_t k, double oldest) const {
    if (k < m_first || k >= m_first + int64_t(m_columns.size()) || k >= m_final)
        return false;
    // Samples let go since: the columns they were in have lost them.
    return oldest == m_oldest || double(k) * m_seconds >= oldest;
}

int LiveColumns::update(const LiveRing& ring, double seconds, int64_t first, int count) {
    if (&ring != m_ring || seconds != m_seconds || ring.total() < m_total) {
        m_columns.clear();
        m_ring = &ring;
        m_seconds = seconds;
    }
    const double oldest = ring.oldest();
    int changed = count;
    m_next.resize(size_t(std::max(count, 0)));
    for (int c = 0; c < count; ++c) {
        const int64_t k = first + c;
        if (reusable(k, oldest)) {
            m_next[size_t(c)] = m_columns[size_t(k - m_first)];
            continue;
        }
        m_next[size_t(c)] = ring.between(double(k) * seconds, double(k + 1) * seconds);
        changed = std::min(changed, c);
    }
    m_columns.swap(m_next);
    m_first = first;
    m_oldest = oldest;
    m_total = ring.total();
    // A later sample comes after the newest: it joins the newest's column or one after it.
    m_final = ring.empty() ? INT64_MIN : int64_t(std::floor(ring.newest() / seconds));
    return changed;
}
