#include "output/CWfdisc.h"

#include "output/DataFileName.h"
#include "output/WfdiscLineBuilder.h"
#include "util/util.h"

#include <QtEndian>

#include <cerrno>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// The CSS null time of a new row.
constexpr double kNullTime = -9999999999.999;
// The largest data file: every segment's offset must fit foff.
constexpr int64_t kMaxDataFileSize = std::numeric_limits<int32_t>::max();

bool isZeroTime(double t) {
    return std::fabs(t) <= 0.000001;
}

// Bytes per sample of the integer forms the writer produces ("i2", "i4", "s2", "s4"), or -1.
int formSize(const QByteArray& form) {
    if (form == "i4" || form == "s4")
        return 4;
    if (form == "i2" || form == "s2")
        return 2;
    return -1;
}

// Stores each sample as an unsigned word of type T (a 16-bit word keeps the low 16 bits).
template <typename T>
void encodeWords(const int32_t* samples, int64_t count, bool little, unsigned char* out) {
    const auto word = [samples](int64_t i) { return static_cast<T>(uint32_t(samples[i])); };
    if (little) {
        for (int64_t i = 0; i < count; ++i)
            qToLittleEndian<T>(word(i), out + i * int64_t(sizeof(T)));
    } else {
        for (int64_t i = 0; i < count; ++i)
            qToBigEndian<T>(word(i), out + i * int64_t(sizeof(T)));
    }
}

// Encodes count samples as words of size bytes in the byte order of form ("i": little-endian).
void encodeSamples(const int32_t* samples, int64_t count, int size, const QByteArray& form,
                   unsigned char* out) {
    const bool little = form.startsWith('i');
    if (size == 4)
        encodeWords<uint32_t>(samples, count, little, out);
    else
        encodeWords<uint16_t>(samples, count, little, out);
}

} // namespace

int32_t CWfdisc::julianDate(double t) {
    int year, doy, hour, minute, second, msec;
    if (!timeSplit(t, &year, &doy, &hour, &minute, &second, &msec))
        return -1;
    return year * 1000 + doy;
}

CWfdisc::CWfdisc()
    : sta("-"), chan("-"), time(kNullTime), wfid(-1), chanid(-1), jdate(-1), endtime(kNullTime),
      nsamp(-1), samprate(-1.0f), calib(0.0f), calper(-1.0f), instype("-"), segtype('-'),
      datatype("-"), clip('-'), dir("-"), dfile("-"), foff(-1), commid(-1), lddate("-") {}

CWfdisc::~CWfdisc() {
    m_data.close();
}

void CWfdisc::setDirectory(const QString& directory) {
    m_directory = directory;
}

bool CWfdisc::flushData() {
    if (m_pending.empty())
        return true;
    const qint64 at = m_data.pos();
    const auto size = qint64(m_pending.size());
    errno = 0;
    const bool written =
        m_data.write(reinterpret_cast<const char*>(m_pending.data()), size) == size;
    const int error = errno;
    m_pending.clear();
    if (!written) {
        // The system's reason: QFile's own text is not always set for a failed write.
        noteError(m_data.fileName(), error,
                  error != 0 ? QString::fromLocal8Bit(utilErrorText(error)) : m_data.errorString());
        voidSegment(at);
    }
    return written;
}

void CWfdisc::voidSegment(qint64 flushedUpTo) {
    const qint64 start = nsamp > 0 && foff >= 0 && foff <= flushedUpTo ? foff : flushedUpTo;
    m_data.resize(start);
    m_data.seek(start);
    if (nsamp > 0)
        nsamp = 0;
}

bool CWfdisc::closeData() {
    const bool flushed = flushData();
    m_data.close();
    return flushed;
}

bool CWfdisc::formatRow(QByteArray* line) const {
    WfdiscLineBuilder b;
    b.text(sta, 6);
    b.text(chan, 8);
    b.real(time, 17, 5);
    b.integer(wfid, 8);
    b.integer(chanid, 8);
    b.integer(jdate, 8);
    b.real(endtime, 17, 5);
    b.integer(nsamp, 8);
    b.real(samprate, 11, 7);
    b.real(calib, 16, 6);
    b.real(calper, 16, 6);
    b.text(instype, 6);
    b.character(segtype);
    b.text(datatype, 2);
    b.character(clip);
    b.exactText(dir, 64);
    b.exactText(dfile, WFDISC_DFILE_WIDTH);
    b.integer(foff, 10);
    b.integer(commid, 8);
    b.text(lddate, 17);
    const bool ok = b.finish();
    *line = b.line();
    return ok;
}

void CWfdisc::noteError(const QString& path, int error, const QString& reason) {
    m_lastError = path + QStringLiteral(": ") + reason;
    m_lastErrorPath = path;
    m_lastErrorCode = error;
}

