#ifndef PARVANE_ARCHIVE_FILESTAMP_H
#define PARVANE_ARCHIVE_FILESTAMP_H

#include <QString>

#include <cstdint>

// What the index compares to tell whether a file changed since it was read: its size and
// modification time (nanoseconds since 1970).
struct FileStamp {
    int64_t size = 0;
    int64_t modifiedNs = 0;

    bool operator==(const FileStamp& o) const {
        return size == o.size && modifiedNs == o.modifiedNs;
    }
    bool operator!=(const FileStamp& o) const { return !(*this == o); }
};

// The stamp of path, a regular file (a symbolic link is followed). False with *error when
// there is no such file or it is not a regular one; *missing tells the first case.
bool readFileStamp(const QString& path, FileStamp* stamp, bool* missing, QString* error);

#endif
