#ifndef PARVANE_ARCHIVE_ARCHIVEINDEXER_H
#define PARVANE_ARCHIVE_ARCHIVEINDEXER_H

#include "archive/TsIndex.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>

struct ArchiveIndexOptions {
    TsIndex::Mode mode = TsIndex::Mode::Changed; // Whole: read every day file again
    std::atomic<int>* stop = nullptr; // when raised, the run stops after the file being read
    // After each day file: what was done with it, and how many of how many files are done.
    std::function<void(const QString& path, const TsIndexFileResult& result, int64_t done,
                       int64_t total)>
        progress;
};

// What a run over an archive did.
struct ArchiveIndexSummary {
    int64_t files = 0;     // day files found
    int64_t read = 0;      // of those, read whole or in part
    int64_t unchanged = 0; // not read: unchanged since they were read
    int64_t removed = 0;   // files gone from the archive whose rows were removed
    int64_t rowsWritten = 0;
    int64_t rows = 0;     // rows of the archive's files in the index after the run
    QStringList problems; // day files not (wholly) miniSEED or unreadable, with why
    bool stopped = false; // the stop flag ended the run early
};

// Brings the index up to date with the day files of the SDS archive at root (findSdsDayFiles):
// each file as TsIndex::indexFile does in options.mode, and the rows of files that are gone
// removed. Each file is its own transaction: a run stopped or killed part-way keeps what it
// did, and the next run goes on from there. False with *error when root cannot be read or the
// database fails (the files done until then stay done).
bool indexSdsArchive(const QString& root, TsIndex* index, const ArchiveIndexOptions& options,
                     ArchiveIndexSummary* summary, QString* error);

#endif
