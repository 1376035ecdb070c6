#ifndef PARVANE_OUTPUT_SDSARCHIVELOCK_H
#define PARVANE_OUTPUT_SDSARCHIVELOCK_H

#include <QString>

// The exclusive lock of an archive: the lock file ROOT/.parvane-sync.lock held with flock for
// the object's life. Released when destroyed (also when the process dies). The holder writes
// itself into the file (LockHolder.h), so that a process refused the lock can say who has it.
class SdsArchiveLock {
public:
    SdsArchiveLock() = default;
    ~SdsArchiveLock();
    SdsArchiveLock(const SdsArchiveLock&) = delete;
    SdsArchiveLock& operator=(const SdsArchiveLock&) = delete;

    // Takes the lock for command ("sync", "follow": the command that will write), creating
    // root and the lock file when missing. False with *error when another process holds it
    // (naming the holder: a follow, a sync, or another process when the file names none), or
    // the file cannot be made.
    bool acquire(const QString& root, const QString& command, QString* error);

private:
    int m_fd = -1;
};

#endif
