#ifndef PARVANE_JOBS_SEGMENTWRITER_H
#define PARVANE_JOBS_SEGMENTWRITER_H

#include <QList>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

class CWfdisc;
class SampleRun;

// Turns the runs of a temporary file into continuous segments: one wfdisc row per segment of
// each channel, its samples appended to the channel's data file.
//
// A run continues the channel's segment when it has the segment's interval and its first
// sample lies 0.9 to 1.1 intervals after the segment's last sample; otherwise it starts a new
// segment (the finished one's row is written first). The rate of every row is the one the
// samples have (1 / the run's interval), which may differ from the catalogue's. Samples at
// times the channel already has in its data file (a packet sent again after a reconnect,
// overlapping what arrived before) are left out, so no sample is stored twice; the rest of such
// a run goes on as usual. A segment is cut in two before its count outgrows the row's nsamp
// column. A run whose first or last sample time is no plausible data time (not finite, or
// outside 1970 to 2200) is not stored.
//
// Every byte stored in a data file is named by a row: a segment whose row cannot be written is
// taken out of its data file again (CWfdisc::discardSegment).
class SegmentWriter {
public:
    enum Result { Ok, Skipped, BadTime, RowError, DataError };

    // writers: the job's writers, in the order the runs are matched against (first match
    // wins). Station and channel are compared exactly, or ignoring letter case. Rows go to
    // outputFile; samples are stored in order (ORDER_BIG_ENDIAN or ORDER_LITTLE_ENDIAN).
    SegmentWriter(const QList<CWfdisc*>& writers, const QString& outputFile, uint32_t order,
                  bool ignoreCase);

    // Adds a run. Skipped when no writer takes it (or it holds nothing new); BadTime when its
    // times cannot be stored (nothing of it is); RowError or DataError when a row or the
    // samples could not be written. The runs after any of these may still be added.
    Result add(const SampleRun& run);

    // Closes every data file and writes the row of each writer that holds samples (in list
    // order). RowError when a row could not be written, DataError when the samples of a
    // segment could not be written (that segment is left out; the others are written all the
    // same); *rows counts the rows written.
    Result finish(int* rows);

private:
    // The segment being written for one writer and the time spans it has stored.
    struct Channel {
        double interval = 0;             // of the open segment, 0 when none is open
        double last = 0;                 // time of its last sample stored
        std::map<double, double> stored; // first -> last sample time of each segment
        std::map<double, double>::iterator current;
    };
    using Piece = std::pair<int32_t, int32_t>; // first sample, count

    int find(const SampleRun& run) const;
    std::vector<Piece> newPieces(const Channel& channel, const SampleRun& run) const;
    Result store(CWfdisc& writer, Channel& channel, const SampleRun& run, Piece piece);
    // Writes the samples held and the row of the channel's open segment; when either cannot be
    // written the segment is void and the channel forgets its span.
    Result closeSegment(CWfdisc& writer, Channel& channel);
    static void forgetSegment(Channel& channel);

    QList<CWfdisc*> m_writers;
    std::vector<Channel> m_channels;
    QString m_outputFile;
    uint32_t m_order;
    bool m_ignoreCase;
};

#endif
