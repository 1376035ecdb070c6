/*
 * Sends each record to the file of the day its start time falls in. store() and sequenceFor() both
 * go through openDay(), which keeps the path, record count and existence of one current day, so a
 * number asked for just before storing a record of that day is the one it takes. store() then
 * appends to an existing file or creates a new one, and raises the count only after a whole record
 * is written.
 */
#include "output/SdsStreamWriter.h"

#include "output/MiniSeedScan.h"
#include "output/SdsArchive.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <utility>

SdsStreamWriter::SdsStreamWriter(const QString& root, const MiniSeedCodes& codes,
                                 std::set<int64_t> refusedDays, SdsStopSeam* seam)
    : m_root(root), m_codes(codes), m_refusedDays(std::move(refusedDays)), m_seam(seam) {}

bool SdsStreamWriter::openDay(int64_t day) {
    if (day == m_day)
        return true;
    // writeRecord() reuses an open handle without checking its path, so the old day's handle must
    // go before m_path changes.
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
    // Numbers run from 1 to 999999 and wrap: a file holding 999998 records gives 999999, one
    // holding 999999 gives 1 again.
    return int(m_recordsInFile % 999999) + 1;
}

bool SdsStreamWriter::store(const char* record, int length, int64_t startUs) {
    if (m_seam != nullptr && m_seam->stopped)
        return false;
    const int64_t day = sdsDay(startUs);
    if (m_refusedDays.count(day) > 0) {
        // Returns true, so a refused day does not count as a failed store; only the counter shows
        // the loss.
        ++m_skipped;
        return true;
    }
    if (!openDay(day))
        return false;
    int bytes = length;
    // With records = 2 the third store() is cut to the seam's byte count; -1 fails the first
    // comparison and never stops.
    if (m_seam != nullptr && m_seam->records >= 0 && m_seam->stored >= m_seam->records) {
        m_seam->stopped = true;
        bytes = m_seam->bytes;
    }
    const bool ok = m_exists ? writeRecord(record, bytes) : createDayFile(record, bytes);
    // A record cut short by the seam may be written without error, yet it is neither counted nor
    // reported as stored.
    if (!ok || (m_seam != nullptr && m_seam->stopped))
        return false;
    ++m_recordsInFile;
    if (m_seam != nullptr)
        ++m_seam->stored;
    return true;
}

bool SdsStreamWriter::writeRecord(const char* record, int length) {
    if (!m_file) {
        m_file = std::make_unique<QFile>(m_path);
        if (!m_file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
            m_error = QStringLiteral("cannot open %1: %2").arg(m_path, m_file->errorString());
            m_file.reset();
            return false;
        }
    }
    if (m_file->write(record, length) != length) {
        m_error = QStringLiteral("cannot write %1: %2").arg(m_path, m_file->errorString());
        return false;
    }
    return true;
}

// The first record goes into the temporary file, which then takes the day file's name.
bool SdsStreamWriter::createDayFile(const char* record, int length) {
    const QString part = sdsPartFilePath(m_path);
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(record, length) != length || !file.flush()) {
        m_error = QStringLiteral("cannot write %1: %2").arg(part, file.errorString());
        return false;
    }
    file.close();
    if (m_seam != nullptr && m_seam->stopped)
        return true; // stopped before the rename
    // Only a file whose first record was written and flushed gets the final name, so a failed
    // first write leaves no day file under it.
    if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(m_path).constData()) != 0) {
        m_error = QStringLiteral("cannot rename %1 to %2").arg(part, m_path);
        return false;
    }
    // From here store() picks writeRecord(), which opens the renamed file for appending.
    m_exists = true;
    return true;
}
