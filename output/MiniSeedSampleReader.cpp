/*
 * Turns one scanned record into typed samples: samples() gets the raw bytes through recordBytes(),
 * has libmseed decode them and hands out a pointer into the decoded record. m_block and
 * m_blockOffset describe the stretch of file in memory and change together; m_msr is reused
 * between calls, so a new decode invalidates the samples handed out before. open() must succeed
 * before samples() is called.
 */
#include "output/MiniSeedSampleReader.h"

#include "output/MiniSeedLibrary.h"
#include "output/RegularFile.h"

#include <algorithm>

namespace {

// Bytes read ahead at a time: whole records of any length (at most 65536 bytes) fit.
constexpr int64_t kBlockBytes = int64_t(1) << 20;

} // namespace

MiniSeedSampleReader::MiniSeedSampleReader() = default;

MiniSeedSampleReader::~MiniSeedSampleReader() {
    msr_free(&m_msr);
}

bool MiniSeedSampleReader::open(const QString& path, QString* error) {
    initMiniSeedLibrary();
    m_file.close();
    m_block.clear();
    m_blockOffset = 0;
    return openRegularFile(path, &m_file, error);
}

const char* MiniSeedSampleReader::recordBytes(const MiniSeedRecordInfo& record, QString* error) {
    // With a full block from byte 0, a 4096-byte record at 1044480 ends exactly at 1048576 and is
    // served from memory; the one after it starts a new block.
    const int64_t inBlock = record.offset - m_blockOffset;
    if (inBlock >= 0 && inBlock + record.length <= m_block.size())
        return m_block.constData() + inBlock;
    m_block.resize(qsizetype(std::max<int64_t>(kBlockBytes, record.length)));
    m_blockOffset = record.offset;
    const qint64 got =
        m_file.seek(record.offset) ? m_file.read(m_block.data(), m_block.size()) : -1;
    // Shrinking to the bytes really read keeps the test above from accepting bytes that never came
    // from the file; a failed read leaves the block empty.
    m_block.resize(qsizetype(std::max<qint64>(got, 0)));
    if (got < record.length) {
        *error =
            QStringLiteral("cannot read the record at byte %1: %2")
                .arg(record.offset)
                .arg(got < 0 ? m_file.errorString() : QStringLiteral("the file ends before it"));
        return nullptr;
    }
    return m_block.constData();
}

bool MiniSeedSampleReader::samples(const MiniSeedRecordInfo& record, MiniSeedSamples* out,
                                   QString* error) {
    *out = MiniSeedSamples();
    const char* bytes = recordBytes(record, error);
    if (!bytes)
        return false;
    // libmseed reads the record without writing to it.
    const int status = msr_unpack(const_cast<char*>(bytes), record.length, &m_msr, 1, 0);
    if (status != MS_NOERROR) {
        *error = QStringLiteral("the record at byte %1 cannot be decoded: %2")
                     .arg(record.offset)
                     .arg(QString::fromLatin1(ms_errorstr(status)));
        return false;
    }
    // out was reset at the start and gets its data only after the count and type checks, so a
    // failure leaves it without samples.
    if (m_msr->numsamples != record.samples) {
        *error = QStringLiteral("the record at byte %1 decodes to %2 samples, its header says %3")
                     .arg(record.offset)
                     .arg(m_msr->numsamples)
                     .arg(record.samples);
        return false;
    }
    switch (m_msr->sampletype) {
    case 'i':
        out->type = MiniSeedSamples::Type::Integer;
        break;
    case 'f':
        out->type = MiniSeedSamples::Type::Float;
        break;
    case 'd':
        out->type = MiniSeedSamples::Type::Double;
        break;
    default:
        *error = QStringLiteral("the record at byte %1 holds text, not samples").arg(record.offset);
        return false;
    }
    // Borrowed from m_msr, which keeps ownership: the caller must not free it.
    out->data = m_msr->datasamples;
    out->count = m_msr->numsamples;
    return true;
}
