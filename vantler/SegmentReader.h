#ifndef PARVANE_VANTLER_SEGMENTREADER_H
#define PARVANE_VANTLER_SEGMENTREADER_H

#include "output/WfdiscReader.h"
#include "vantler/SampleBudget.h"
#include "vantler/TraceSet.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>

// Reads the samples of one wfdisc row from its data file (dataFilePath) into segment. Only a
// regular file is opened; it is read with bounded reads only, from foff for at most nsamp
// samples and never beyond its end, a block at a time straight into the segment's summary. The
// samples themselves are kept while they fit what is left of the budget; otherwise only the
// summary levels that fit, and a message says so. Reading ends early when *stop is raised.
// Returns true when at least one sample was read. A message naming the row is added whenever
// the row is not read whole or not in full detail: unknown datatype, no or unopenable data
// file, foff past the end, a file that ends before nsamp samples (the samples it holds are
// still read), the memory budget, or memory that cannot be had.
bool readSegment(const WfdiscRow& row, const QString& tableFolder, SampleBudget* budget,
                 const std::atomic<bool>& stop, Segment* segment, QStringList* messages);

// The data file of a row as the table names it (dir/dfile, or dfile for an empty or "-" dir).
QString shownDataPath(const WfdiscRow& row);
// Where that file is: dir taken relative to tableFolder unless absolute.
QString dataFilePath(const WfdiscRow& row, const QString& tableFolder);
// True when the data file lies outside tableFolder and its subfolders (an absolute dir
// elsewhere, or one that climbs out with "..").
bool outsideTableFolder(const WfdiscRow& row, const QString& tableFolder);

#endif
