/*
 * Collects a stream's records in a temporary file and renames it once the stream is complete. The
 * first store() opens the file, and an open file marks unfinished work. commit() closes it, so the
 * destructor removes only what was never committed.
 */
#include "output/MiniSeedFileSink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

MiniSeedFileSink::~MiniSeedFileSink() {
    if (m_file.isOpen()) {
        m_file.close();
        QFile::remove(partPath());
    }
}

QString MiniSeedFileSink::partPath() const {
    const QFileInfo info(m_path);
    return info.dir().filePath(
        QStringLiteral(".%1.%2.part").arg(info.fileName()).arg(QCoreApplication::applicationPid()));
}

bool MiniSeedFileSink::store(const char* record, int length, int64_t /*startUs*/) {
    // Opening waits for the first record, so a stream without records leaves no file.
    if (!m_file.isOpen()) {
        m_file.setFileName(partPath());
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            m_error = QStringLiteral("cannot create %1: %2").arg(partPath(), m_file.errorString());
            return false;
        }
    }
    if (m_file.write(record, length) != length) {
        m_error = QStringLiteral("cannot write %1: %2").arg(partPath(), m_file.errorString());
        return false;
    }
    ++m_records;
    return true;
}

bool MiniSeedFileSink::commit() {
    if (!m_file.isOpen())
        return true;
    // Bytes still buffered may fail to be written only here, and the rename must not follow a
    // failed flush.
    const bool flushed = m_file.flush();
    m_file.close();
    if (!flushed || std::rename(QFile::encodeName(partPath()).constData(),
                                QFile::encodeName(m_path).constData()) != 0) {
        m_error = QStringLiteral("cannot write %1").arg(m_path);
        QFile::remove(partPath());
        return false;
    }
    return true;
}
