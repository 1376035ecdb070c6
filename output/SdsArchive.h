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

// A day file the archive cannot use: left as it is, nothing is written into it, and its day
// counts as missing (the samples of that day cannot be archived while it is there).
struct SdsRefusedFile {
    int64_t day = 0;
    QString path;
    QString why; // "not miniSEED", "a symbolic link", ...

    // "PATH: WHY; left as it is"
    QString text() const;
};

// What the archive holds of one stream over a range of days (archive/ArchiveHoldings.h reads it
// from the archive's index): a set of time spans, whatever order the records have in the files.
struct SdsHoldings {
    // In time order, apart from each other: records that overlap or lie less than 1.5
    // intervals apart are joined. A record flagged "start of time series" is no exception: why
    // the archive lacks the time before it is the ledger's to say (archive/MissingLedger.h).
    std::vector<SdsSpan> spans;
    // Day files that cannot be used (a symbolic link, not miniSEED, shorter than one record,
    // records of another stream, a partial record at the end that cannot be cut off): left as
    // they are, and their days count as missing; nothing is written into them.
    std::vector<SdsRefusedFile> refused;
    // Partial records found at the end of day files and cut off, one line per file.
    QStringList cut;

    // The days of the refused files.
    std::set<int64_t> refusedDays() const;
};

#endif
