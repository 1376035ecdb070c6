/*
 * Takes a file's size and modification time from one stat call, and tells a path that does not
 * exist from other failures.
 */
#include "archive/FileStamp.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

bool readFileStamp(const QString& path, FileStamp* stamp, bool* missing, QString* error) {
    struct stat st {};
    *missing = false;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        *missing = errno == ENOENT;
        *error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *error = QStringLiteral("%1: not a regular file").arg(path);
        return false;
    }
    stamp->size = int64_t(st.st_size);
    // Seconds and nanoseconds become one number: 5 s and 20 ns give 5000000020.
    stamp->modifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000LL + int64_t(st.st_mtim.tv_nsec);
    return true;
}
