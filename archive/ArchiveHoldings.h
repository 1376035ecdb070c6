#ifndef PARVANE_ARCHIVE_ARCHIVEHOLDINGS_H
#define PARVANE_ARCHIVE_ARCHIVEHOLDINGS_H

// What an SDS archive (output/SdsArchive.h) holds of a stream, taken from the time-series
// index of its database (TsIndex.h) rather than from the bytes of its day files: the index is
// first brought up to date with the day files asked about, so that only a day file that changed
// since it was indexed is read, and only from where it changed.

#include "archive/TsIndex.h"
#include "output/MiniSeedCodes.h"
#include "output/SdsArchive.h"

#include <QString>

#include <cstdint>
#include <set>
#include <vector>

// Reads the holdings of a stream from day firstDay to lastDay (days since 1970). A day file that
// is a symbolic link is refused without being read; one that cannot be read, is not miniSEED,
// holds no whole record or holds records of another stream is refused as the index found it
// (what the index knows of an unchanged file is not checked again; only a file too short to be
// miniSEED has its first bytes read to be named). The spans are those of the rows of the day
// files not refused. With repair (only while holding the archive's lock), temporary files left
// by a stopped run are removed, and a partial record at the end of a day file is cut off (said
// in cut; the index then reads that file again). False with *error when the database fails.
bool readArchiveHoldings(TsIndex* index, const QString& root, const MiniSeedCodes& codes,
                         int64_t firstDay, int64_t lastDay, bool repair, SdsHoldings* holdings,
                         QString* error);

// The spans the index holds of the stream from fromUs to toUs (sample times, microseconds), in
// the day files of those days but those of refusedDays, cut to that range: what a sync has
// archived of a span once the records it appended are in the index. False with *error.
bool readArchiveSpans(TsIndex* index, const QString& root, const MiniSeedCodes& codes,
                      int64_t fromUs, int64_t toUs, const std::set<int64_t>& refusedDays,
                      std::vector<SdsSpan>* spans, QString* error);

#endif
