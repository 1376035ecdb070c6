// The database of an archive as the sync tests keep it: beside the archive (the tests compare
// the archive's files), with a fixed clock for the ledger, and its tables read back.
#ifndef PARVANE_TESTS_JOBS_ARCHIVEBOOKS_H
#define PARVANE_TESTS_JOBS_ARCHIVEBOOKS_H

#include "archive/ArchiveDatabase.h"
#include "archive/MissingLedger.h"
#include "archive/TsIndex.h"
#include "jobs/ArchiveSync.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

// The time the tests' clock gives: 2021-03-01T00:00:00.
constexpr int64_t kTestNowUs = 1614556800LL * 1000000LL;

// ARCHIVE.sqlite, beside the archive.
QString archiveBooksPath(const QString& archive);

struct TestBooks {
    explicit TestBooks(const QString& path, TsIndex::Params params = {});

    // Planning with this index and ledger, writing, at the tests' time.
    ArchivePlanning planning();
    // The ledger's spans of the stream within range.
    std::vector<MissingSpan> missing(const MiniSeedCodes& codes, const ArchiveTimeSpan& range);

    ArchiveDatabase db;
    std::unique_ptr<TsIndex> index;
    std::unique_ptr<MissingLedger> ledger;
};

// The rows of the database's index and ledger (tsindex, tsindex_summary, parvane_files,
// parvane_missing), sorted, without what differs between two runs of the same work: the times
// of the scans and of the requests, the files' modification times, and the archive's root in
// the file names.
QStringList comparableBooks(const QString& database, const QString& root);

#endif
