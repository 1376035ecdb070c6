#include "output/MiniSeedSampleReader.h"

#include "output/MiniSeedLibrary.h"
#include "output/RegularFile.h"

namespace {

template <typename T> void widen(const void* data, int64_t count, std::vector<double>* out) {
    const T* values = static_cast<const T*>(data);
    out->assign(values, values + count);
}

} // namespace

bool MiniSeedSampleReader::open(const QString& path, QString* error) {
    initMiniSeedLibrary();
    m_file.close();
    return openRegularFile(path, &m_file, error);
}

bool MiniSeedSampleReader::samples(const MiniSeedRecordInfo& record, std::vector<double>* out,
                                   QString* error) {
    out->clear();
    m_record.resize(record.length);
    if (!m_file.seek(record.offset) ||
        m_file.read(m_record.data(), record.length) != record.length) {
        *error = QStringLiteral("cannot read the record at byte %1: %2")
                     .arg(record.offset)
                     .arg(m_file.errorString());
        return false;
    }
    MSRecord* unpacked = nullptr;
    const int status = msr_unpack(m_record.data(), record.length, &unpacked, 1, 0);
    MiniSeedRecordHandle msr(unpacked);
    if (status != MS_NOERROR) {
        *error = QStringLiteral("the record at byte %1 cannot be decoded: %2")
                     .arg(record.offset)
                     .arg(QString::fromLatin1(ms_errorstr(status)));
        return false;
    }
    if (msr->numsamples != record.samples) {
        *error = QStringLiteral("the record at byte %1 decodes to %2 samples, its header says %3")
                     .arg(record.offset)
                     .arg(msr->numsamples)
                     .arg(record.samples);
        return false;
    }
    switch (msr->sampletype) {
    case 'i':
        widen<int32_t>(msr->datasamples, msr->numsamples, out);
        return true;
    case 'f':
        widen<float>(msr->datasamples, msr->numsamples, out);
        return true;
    case 'd':
        widen<double>(msr->datasamples, msr->numsamples, out);
        return true;
    default:
        *error = QStringLiteral("the record at byte %1 holds text, not samples").arg(record.offset);
        return false;
    }
}
