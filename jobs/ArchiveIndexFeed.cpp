/*
 * Groups appended records by day file and hands each group to the index, on commit() or once too
 * many wait.
 */
#include "jobs/ArchiveIndexFeed.h"

void ArchiveIndexFeed::appended(const QString& dayFile, const MiniSeedRecordInfo& record) {
    m_waiting[dayFile].push_back(record);
    if (++m_count > m_pendingRecords)
        commitWaiting();
}

// The first error stays: later records are dropped without reaching the index, and each commit()
// fails again.
bool ArchiveIndexFeed::commitWaiting() {
    for (const auto& [path, records] : m_waiting) {
        QString error;
        // A failure leaves the file's records to the next check of the index.
        if (m_error.isEmpty() && !m_index->recordAppended(path, records, &error))
            m_error = error;
    }
    m_waiting.clear();
    m_count = 0;
    return m_error.isEmpty();
}

bool ArchiveIndexFeed::commit(QString* error) {
    if (commitWaiting())
        return true;
    *error = m_error;
    return false;
}
