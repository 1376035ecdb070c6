/*
 * Lets several runs share one output folder and clears up after runs that died. Temporary files
 * carry the process id of their run in their names, so a later run can tell from a name whose file
 * it is and whether that process still exists. Writers take turns through an flock on a lock file
 * in the folder, which is polled so that a stop request can end the wait.
 */
#include "jobs/OutputFolder.h"

#include "config/SystemErrorText.h"
#include "util/util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace {

QString reason(int error) {
    return systemErrorText(error);
}

// True when the process pid may still run (signal 0 reaches it, or it exists but is not ours).
bool processRuns(qint64 pid) {
    // For kill, 0 and negative numbers mean process groups, so they must not reach it. Counting
    // them and this process as running keeps their files from being taken for leftovers.
    if (pid <= 0 || pid == utilProcessId())
        return true;
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

// A temporary file of some run: the process id in its name, and whether it is a staged data
// file (then target is the data file it replaces) or a staged table.
struct RunFile {
    QString name;
    qint64 pid = 0;
    enum Kind { Packets, Table, Data } kind = Packets;
    QString target;
};

// For example, "4711_2.tmp" is a packet file of process 4711, "a.wfdisc.4711.part" a staged table
// and "a.w.4711.new" the staged data file for "a.w". The first group is greedy, so only the last
// number before the ending is the process id. A name of no such form returns false and leaves
// *file untouched.
bool parseRunFile(const QString& name, RunFile* file) {
    static const QRegularExpression packets(QStringLiteral("^(\\d{1,10})_\\d+\\.tmp$"));
    static const QRegularExpression staged(QStringLiteral("^(.+)\\.(\\d{1,10})\\.(part|new)$"));
    QRegularExpressionMatch m = packets.match(name);
    if (m.hasMatch()) {
        *file = {name, m.captured(1).toLongLong(), RunFile::Packets, QString()};
        return true;
    }
    m = staged.match(name);
    if (!m.hasMatch())
        return false;
    const bool data = m.captured(3) == QLatin1String("new");
    *file = {name, m.captured(2).toLongLong(), data ? RunFile::Data : RunFile::Table,
             m.captured(1)};
    return true;
}

} // namespace

OutputFolder::OutputFolder(const QString& folder)
    : m_path(folder.isEmpty() ? QStringLiteral(".") : folder) {}

QString OutputFolder::lockPath() const {
    return m_path + QStringLiteral("/.parvane.lock");
}

// This form and that of stagedDataName must match the staged pattern in parseRunFile, or leftovers
// are no longer recognised.
QString OutputFolder::stagedTableName(const QString& name) {
    return QStringLiteral("%1.%2.part").arg(name).arg(utilProcessId());
}

QString OutputFolder::stagedDataName(const QString& name) {
    return QStringLiteral("%1.%2.new").arg(name).arg(utilProcessId());
}

bool OutputFolder::check(const QString& table, QString* error) const {
    if (QFileInfo(table).isDir()) {
        *error = table + QStringLiteral(": ") + reason(EISDIR);
        return false;
    }
    const QByteArray lock = QFile::encodeName(lockPath());
    // Opening with O_CREAT tries out the folder without taking the lock; the file stays there
    // afterwards.
    const int fd = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        *error = lockPath() + QStringLiteral(": ") + reason(errno);
        return false;
    }
    ::close(fd);
    return true;
}

QList<OutputFolder::Leftover> OutputFolder::removeLeftovers() const {
    const QDir dir(m_path);
    QList<RunFile> dead;
    // Collected in a full pass first, since the fate of a data file depends on a table that may be
    // listed after it.
    QSet<qint64> stagedTables; // pids of dead runs whose staged table is still there
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        RunFile file;
        if (!parseRunFile(name, &file) || processRuns(file.pid))
            continue;
        dead.append(file);
        if (file.kind == RunFile::Table)
            stagedTables.insert(file.pid);
    }
    QList<Leftover> removed;
    for (const RunFile& file : dead) {
        const QString path = dir.filePath(file.name);
        // A table still staged means that the run died before putting it in place, so its data
        // files are deleted with it. With no staged table left, the data file is moved to its
        // final name instead.
        const bool finish = file.kind == RunFile::Data && !stagedTables.contains(file.pid);
        if (finish) {
            const QString target = dir.filePath(file.target);
            // POSIX rename replaces an existing target, which QFile::rename refuses to do. A file
            // that cannot be renamed or removed is left out of the result and stays for a later
            // call.
            if (::rename(QFile::encodeName(path).constData(),
                         QFile::encodeName(target).constData()) == 0)
                removed.append({path, file.pid});
        } else if (QFile::remove(path)) {
            removed.append({path, file.pid});
        }
    }
    return removed;
}

FolderLock::~FolderLock() {
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}

FolderLock::Result FolderLock::acquire(const QString& lockPath, const QString& command,
                                       const std::atomic<int>* stop, const WaitNotice& onWait,
                                       QString* error, unsigned pollMs) {
    const QByteArray path = QFile::encodeName(lockPath);
    // O_CLOEXEC keeps a program started from here from inheriting the descriptor and holding the
    // lock beyond this object's life.
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        *error = lockPath + QStringLiteral(": ") + reason(errno);
        return Failed;
    }
    bool told = false;
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            // Only informs the runs that wait; the flock is the lock.
            writeLockHolder(m_fd, LockHolder::now(command));
            return Locked;
        }
        // Only a lock held elsewhere or an interrupting signal is worth another try.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            *error = lockPath + QStringLiteral(": ") + reason(errno);
            return Failed;
        }
        // The notice is given once per call, with the holder read at that moment, even if the lock
        // changes hands during the wait.
        if (!told && onWait)
            onWait(readLockHolder(m_fd));
        told = true;
        // The stop flag is passed only to this wait, after a failed try, and Stopped leaves *error
        // unset.
        if (!sleepMsecUnless(pollMs, stop, nullptr))
            return Stopped;
    }
}
