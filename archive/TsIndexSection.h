#ifndef PARVANE_ARCHIVE_TSINDEXSECTION_H
#define PARVANE_ARCHIVE_TSINDEXSECTION_H

// A section of a miniSEED file as the time-series index describes it in one row of tsindex: a
// run of adjacent records of one stream and one publication version. Its records need not be
// in time order nor contiguous in time; its pieces are the continuous spans they cover.
//
// Built from records in file order (tsIndexSplit), or from a row read back
// (tsIndexSectionFromRow) and then continued with the records appended after it: both give
// the same section as reading all its records at once.

#include "output/MiniSeedCodes.h"
#include "output/MiniSeedScan.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

// The sub-index interval of timeindex when the caller gives none: an hour.
constexpr int64_t kTsIndexSubIndexUs = 3600LL * 1000000LL;

// A continuous piece: its first and last sample, and the rate of its records (six
// significant digits).
struct TsIndexPiece {
    int64_t firstUs = 0;
    int64_t lastUs = 0;
    double rate = 0;
};

struct TsIndexSection {
    MiniSeedCodes codes; // as the records carry them (location empty for none)
    int version = 0;     // publication version from the quality indicator (tsIndexVersion)
    int64_t byteOffset = 0;
    int64_t bytes = 0;
    int64_t firstUs = 0; // earliest and latest sample of its records
    int64_t lastUs = 0;
    double rate = 0; // nominal rate of its first record, six significant digits
    // In time order after tsIndexFinish; while records are added, one per record at the end.
    std::vector<TsIndexPiece> pieces;
    // (start of a record, its offset): the first record, then the first whose last sample
    // passes each whole sub-index interval after the section's start. Empty when the first
    // record does not hold the earliest data (the column is then NULL).
    std::vector<std::pair<int64_t, int64_t>> timeIndex;
    // Each record starts no earlier than the last sample of the one before it.
    bool inOrder = true;

    int64_t endOffset() const { return byteOffset + bytes; }
};

// The publication version of a miniSEED 2 quality indicator: R 1, D 2, Q 3, M 4 (0 for
// another).
int tsIndexVersion(char quality);

// True when record belongs to section: the same stream and version, starting at its end.
bool tsIndexContinues(const TsIndexSection& section, const MiniSeedRecordInfo& record);

// Adds records (in file order) to sections: to the last one while they continue it, to new ones
// after. The sections added to are left unfinished.
void tsIndexAddRecords(const std::vector<MiniSeedRecordInfo>& records, int64_t subIndexUs,
                       std::vector<TsIndexSection>* sections);

// Puts the pieces of a section in time order and joins them: a piece joins the one before when
// it has the same rate and starts within half a sample interval of the sample expected after
// it (or overlaps it).
void tsIndexFinish(TsIndexSection* section);

// Pieces of any sections in time order, joined as tsIndexFinish does but whatever their rates
// (the interval of the piece before counts): the spans they hold.
std::vector<TsIndexPiece> tsIndexJoinedPieces(std::vector<TsIndexPiece> pieces);

// The texts of a finished section's columns timeindex, timespans and timerates; a null array
// for NULL.
QByteArray tsIndexTimeIndexText(const TsIndexSection& section);
QByteArray tsIndexTimeSpansText(const TsIndexSection& section);
QByteArray tsIndexTimeRatesText(const TsIndexSection& section);

// The columns of a row that make a section, as they were read.
struct TsIndexRowText {
    MiniSeedCodes codes;
    int version = 0;
    int64_t byteOffset = 0;
    int64_t bytes = 0;
    double samplerate = 0;
    QByteArray timeIndex; // null for NULL
    QByteArray timeSpans;
    QByteArray timeRates; // null for NULL
};

// Reads a row back into the finished section it describes. False with *error when a text is
// not of its form.
bool tsIndexSectionFromRow(const TsIndexRowText& row, TsIndexSection* section, QString* error);

#endif
