#ifndef PARVANE_OUTPUT_SDSARCHIVE_H
#define PARVANE_OUTPUT_SDSARCHIVE_H

#include "output/MiniSeedCodes.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <set>
#include <vector>

// An SDS archive (the layout SeisComP and ObsPy read): one miniSEED file per stream and UTC
// day, ROOT/YEAR/NET/STA/CHA.D/NET.STA.LOC.CHA.D.YEAR.DOY (LOC empty for none, DOY three
// digits). Day files are only ever appended to; a file that is new is written under a
// temporary name (".NAME.part" beside it) and renamed once it holds its first record.

// Day number (days since 1970-01-01) of a time in microseconds since 1970.
int64_t sdsDay(int64_t us);
// The day file of a stream: its path under root.
QString sdsDayFilePath(const QString& root, const MiniSeedCodes& codes, int64_t day);
// The temporary name a new day file is written under.
QString sdsPartFilePath(const QString& dayFile);

// Samples the archive holds: first to last sample time, microseconds since 1970.
struct SdsSpan {
    int64_t startUs = 0;
    int64_t endUs = 0;
};

// What the archive holds of one stream over a range of days, read from the record headers of
// its day files through libmseed.
struct SdsHoldings {
    // In time order; records less than 1.5 intervals apart are joined, and so is a record that
    // starts a time series (its writer asked for the time before it and the source had nothing
    // there: a gap of the source, not of the archive) to the span before it.
    std::vector<SdsSpan> spans;
    // Day files that are not miniSEED or hold records of another stream, with why: left as they
    // are, and their days count as held (nothing is fetched or appended for them).
    QStringList refused;
    std::set<int64_t> refusedDays;
    // Partial records found at the end of day files and cut off, one line per file.
    QStringList cut;
    // Day files whose records could not be read (the archive cannot be trusted): with why.
    QStringList errors;
};

// Reads the holdings of a stream from day firstDay to lastDay; interval is the stream's sample
// interval in seconds. With repair, a partial record at the end of a day file is cut off (said
// in cut) and temporary files left by a stopped run are removed; call it only while holding the
// archive's lock.
SdsHoldings readSdsHoldings(const QString& root, const MiniSeedCodes& codes, int64_t firstDay,
                            int64_t lastDay, double interval, bool repair);

#endif
