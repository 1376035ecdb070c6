/*
 * Gives a retrieval a scratch file to fill with packets and read back: create(), writes through
 * file(), then rewindForReading() before the first read. remove() cleans up for the destructor,
 * for a failed create() and for a repeated one, so an object holds at most one file.
 */
#include "jobs/TempPacketFile.h"

#include "config/SystemErrorText.h"
#include "util/util.h"

#include <QFile>

#include <cerrno>
#include <cmath>

TempPacketFile::~TempPacketFile() {
    remove();
}

bool TempPacketFile::create(const QString& dir) {
    remove();
    const auto msec = static_cast<long long>(std::floor(utilCurrentTime() * 1000.0));
    m_path = QStringLiteral("%1/%2_%3.tmp")
                 .arg(dir.isEmpty() ? QStringLiteral(".") : dir)
                 .arg(utilProcessId())
                 .arg(msec);
    // fopen creates the file with permissions 0666 (less the umask).
    m_file = std::fopen(QFile::encodeName(m_path).constData(), "w+b");
    if (m_file == nullptr) {
        // Noted before remove(), which clears the path that the message names.
        noteError(errno);
        remove();
        return false;
    }
    // Whole blocks of packets per write: the default buffer would write every few packets.
    m_buffer = std::make_unique<char[]>(kBufferSize);
    // setvbuf has to precede any other operation on the stream.
    std::setvbuf(m_file, m_buffer.get(), _IOFBF, kBufferSize);
    m_error.clear();
    return true;
}

bool TempPacketFile::rewindForReading() {
    if (m_file != nullptr && std::fflush(m_file) == 0 && std::fseek(m_file, 0, SEEK_SET) == 0)
        return true;
    noteError(m_file != nullptr ? errno : EBADF);
    return false;
}

void TempPacketFile::noteError(int error) {
    m_error = pathErrorText(m_path, error);
}

void TempPacketFile::remove() {
    // Closed while m_buffer still exists, since fclose flushes what the buffer holds.
    if (m_file != nullptr)
        std::fclose(m_file);
    m_file = nullptr;
    if (!m_path.isEmpty())
        QFile::remove(m_path);
    m_path.clear();
}
