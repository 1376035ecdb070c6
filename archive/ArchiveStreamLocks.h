#ifndef PARVANE_ARCHIVE_ARCHIVESTREAMLOCKS_H
#define PARVANE_ARCHIVE_ARCHIVESTREAMLOCKS_H

// The write locks of an archive's streams, kept by the archive's database in PostgreSQL: for an
// archive on shared storage that several machines write into (each its own streams), where the
// lock files of a network file system cannot be trusted. No two holders of these locks, on any
// machine, write one stream at once.
//
// A stream's lock is a session-level advisory lock of PostgreSQL (pg_advisory_lock), on a
// connection this object opens for it and keeps until it is destroyed: the server releases it
// when the connection ends, also when the holder is killed or its machine is lost. The holder
// writes who it is (command, process, host, when it started) into the table parvane_locks of
// the schema, so that a process refused the lock can name it; that table only informs.
//
// A holder that loses its connection loses its locks: held() tells, and a writer asks it before
// it writes (a sync before each stream, a follow at each flush), and stops when it says no.
//
// Errors: a function that fails returns false and sets *error to a sentence naming the stream
// or the database (without a password). Nothing here logs.

#include "archive/ArchiveDatabase.h"
#include "output/MiniSeedCodes.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class ArchiveStreamLocks {
public:
    struct Params {
        // How long to wait for a stream another holds before refusing; 0 refuses at once.
        int waitMs = 0;
        ArchiveDatabase::Params database;
    };

    ArchiveStreamLocks();
    ~ArchiveStreamLocks(); // releases the locks held
    ArchiveStreamLocks(const ArchiveStreamLocks&) = delete;
    ArchiveStreamLocks& operator=(const ArchiveStreamLocks&) = delete;

    // Takes the locks of streams (in any order; a stream given twice is one) in the PostgreSQL
    // database named by the URI database, for command ("sync", "follow": the command that will
    // write), releasing those held before. All or none: false with *error, and nothing held,
    // when another holds one of them (naming it and its holder: a follow, a sync, another
    // process, or a holder that left no word of itself), the database is no PostgreSQL one, or
    // it fails.
    bool acquire(const QString& database, const std::vector<MiniSeedCodes>& streams,
                 const QString& command, QString* error, const Params& params);
    bool acquire(const QString& database, const std::vector<MiniSeedCodes>& streams,
                 const QString& command, QString* error) {
        return acquire(database, streams, command, error, Params());
    }

    // True while every lock taken is still held on its connection. False with *error when the
    // connection is lost (the locks may be another's by now) or none are held.
    bool held(QString* error);

    // Releases the locks (its holder's rows removed) and closes the connection.
    void release();

private:
    struct Lock {
        QByteArray stream; // NET.STA.LOC.CHA
        int64_t key = 0;
    };

    bool lockAll(const Params& params, QString* error);
    // *error: who holds the lock (or why that cannot be read).
    void holderText(const Lock& lock, QString* error);
    bool writeHolders(const QString& command, QString* error);

    std::unique_ptr<ArchiveDatabase> m_db; // the connection the locks are held on
    std::vector<Lock> m_locks;
    QByteArray m_schema;
};

#endif
