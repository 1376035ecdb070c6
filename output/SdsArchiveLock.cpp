#include "output/SdsArchiveLock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

SdsArchiveLock::~SdsArchiveLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SdsArchiveLock::acquire(const QString& root, QString* error) {
    const QString path = QDir(root).filePath(QStringLiteral(".parvane-sync.lock"));
    if (!QDir().mkpath(root)) {
        *error = QStringLiteral("cannot create the archive folder %1").arg(root);
        return false;
    }
    const QByteArray name = QFile::encodeName(path);
    m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        *error = QStringLiteral("cannot open the lock file %1: %2")
                     .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    const int why = errno;
    ::close(m_fd);
    m_fd = -1;
    *error = why == EWOULDBLOCK
                 ? QStringLiteral("another sync is writing into the archive %1 (it holds the "
                                  "lock file %2); try again when it has finished")
                       .arg(root, path)
                 : QStringLiteral("cannot lock %1: %2")
                       .arg(path, QString::fromLocal8Bit(std::strerror(why)));
    return false;
}
