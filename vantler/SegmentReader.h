#ifndef PARVANE_VANTLER_SEGMENTREADER_H
#define PARVANE_VANTLER_SEGMENTREADER_H

#include "output/WfdiscReader.h"
#include "vantler/TraceSet.h"

#include <QString>

// Reads the samples of one wfdisc row from its data file (dir/dfile, dir taken relative to
// tableFolder unless absolute) into segment. The file is read with bounded reads only, from
// foff for at most nsamp samples and never beyond its end. Returns true when at least one sample
// was read. *message is set (naming the row) whenever the row is not read whole: unknown
// datatype, no or unopenable data file, foff past the end, or a file that ends before nsamp
// samples (the samples it holds are still read).
bool readSegment(const WfdiscRow& row, const QString& tableFolder, Segment* segment,
                 QString* message);

#endif
