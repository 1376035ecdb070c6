#ifndef PARVANE_VANTLER_MINISEEDSET_H
#define PARVANE_VANTLER_MINISEEDSET_H

#include "vantler/TraceSet.h"

#include <QString>
#include <QStringList>

#include <memory>

// Reads miniSEED files into one set: a trace per stream (network, station, location, channel),
// its records in time order, records that join (the next one's first sample one interval after
// the last one's, within half an interval, at the same rate) making one segment, a record read
// twice (a file given with the folder that holds it) drawn once. The set's path
// is the first file. A file that is not miniSEED, ends in a partial record, or holds a record
// that cannot be decoded is named in a message (such a record is drawn as a break, and the
// samples around it keep their times); the memory taken is bounded as for a wfdisc table.
// tableRead is true when at least one file holds records. Never writes, never throws.
std::shared_ptr<TraceSet> loadMiniSeedSet(const QStringList& files,
                                          const LoadOptions& options = {});

// The files of a folder and its subfolders that hold miniSEED records, in name order (an SDS
// archive's day files, or the files of a miniSEED retrieval); hidden files and folders, such
// as files being written, are left out. At most `limit` files; *more is set when there were more.
QStringList miniSeedFilesIn(const QString& folder, int limit, bool* more);

#endif
