/*
 * Walks a miniSEED file by position: next() measures the record at the current byte, classifies
 * what it finds and moves on by exactly the piece's length. File contents are read through
 * bytesAt(), which keeps one buffer for the length probes, the record checks and the byte-by-byte
 * search. A read failure is sticky: m_error stops the walk until open() clears it.
 */
#include "output/MiniSeedFileWalker.h"

#include "output/MiniSeedLibrary.h"
#include "output/RegularFile.h"

#include <algorithm>

namespace {

// Bytes read at a time.
constexpr int64_t kReadBytes = 64 * 1024;
// Bytes first shown to libmseed's detector: the fixed header and the blockettes that give the
// record's length. A header without blockette 1000 is shown more, up to the largest record.
constexpr int64_t kHeadBytes = 512;
// The least the detector reads: the fixed header.
constexpr int64_t kFixedHeaderBytes = 48;

} // namespace

bool MiniSeedFileWalker::open(const QString& path, QString* error) {
    initMiniSeedLibrary();
    m_file.close();
    m_buffer.clear();
    m_bufferStart = 0;
    m_position = 0;
    m_size = 0;
    m_error.clear();
    if (!openRegularFile(path, &m_file, error))
        return false;
    m_size = m_file.size();
    return true;
}

// The pointer leads into m_buffer and holds only until the next call, which may refill it. Null
// without an error means that offset lies at or past the end.
const char* MiniSeedFileWalker::bytesAt(int64_t offset, int64_t count, int64_t* available) {
    count = std::min(count, m_size - offset);
    *available = 0;
    if (count <= 0 || !m_error.isEmpty())
        return nullptr;
    if (offset < m_bufferStart || offset + count > m_bufferStart + m_buffer.size()) {
        m_bufferStart = offset;
        m_buffer.clear();
        if (m_file.seek(offset))
            m_buffer = m_file.read(std::max(count, kReadBytes));
        if (m_buffer.size() < count) {
            m_error = QStringLiteral("%1: cannot read %2 bytes at byte %3 (%4)")
                          .arg(m_file.fileName())
                          .arg(count)
                          .arg(offset)
                          .arg(m_file.error() == QFileDevice::NoError
                                   ? QStringLiteral("the file grew shorter")
                                   : m_file.errorString());
            return nullptr;
        }
    }
    *available = count;
    return m_buffer.constData() + (offset - m_bufferStart);
}

int64_t MiniSeedFileWalker::recordLengthAt(int64_t offset) {
    // The window grows from 512 to 8192 to 131072 bytes, then to MAXRECLEN, and only while the
    // length stays undetermined.
    for (int64_t window = kHeadBytes;; window = std::min<int64_t>(window * 16, MAXRECLEN)) {
        int64_t available = 0;
        const char* bytes = bytesAt(offset, window, &available);
        if (available < kFixedHeaderBytes)
            return 0;
        // ms_detect returns -1 for bytes that start no record and 0 for a header whose length is
        // still open.
        const int length = ms_detect(bytes, int(available));
        if (length != 0)
            return length >= MINRECLEN && length <= MAXRECLEN ? length : 0;
        // A header whose length the bytes shown do not give: show more, if there are more.
        if (available < window || window == MAXRECLEN)
            return 0;
    }
}

int64_t MiniSeedFileWalker::nextRecordStart(int64_t from, int64_t to) {
    for (int64_t offset = from + 1; offset < to; ++offset) {
        // A failed read also ends the search; next() then returns false, so this offset is not
        // taken for a record.
        if (recordLengthAt(offset) > 0 || !m_error.isEmpty())
            return offset;
    }
    return to;
}

void MiniSeedFileWalker::recordPiece(int64_t length, MiniSeedFilePiece* piece) {
    const int64_t offset = m_position;
    int64_t available = 0;
    const char* bytes = bytesAt(offset, length, &available);
    // Null here means a failed read, since next() calls this only for a record that fits the file;
    // the piece stays at 0 bytes.
    if (bytes == nullptr)
        return;
    piece->record = checkMiniSeedRecord(bytes, int(length), offset);
    piece->kind = MiniSeedFilePiece::Kind::Record;
    piece->bytes = length;
    if (piece->record.verdict != MiniSeedRecordCheck::Verdict::Ok) {
        // A record that begins inside this one cut it short.
        const int64_t inner = nextRecordStart(offset, offset + length);
        // If a record begins at byte 1024 of an undecodable 4096-byte one, this piece is 1024
        // bytes and the walk resumes there.
        if (inner < offset + length) {
            piece->kind = MiniSeedFilePiece::Kind::CutShort;
            piece->bytes = inner - offset;
        }
    }
}

bool MiniSeedFileWalker::next(MiniSeedFilePiece* piece) {
    if (m_position >= m_size || !m_error.isEmpty())
        return false;
    *piece = MiniSeedFilePiece();
    piece->offset = m_position;
    const int64_t length = recordLengthAt(m_position);
    if (length == 0) {
        piece->kind = MiniSeedFilePiece::Kind::NotData;
        piece->bytes = nextRecordStart(m_position, m_size) - m_position;
    } else if (m_position + length <= m_size) {
        recordPiece(length, piece);
    } else {
        piece->kind = MiniSeedFilePiece::Kind::CutShort;
        piece->bytes = nextRecordStart(m_position, m_size) - m_position;
    }
    piece->recordLength = piece->kind == MiniSeedFilePiece::Kind::CutShort ? length : 0;
    // Without a read error the piece has at least one byte, because the search starts one past the
    // position, so the walk ends.
    m_position += piece->bytes;
    return m_error.isEmpty();
}
