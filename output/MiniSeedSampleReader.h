#ifndef PARVANE_OUTPUT_MINISEEDSAMPLEREADER_H
#define PARVANE_OUTPUT_MINISEEDSAMPLEREADER_H

#include "output/MiniSeedScan.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>

struct MSRecord_s;

// The samples of one record as decoded: count values of one type at data, valid until the
// reader decodes the next record (or is closed or destroyed).
struct MiniSeedSamples {
    enum class Type { Integer, Float, Double }; // int32_t, float, double
    Type type = Type::Integer;
    const void* data = nullptr;
    int64_t count = 0;
};

// Decodes the samples of the records of one miniSEED file, one record at a time, through
// libmseed: the records are those scanMiniSeedFile found in it. The file is read ahead in
// blocks of about a mebibyte, so that records read in file order cost one read per block;
// the memory held is one block and one record's samples. One reader per thread.
class MiniSeedSampleReader {
public:
    MiniSeedSampleReader();
    ~MiniSeedSampleReader();
    MiniSeedSampleReader(const MiniSeedSampleReader&) = delete;
    MiniSeedSampleReader& operator=(const MiniSeedSampleReader&) = delete;

    // Opens path when it is a regular file (closing the file read before); false with *error
    // otherwise.
    bool open(const QString& path, QString* error);
    // The samples of one record of the file, exactly as libmseed decodes them; false with
    // *error when the record cannot be read or decoded, holds text, or decodes to another
    // count of samples than its header gives.
    bool samples(const MiniSeedRecordInfo& record, MiniSeedSamples* out, QString* error);

private:
    // The bytes of the record, from the block read ahead (read anew when it does not hold
    // them); null with *error when the file does not hold them.
    const char* recordBytes(const MiniSeedRecordInfo& record, QString* error);

    QFile m_file;
    QByteArray m_block;
    int64_t m_blockOffset = 0;   // of m_block's first byte in the file
    MSRecord_s* m_msr = nullptr; // reused from record to record
};

#endif
