/*
 * Collects pointers to the matching rows, sorts those by start time without touching the table,
 * and turns each pair of neighbours into one gap.
 */
#include "output/DataGaps.h"

#include "output/WfdiscReader.h"

#include <algorithm>

std::vector<DataGap> wfdiscStreamGaps(const WfdiscTable& table, const QByteArray& sta,
                                      const QByteArray& chan) {
    std::vector<const WfdiscRow*> rows;
    for (const WfdiscRow& row : table.rows) {
        if (row.sta == sta.trimmed() && row.chan == chan.trimmed())
            rows.push_back(&row);
    }
    std::sort(rows.begin(), rows.end(),
              [](const WfdiscRow* a, const WfdiscRow* b) { return a->time < b->time; });
    std::vector<DataGap> gaps;
    for (size_t i = 1; i < rows.size(); ++i) {
        // At 4 samples per second, an end at 100 and a start at 110 leave 9.75 seconds; an overlap
        // leaves 0.
        const double interval = rows[i]->samprate > 0 ? 1.0 / rows[i]->samprate : 0.0;
        const double from = rows[i - 1]->endtime;
        const double to = rows[i]->time;
        gaps.push_back({from, to, std::max(0.0, to - from - interval)});
    }
    return gaps;
}
