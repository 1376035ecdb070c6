#ifndef PARVANE_ARCHIVE_SDSSTREAMCHECK_H
#define PARVANE_ARCHIVE_SDSSTREAMCHECK_H

// A check of the bytes of an SDS archive's day files, one stream at a time: every record of
// every day file read and its samples decoded (MiniSeedFileWalker), and the records of the
// stream compared with each other for overlapping and repeated samples.

#include "archive/SdsDayFiles.h"
#include "output/MiniSeedRecordCheck.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

// One thing wrong in a day file.
struct SdsProblem {
    enum class Kind {
        Unreadable,  // the day file cannot be read (detail says why)
        Empty,       // the day file holds no byte
        NotData,     // bytes that are no record
        CutShort,    // a record cut short (bytes of its recordLength)
        Damaged,     // a record whose header or samples cannot be read (record says what)
        OtherStream, // a record of another stream than the file's name gives
        OtherDay,    // a record that begins on another day than the file's
        Overlap,     // a record whose samples lie at times of an earlier record's (other...)
        Duplicate,   // a record that repeats an earlier one: the same times and samples
    };
    Kind kind = Kind::Unreadable;
    QString path;
    int64_t offset = 0;         // of the bytes or the record
    int64_t bytes = 0;          // NotData, CutShort
    int64_t recordLength = 0;   // CutShort: the length its header gives
    MiniSeedRecordCheck record; // the record's reading (all kinds about one record)
    int64_t fileDay = 0;        // days since 1970 of the file (OtherDay)
    QString otherPath;          // Overlap, Duplicate: the earlier record
    int64_t otherOffset = 0;
    int64_t samples = 0; // Overlap, Duplicate: the samples of the record at the other's times
    QString detail;      // Unreadable
};

// What a check read.
struct SdsCheckCounts {
    int64_t files = 0;
    int64_t records = 0; // whole records read
    int64_t samples = 0; // in those that decode
    int64_t problems = 0;
};

// Checks the day files of one stream, given in day order (findSdsStreamDayFiles), calling
// report with each problem as it is found, in file and byte order, and adding to *counts. A
// record is compared with the stream's records of its own file and of earlier files that reach
// into its file's day: memory stays within a few days' records of the stream (a record placed
// on another day than its file's is reported as such, and compared only with those). With stop
// raised, the check ends after the file being read.
void checkSdsStream(const std::vector<SdsDayFile>& files,
                    const std::function<void(const SdsProblem&)>& report, SdsCheckCounts* counts,
                    const std::atomic<int>* stop = nullptr);

#endif
