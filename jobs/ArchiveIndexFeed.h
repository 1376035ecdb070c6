#ifndef PARVANE_JOBS_ARCHIVEINDEXFEED_H
#define PARVANE_JOBS_ARCHIVEINDEXFEED_H

#include "archive/TsIndex.h"
#include "output/MiniSeedScan.h"
#include "output/SdsStreamWriter.h"

#include <QString>

#include <cstddef>
#include <map>
#include <vector>

// Tells the archive's index (TsIndex::recordAppended) of the records its writers append (the
// SdsAppendLog of sync's and follow's SdsStreamWriters): the records of each day file in one
// transaction, committed after their bytes were written, when commit() is called (after each
// job, at each flush) or when more than pendingRecords wait. The index is thus behind the day
// files for a while, never ahead of them: a process killed before a commit leaves day files that
// the index's next check finds grown and reads from their last indexed byte on.
//
// Used by one thread at a time: the writers' thread, and the owner's while the writers rest.
class ArchiveIndexFeed : public SdsAppendLog {
public:
    static constexpr size_t kPendingRecords = 4096;

    // index outlives the feed.
    explicit ArchiveIndexFeed(TsIndex* index, size_t pendingRecords = kPendingRecords)
        : m_index(index), m_pendingRecords(pendingRecords) {}

    void appended(const QString& dayFile, const MiniSeedRecordInfo& record) override;

    // Tells the index of the records waiting, then forgets them. False with *error when the
    // database failed, here or in a commit made on the way (error() keeps the first failure).
    bool commit(QString* error);
    const QString& error() const { return m_error; }

private:
    bool commitWaiting();

    TsIndex* m_index;
    size_t m_pendingRecords;
    std::map<QString, std::vector<MiniSeedRecordInfo>> m_waiting;
    size_t m_count = 0;
    QString m_error;
};

#endif
