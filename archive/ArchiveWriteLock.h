#ifndef PARVANE_ARCHIVE_ARCHIVEWRITELOCK_H
#define PARVANE_ARCHIVE_ARCHIVEWRITELOCK_H

// The lock a command that writes into an SDS archive holds for its life, chosen by the
// archive's database: with a PostgreSQL one (an archive several machines write into), the locks
// of the streams it writes (ArchiveStreamLocks.h), so that other machines write other streams
// meanwhile; with an SQLite file, the lock file of the whole archive (SdsArchiveLock.h).

#include "archive/ArchiveStreamLocks.h"
#include "output/MiniSeedCodes.h"
#include "output/SdsArchiveLock.h"

#include <QString>

#include <vector>

class ArchiveWriteLock {
public:
    // Takes the lock of the archive at root whose database is database (a path or a URI, as
    // resolveArchiveDatabase gives it) for command ("sync", "follow"), which writes streams.
    // False with *error naming the holder, or why it could not be taken. Once only.
    bool acquire(const QString& root, const QString& database,
                 const std::vector<MiniSeedCodes>& streams, const QString& command, QString* error);

    // True while the lock is held: a lock file's until it is destroyed; the streams' while
    // their connection lasts (ArchiveStreamLocks::held). False with *error.
    bool held(QString* error);

private:
    SdsArchiveLock m_file;
    ArchiveStreamLocks m_streams;
    bool m_postgres = false;
};

#endif
