/*
 * Plays spooled ISI packets back as sample runs. One m_record and one m_run are reused: next()
 * reads a record into the first and has assign() describe it in the second, which keeps a pointer
 * to the packet instead of copying its samples. A returned run is therefore valid only until the
 * following call of next(), and no longer than the reader.
 */
#include "jobs/IsiRunReader.h"

#include "jobs/IsiSamples.h"
#include "jobs/TempRecord.h"
#include "jobs/WfdiscAppend.h"

#include <cmath>
#include <utility>

IsiRunReader::IsiRunReader(FILE* fp, QString readError)
    : m_file(fp), m_readError(std::move(readError)) {
    isiInitGenericTs(&m_record);
}

IsiRunReader::~IsiRunReader() {
    isiClearGenericTs(&m_record);
}

const SampleRun* IsiRunReader::next(QString* error) {
    if (!m_attached) {
        m_attached = true;
        m_cache.attach(m_file);
    }
    int result;
    while ((result = readRecord(&m_cache, &m_record)) >= 1) {
        if (m_run.assign(m_record))
            return &m_run;
    }
    // *error is left untouched at a normal end, so the caller must pass it in empty to tell the
    // end from a failure.
    if (result != TEMP_RECORD_END)
        *error = m_readError;
    return nullptr;
}

int IsiRunReader::readRecord(CReadFileCache* cache, IsiGenericTs* record) {
    return readTempRecord(cache, record);
}

bool IsiRunReader::Run::assign(const IsiGenericTs& packet) {
    const IsiGenericTsHeader& hdr = packet.hdr;
    const int width = isiIntegerSampleSize(packet);
    // The run's count is a signed 32-bit number, so a larger nsamp is turned away before the cast
    // below.
    if (width == 0 || hdr.nsamp > INT32_MAX)
        return false;
    const double iv = isiSampleInterval(&hdr.srate);
    // Written as !(iv > 0) so that NaN is rejected along with 0 and negative intervals.
    if (!(iv > 0) || !std::isfinite(iv))
        return false;
    m_packet = &packet;
    sta = QByteArray(hdr.name.sta);
    const QByteArray loc(hdr.name.loc);
    // Two blanks stand for an empty location: BHZ with location 00 gives "BHZ00", without one "BHZ
    // ".
    chan = QByteArray(hdr.name.chn) + (loc.isEmpty() ? QByteArray("  ") : loc);
    tofs = hdr.tofs.value;
    interval = iv;
    nsamp = int32_t(hdr.nsamp);
    // 8-bit samples are stored as 16-bit ones: a wfdisc data file has no 1-byte integer form.
    sampleSize = width == 1 ? 2 : width;
    return true;
}

bool IsiRunReader::Run::integers(std::vector<int32_t>* out) const {
    return isiSamplesAsInt32(*m_packet, out);
}

void IsiRunReader::Run::describeSegment(CWfdisc& /*writer*/) const {
    // An ISI packet brings no instrument, calibration or date fields: they keep their values.
}

int IsiRunReader::Run::append(CWfdisc& writer, int32_t first, int32_t count,
                              const QByteArray& datatype) const {
    return appendIsiSamples(writer, *m_packet, first, count, datatype, &m_samples);
}
