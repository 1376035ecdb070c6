#ifndef PARVANE_OUTPUT_SDSARCHIVELOCK_H
#define PARVANE_OUTPUT_SDSARCHIVELOCK_H

#include <QString>

// The exclusive lock of an archive: the lock file ROOT/.parvane-sync.lock held with flock for
// the object's life. Released when destroyed (also when the process dies).
class SdsArchiveLock {
public:
    SdsArchiveLock() = default;
    ~SdsArchiveLock();
    SdsArchiveLock(const SdsArchiveLock&) = delete;
    SdsArchiveLock& operator=(const SdsArchiveLock&) = delete;

    // Takes the lock (creating root and the lock file when missing). False with *error when
    // another process holds it, or the file cannot be made.
    bool acquire(const QString& root, QString* error);

private:
    int m_fd = -1;
};

#endif
