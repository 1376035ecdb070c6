/*
 * Puts each record into the day file its start time selects, keeping one day open at a time. A
 * change of day scans the new file for its record count, from which sequence numbers follow.
 * Records for an existing file are appended; the first record of a new one goes through a
 * temporary file and a rename. Only a whole record is counted and told to the log, and the test
 * seam can cut the flow at a chosen byte.
 */
#include "output/SdsStreamWriter.h"

#include "output/MiniSeedScan.h"
#include "output/SdsArchive.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Opens path for writing (flags added to O_WRONLY) without following a symbolic link in its
// last part: what is written never lands outside the archive's own files.
bool openForWriting(const QString& path, int flags, QFile* file, QString* error) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_NOFOLLOW | O_CLOEXEC | flags, 0666);
    if (fd < 0) {
        *error = errno == ELOOP ? QStringLiteral("it is a symbolic link")
                                : QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Unbuffered, so a full disk shows in the write itself and size() matches what is in the file.
    if (!file->open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                    QFileDevice::AutoCloseHandle)) {
        *error = file->errorString();
        ::close(fd);
        // QFile did not take the descriptor over when open failed, so it is closed here.
        return false;
    }
    return true;
}

} // namespace

SdsStreamWriter::SdsStreamWriter(const QString& root, const MiniSeedCodes& codes,
                                 std::set<int64_t> refusedDays, SdsStopSeam* seam,
                                 SdsAppendLog* log)
    : m_root(root), m_codes(codes), m_refusedDays(std::move(refusedDays)), m_seam(seam),
      m_log(log) {}

bool SdsStreamWriter::openDay(int64_t day) {
    if (day == m_day)
        return true;
    // Closes the previous day's file; writeRecord opens the new one when a record is due.
    m_file.reset();
    m_day = day;
    m_path = sdsDayFilePath(m_root, m_codes, day);
    const MiniSeedScan scan = scanMiniSeedFile(m_path);
    m_exists = scan.status != MiniSeedScan::Status::Missing;
    m_recordsInFile = int64_t(scan.records.size());
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        m_error = QStringLiteral("cannot create the folder of %1").arg(m_path);
        return false;
    }
    return true;
}

int SdsStreamWriter::sequenceFor(int64_t startUs) {
    if (!openDay(sdsDay(startUs)))
        return 1;
    // Wraps within six digits: 0 records held gives 1, 999998 gives 999999, and 999999 gives 1
    // again.
    return int(m_recordsInFile % 999999) + 1;
}

bool SdsStreamWriter::store(const char* record, int length, int64_t startUs) {
    if (m_seam != nullptr && m_seam->stopped)
        return false;
    const int64_t day = sdsDay(startUs);
    if (m_refusedDays.count(day) > 0) {
        // Counted but reported as success, so that one unusable day does not end the whole stream.
        ++m_skipped;
        return true;
    }
    if (!openDay(day))
        return false;
    int bytes = length;
    // With records = 3, three records are stored whole and the fourth is cut to the seam's byte
    // count.
    if (m_seam != nullptr && m_seam->records >= 0 && m_seam->stored >= m_seam->records) {
        m_seam->stopped = true;
        bytes = m_seam->bytes;
    }
    int64_t offset = 0;
    const bool ok = m_exists ? writeRecord(record, bytes, &offset) : createDayFile(record, bytes);
    if (ok && m_seam != nullptr && m_seam->stopped && m_seam->onStop)
        m_seam->onStop();
    // A record cut by the seam was written without error, yet must be neither counted nor told to
    // the log.
    if (!ok || (m_seam != nullptr && m_seam->stopped))
        return false;
    tellLog(record, length, offset);
    ++m_recordsInFile;
    if (m_seam != nullptr)
        ++m_seam->stored;
    return true;
}

void SdsStreamWriter::tellLog(const char* record, int length, int64_t offset) {
    MiniSeedRecordInfo info;
    // A record the log cannot be told of is found in the file by the next check of the index.
    if (m_log != nullptr && describeMiniSeedRecord(record, length, offset, &info))
        m_log->appended(m_path, info);
}

bool SdsStreamWriter::writeRecord(const char* record, int length, int64_t* offset) {
    if (!m_file) {
        m_file = std::make_unique<QFile>();
        QString why;
        if (!openForWriting(m_path, O_APPEND, m_file.get(), &why)) {
            m_error = QStringLiteral("cannot open %1: %2").arg(m_path, why);
            m_file.reset();
            return false;
        }
    }
    // O_APPEND writes at the end, so the size before the write is where the record begins, and
    // also the length to return to if it fails.
    const qint64 size = m_file->size();
    *offset = size;
    if (m_file->write(record, length) != length) {
        m_error = QStringLiteral("cannot write %1: %2").arg(m_path, m_file->errorString());
        // A full disk leaves no part of the record under the day file's name.
        m_file->resize(size);
        return false;
    }
    return true;
}

// The first record goes into the temporary file, which then takes the day file's name.
bool SdsStreamWriter::createDayFile(const char* record, int length) {
    const QString part = sdsPartFilePath(m_path);
    QFile file;
    QString why;
    // O_TRUNC discards what an interrupted run may have left under the temporary name.
    if (!openForWriting(part, O_CREAT | O_TRUNC, &file, &why) ||
        file.write(record, length) != length) {
        m_error = QStringLiteral("cannot write %1: %2")
                      .arg(part, why.isEmpty() ? file.errorString() : why);
        return false;
    }
    file.close();
    // The partial record stays under the temporary name, as after a kill at this point.
    if (m_seam != nullptr && m_seam->stopped)
        return true; // stopped before the rename
    if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(m_path).constData()) != 0) {
        m_error = QStringLiteral("cannot rename %1 to %2").arg(part, m_path);
        return false;
    }
    // From now on records take the append path, which opens the file under its final name.
    m_exists = true;
    return true;
}