bool CWfdisc::appendRow(const QString& path) {
    QByteArray line;
    if (!formatRow(&line))
        return false;
    QFile table(path);
    if (!table.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        const int error = errno;
        noteError(path, error, table.errorString());
        return false;
    }
    const qint64 before = table.size();
    errno = 0;
    if (table.write(line) != line.size() || !table.flush()) {
        const int error = errno;
        noteError(path, error, table.errorString());
        table.resize(before); // no half line for the next row to run into
        return false;
    }
    return true;
}

void CWfdisc::setStagingFile(const QString& name) {
    m_staging = name;
    QFile::remove(dataPath());
}

void CWfdisc::rollBack() {
    m_pending.clear();
    m_data.close();
    m_rowsWritten = 0;
    m_samplesWritten = 0;
    time = kNullTime;
    endtime = kNullTime;
    if (m_sizeAtOpen == -2)
        return;
    if (m_sizeAtOpen == -1 || !m_staging.isEmpty())
        QFile::remove(dataPath());
    else
        QFile::resize(dataPath(), m_sizeAtOpen);
    m_sizeAtOpen = -2;
}

void CWfdisc::discardSegment() {
    m_pending.clear();
    if (m_data.isOpen()) {
        voidSegment(m_data.pos());
    } else if (nsamp > 0 && foff >= 0 && isSafeDataFileName(dfile)) {
        // The segment's samples are the last bytes of the data file, from foff on.
        QFile::resize(dataPath(), foff);
    }
    nsamp = 0;
}

int CWfdisc::writeRow(const QString& path) {
    if (!flushData())
        return -1;
    if (nsamp == 0)
        return 0;
    if (!appendRow(path)) {
        discardSegment();
        return -1;
    }
    ++m_rowsWritten;
    m_samplesWritten += nsamp;
    if (m_data.isOpen())
        foff = int32_t(m_data.pos());
    return 0;
}

QString CWfdisc::dataPath() const {
    const QString name = m_staging.isEmpty() ? QString::fromLatin1(dfile) : m_staging;
    return m_directory.isEmpty() ? name : m_directory + QLatin1Char('/') + name;
}

bool CWfdisc::openData() {
    if (m_data.isOpen())
        return true;
    // dfile is built from codes a server sent: never let it name a file outside the folder.
    if (!isSafeDataFileName(dfile))
        return false;
    m_data.setFileName(dataPath());
    const bool existed = m_data.exists();
    // ReadWrite creates a missing file and, unlike WriteOnly, never truncates one.
    if (!m_data.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        const int error = errno;
        noteError(m_data.fileName(), error, m_data.errorString());
        return false;
    }
    // A device has no end to go to (its writes say what is wrong with it).
    errno = 0;
    if (!m_data.isSequential() && !m_data.seek(m_data.size())) {
        const int error = errno;
        noteError(m_data.fileName(), error, m_data.errorString());
        m_data.close();
        return false;
    }
    if (m_sizeAtOpen == -2)
        m_sizeAtOpen = existed ? m_data.size() : -1;
    return true;
}

int CWfdisc::writeSamples(const int32_t* samples, int64_t count, const QByteArray& form) {
    const int size = formSize(form);
    if (size < 0)
        return -1;
    if (count == 0)
        return 0;
    if (!openData())
        return -1;
    const qint64 at = m_data.pos() + qint64(m_pending.size());
    const qint64 bytes = count * size;
    if (at + bytes > kMaxDataFileSize)
        return -1;
    const size_t held = m_pending.size();
    m_pending.resize(held + size_t(bytes));
    encodeSamples(samples, count, size, form, m_pending.data() + held);
    if (m_pending.size() >= kDataBlockSize && !flushData())
        return -1;
    if (nsamp <= 0)
        foff = int32_t(at); // first samples of a segment: this is where it begins
    return int(bytes);
}

void CWfdisc::addSamples(int64_t count) {
    nsamp = int32_t((nsamp > 0 ? nsamp : 0) + count);
    // The rate is single precision; the division is done in double precision so that long
    // segments keep their end time to the microsecond.
    endtime = samprate > 0 ? time + double(nsamp - 1) / double(samprate) : time;
}

int CWfdisc::appendSamples(const IntegerRun& run, const QByteArray& form) {
    if (run.count < 0 || (run.count > 0 && run.samples == nullptr))
        return -1;
    const int written = writeSamples(run.samples, run.count, form);
    if (written <= 0)
        return written;
    if (isZeroTime(time))
        time = run.tofs;
    if (!(samprate > 0) && run.rate > 0)
        samprate = float(run.rate);
    addSamples(run.count);
    return written;
}
