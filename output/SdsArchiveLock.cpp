/*
 * Keeps two processes from writing into one archive by an flock on a file in its root. Acquiring
 * creates the root, opens the file and tries the lock without waiting; the descriptor then stays
 * open in the object, and closing it gives the lock up. A refused process reads the holder's note
 * from the same file to word its error.
 */
#include "output/SdsArchiveLock.h"

#include "output/LockHolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Why the archive at root is taken, from the holder its lock file names.
QString heldText(const QString& root, const QString& path, const std::optional<LockHolder>& by) {
    // The advice differs because a follow does not end by itself, while a sync does; an absent
    // note or another command falls through to the general text.
    if (by && by->command == QLatin1String("follow"))
        return QCoreApplication::translate("SdsArchiveLock",
                                           "a follow (process %1, started %2) is writing into "
                                           "the archive %3 and goes on until it is stopped; "
                                           "stop it first")
            .arg(by->pid)
            .arg(by->started, root);
    if (by && by->command == QLatin1String("sync"))
        return QCoreApplication::translate("SdsArchiveLock",
                                           "a sync (process %1, started %2) is writing into the "
                                           "archive %3; try again when it has finished")
            .arg(by->pid)
            .arg(by->started, root);
    return QCoreApplication::translate("SdsArchiveLock",
                                       "another process is writing into the archive %1 (it "
                                       "holds the lock file %2); try again when it has finished")
        .arg(root, path);
}

} // namespace

SdsArchiveLock::~SdsArchiveLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SdsArchiveLock::acquire(const QString& root, const QString& command, QString* error) {
    const QString path = QDir(root).filePath(QStringLiteral(".parvane-sync.lock"));
    if (!QDir().mkpath(root)) {
        *error = QStringLiteral("cannot create the archive folder %1").arg(root);
        return false;
    }
    const QByteArray name = QFile::encodeName(path);
    // Opened without O_TRUNC, since a process that is about to be refused must not wipe the note
    // of the holder.
    m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        *error = QStringLiteral("cannot open the lock file %1: %2")
                     .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
        // Only informs the processes refused; the flock is the lock.
        writeLockHolder(m_fd, LockHolder::now(command));
        return true;
    }
    // Saved at once, because reading the holder and building the text may change errno.
    const int why = errno;
    *error = why == EWOULDBLOCK ? heldText(root, path, readLockHolder(m_fd))
                                : QStringLiteral("cannot lock %1: %2")
                                      .arg(path, QString::fromLocal8Bit(std::strerror(why)));
    ::close(m_fd);
    // Back to -1 so that the destructor does not close the number again, which might belong to
    // another file by then.
    m_fd = -1;
    return false;
}
