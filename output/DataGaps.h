#ifndef PARVANE_OUTPUT_DATAGAPS_H
#define PARVANE_OUTPUT_DATAGAPS_H

#include <QByteArray>

#include <vector>

struct WfdiscTable;

// A break in the samples of one stream: the time of the last sample before it and of the first
// after it, and the time it leaves without samples (their distance less one sample interval, at
// least 0).
struct DataGap {
    double from = 0;
    double to = 0;
    double seconds = 0;
};

// The gaps between the rows of the stream sta / chan of a wfdisc table (codes compared without
// their blanks), in time order: each row is a segment of its own, so rows that follow one
// another leave a gap between them.
std::vector<DataGap> wfdiscStreamGaps(const WfdiscTable& table, const QByteArray& sta,
                                      const QByteArray& chan);

#endif
