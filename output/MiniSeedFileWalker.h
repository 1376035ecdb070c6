#ifndef PARVANE_OUTPUT_MINISEEDFILEWALKER_H
#define PARVANE_OUTPUT_MINISEEDFILEWALKER_H

#include "output/MiniSeedRecordCheck.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>

// A run of bytes of a miniSEED file as walking it from its first byte to its last finds it.
struct MiniSeedFilePiece {
    enum class Kind {
        Record,   // a record whole (record says what reading it found)
        NotData,  // bytes where a record should begin that are none
        CutShort, // a record cut short: the file ends, or another record begins, inside it
    };
    Kind kind = Kind::Record;
    int64_t offset = 0; // of its first byte
    int64_t bytes = 0;
    int64_t recordLength = 0;   // CutShort: the length its header gives
    MiniSeedRecordCheck record; // Record
};

// Reads the pieces of one miniSEED file in order, a record at a time through libmseed: every
// byte of the file is in exactly one piece. After bytes that are no record the walk goes on at
// the next byte where a record begins; a record whose samples do not decode and inside which
// another record begins is taken for one cut short. Memory: the largest record (at most 1 MiB)
// and a read buffer.
class MiniSeedFileWalker {
public:
    // Opens path when it is a regular file (closing the one walked before); false with *error
    // otherwise.
    bool open(const QString& path, QString* error);

    // The next piece; false at the end of the file or when reading failed (error() says why).
    bool next(MiniSeedFilePiece* piece);
    // Empty unless reading the file failed.
    const QString& error() const { return m_error; }
    int64_t fileBytes() const { return m_size; }

private:
    // The bytes [offset, offset + count), or fewer at the end of the file: *available of them.
    const char* bytesAt(int64_t offset, int64_t count, int64_t* available);
    // The length of the record that begins at offset; 0 when none begins there.
    int64_t recordLengthAt(int64_t offset);
    // The first offset in (from, to) where a record begins; to when there is none.
    int64_t nextRecordStart(int64_t from, int64_t to);
    void recordPiece(int64_t length, MiniSeedFilePiece* piece);

    QFile m_file;
    int64_t m_size = 0;
    int64_t m_position = 0;
    QByteArray m_buffer;
    int64_t m_bufferStart = 0;
    QString m_error;
};

#endif
