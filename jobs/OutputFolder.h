#ifndef PARVANE_JOBS_OUTPUTFOLDER_H
#define PARVANE_JOBS_OUTPUTFOLDER_H

#include "output/LockHolder.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

// The output folder of a retrieval as every run writing into it shares it (jobs of this
// process, other processes): the lock that makes their conversions take turns, the checks that
// need no server, and the files that runs killed on the way left behind.
//
// A run's temporary files carry its process id: the packet file "<pid>_<ms>.tmp" (TempPacketFile),
// the staged table "<table>.<pid>.part" and staged data files "<dfile>.<pid>.new". A file of that
// form whose process no longer exists is a leftover; nothing of a process that still runs is
// touched.
class OutputFolder {
public:
    // folder: empty means the current directory.
    explicit OutputFolder(const QString& folder);

    const QString& path() const { return m_path; }
    // The lock file beside the tables: "<folder>/.parvane.lock".
    QString lockPath() const;
    // The names a table and a data file are written under before they are renamed to name:
    // "<name>.<pid of this process>.part" and "<name>.<pid>.new".
    static QString stagedTableName(const QString& name);
    static QString stagedDataName(const QString& name);

    // The checks that need no server: the folder takes new files (the lock file can be made)
    // and table is not a folder. False with *error: "<path>: <the system's reason>".
    bool check(const QString& table, QString* error) const;

    // Removes the leftovers of runs whose process is gone and returns one entry per file
    // removed: its path and the process id. A staged data file of a run that had already put
    // its table in place (its staged table is gone) is renamed over its data file instead: the
    // run's last step, done for it. Call with the folder locked (FolderLock).
    struct Leftover {
        QString path;
        qint64 pid = 0;
    };
    QList<Leftover> removeLeftovers() const;

private:
    QString m_path;
};

// The folder's lock (flock on OutputFolder::lockPath), held from acquire until the object goes.
// The holder writes itself into the lock file (output/LockHolder.h), so that a run that waits
// can say for whom.
class FolderLock {
public:
    enum Result { Locked, Stopped, Failed };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock for command (the program or command that will write: "parvane",
    // "fetch"), waiting while another run holds it: onWait is called once when it has to wait,
    // with the holder the lock file names (none when it names none); stop (may be null) ends
    // the wait (Stopped). Failed with *error ("<path>: <reason>") when the lock file cannot be
    // opened or locked. pollMs: how often the lock is tried again.
    using WaitNotice = std::function<void(const std::optional<LockHolder>& holder)>;
    Result acquire(const QString& lockPath, const QString& command, const std::atomic<int>* stop,
                   const WaitNotice& onWait, QString* error, unsigned pollMs = 50);

private:
    int m_fd = -1;
};

#endif
