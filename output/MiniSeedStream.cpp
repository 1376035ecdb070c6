#include "output/MiniSeedStream.h"

#include "output/MiniSeedLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int64_t kMicrosecondsPerDay = 86400LL * 1000000LL;
// Fixed header (48 bytes), blockette 1000 (8) and blockette 1001 (8): the data begin here.
constexpr int kDataOffset = 64;

int64_t dayOf(int64_t us) {
    return us >= 0 ? us / kMicrosecondsPerDay : -((-us - 1) / kMicrosecondsPerDay) - 1;
}

int8_t libraryEncoding(MiniSeedEncoding encoding) {
    switch (encoding) {
    case MiniSeedEncoding::Steim1:
        return DE_STEIM1;
    case MiniSeedEncoding::Int32:
        return DE_INT32;
    default:
        return DE_STEIM2;
    }
}

void copyCode(char* field, const QByteArray& code) {
    std::memset(field, 0, 11);
    std::memcpy(field, code.constData(), size_t(std::min<qsizetype>(code.size(), 10)));
}

} // namespace

int64_t miniSeedMicroseconds(double t) {
    return std::llround(t * 1e6);
}

bool validMiniSeedRecordLength(int length) {
    return length >= 256 && length <= 65536 && (length & (length - 1)) == 0;
}

MiniSeedStream::MiniSeedStream(const MiniSeedCodes& codes, const MiniSeedFormat& format,
                               MiniSeedSink* sink)
    : m_codes(codes), m_format(format), m_sink(sink), m_expectedNext(std::nan("")) {
    initMiniSeedLibrary();
}

MiniSeedStream::~MiniSeedStream() = default;

int64_t MiniSeedStream::heldSamples() const {
    return m_kind == Kind::Real ? int64_t(m_floats.size()) : int64_t(m_ints.size());
}

// The most samples one record can hold: 4 bytes each uncompressed; Steim frames of 64 bytes
// with 15 data words each (two words of the first frame hold the first and last sample), 4
// (Steim-1) or 7 (Steim-2) differences a word at most.
int64_t MiniSeedStream::recordCapacity() const {
    const int64_t data = m_format.recordLength - kDataOffset;
    if (m_kind == Kind::Real || m_format.encoding == MiniSeedEncoding::Int32)
        return data / 4;
    const int64_t words = data / 64 * 15 - 2;
    return words * (m_format.encoding == MiniSeedEncoding::Steim1 ? 4 : 7);
}

void MiniSeedStream::continueAfter(double lastTime, double interval, int32_t lastValue) {
    m_ints.clear();
    m_floats.clear();
    m_kind = Kind::Integer;
    m_anchor = lastTime;
    m_anchorIndex = 1;
    m_interval = interval;
    m_day = dayOf(miniSeedMicroseconds(lastTime));
    m_history = true;
    m_seriesStart = false;
    m_lastValue = lastValue;
}

double MiniSeedStream::expectedNext() const {
    if (m_kind == Kind::None)
        return m_expectedNext;
    return m_anchor + double(m_anchorIndex + heldSamples()) * m_interval;
}

bool MiniSeedStream::continues(Kind kind, double t0, double interval) const {
    if (kind != m_kind || !(std::fabs(interval - m_interval) <= 1e-6 * m_interval))
        return false;
    const double expected = m_anchor + double(m_anchorIndex + heldSamples()) * m_interval;
    return std::fabs(t0 - expected) <= m_interval / 2 && dayOf(miniSeedMicroseconds(t0)) == m_day;
}

bool MiniSeedStream::addIntegers(double t0, double interval, const int32_t* samples,
                                 int64_t count) {
    return add(Kind::Integer, t0, interval, samples, count);
}

bool MiniSeedStream::addFloats(double t0, double interval, const float* samples, int64_t count) {
    return add(Kind::Real, t0, interval, samples, count);
}

// Cuts the run at each midnight it crosses.
bool MiniSeedStream::add(Kind kind, double t0, double interval, const void* samples,
                         int64_t count) {
    if (m_failed)
        return false;
    if (!(interval > 0) || !std::isfinite(interval) || !std::isfinite(t0)) {
        m_error = QStringLiteral("%1: samples without a usable time or rate").arg(m_codes.text());
        return false;
    }
    const size_t width = kind == Kind::Real ? sizeof(float) : sizeof(int32_t);
    const auto* bytes = static_cast<const unsigned char*>(samples);
    while (count > 0) {
        const int64_t day = dayOf(miniSeedMicroseconds(t0));
        // Samples before the next midnight: estimated, then set exactly on microseconds.
        const double midnight = double(day + 1) * 86400.0;
        int64_t n = int64_t(std::clamp(std::ceil((midnight - t0) / interval), 1.0, double(count)));
        while (n > 1 && dayOf(miniSeedMicroseconds(t0 + double(n - 1) * interval)) != day)
            --n;
        while (n < count && dayOf(miniSeedMicroseconds(t0 + double(n) * interval)) == day)
            ++n;
        if (!addWithinDay(kind, t0, interval, bytes, n))
            return false;
        bytes += size_t(n) * width;
        t0 += double(n) * interval;
        count -= n;
    }
    return true;
}

bool MiniSeedStream::addWithinDay(Kind kind, double t0, double interval, const void* samples,
                                  int64_t count) {
    if (!continues(kind, t0, interval)) {
        const double expected = expectedNext();
        if (!pack(true))
            return false;
        m_kind = kind;
        m_anchor = t0;
        m_anchorIndex = 0;
        m_interval = interval;
        m_day = dayOf(miniSeedMicroseconds(t0));
        m_history = false;
        m_seriesStart = m_gapsInSource && std::isfinite(expected) && t0 > expected + interval / 2;
    }
    if (kind == Kind::Real) {
        const auto* p = static_cast<const float*>(samples);
        m_floats.insert(m_floats.end(), p, p + count);
    } else {
        const auto* p = static_cast<const int32_t*>(samples);
        m_ints.insert(m_ints.end(), p, p + count);
    }
    return heldSamples() < recordCapacity() || pack(false);
}

bool MiniSeedStream::flush() {
    return !m_failed && pack(true);
}

// Packs with the stream's encoding; a record that Steim cannot hold (a difference beyond its
// range, as a spike of a 32-bit stream may give) is written uncompressed, as many samples as
// one record takes, and the encoding goes on after it.
bool MiniSeedStream::pack(bool last) {
    const int8_t encoding =
        m_kind == Kind::Real ? int8_t(DE_FLOAT32) : libraryEncoding(m_format.encoding);
    while (heldSamples() > 0) {
        const Packing tried = packWith(encoding, heldSamples(), last);
        if (tried != Packing::NotEncodable)
            return tried == Packing::Ok;
        const int64_t plain = (m_format.recordLength - kDataOffset) / 4;
        if (heldSamples() < plain && !last)
            return true; // the record is made once it can be filled
        if (packWith(DE_INT32, std::min(heldSamples(), plain), true) != Packing::Ok)
            return fail(QStringLiteral("%1: the samples cannot be encoded").arg(m_codes.text()));
    }
    return true;
}

bool MiniSeedStream::fail(const QString& error) {
    if (m_error.isEmpty() || !m_failed)
        m_error = error;
    m_failed = true;
    return false;
}

MiniSeedStream::Packing MiniSeedStream::packWith(int8_t encoding, int64_t count, bool last) {
    MSRecord* msr = msr_init(nullptr);
    if (msr == nullptr) {
        fail(QStringLiteral("%1: out of memory for a record").arg(m_codes.text()));
        return Packing::Failed;
    }
    copyCode(msr->network, m_codes.network);
    copyCode(msr->station, m_codes.station);
    copyCode(msr->location, m_codes.recordLocation());
    copyCode(msr->channel, m_codes.channel);
    msr->dataquality = 'D';
    msr->reclen = m_format.recordLength;
    msr->byteorder = 1;
    msr->samprate = 1.0 / m_interval;
    msr->starttime = miniSeedMicroseconds(m_anchor + double(m_anchorIndex) * m_interval);
    msr->numsamples = count;
    msr->encoding = encoding;
    msr->sampletype = m_kind == Kind::Real ? 'f' : 'i';
    msr->datasamples = m_kind == Kind::Real ? static_cast<void*>(m_floats.data())
                                            : static_cast<void*>(m_ints.data());
    bool ok = addMiniSeedBlockette1001(msr);
    if (ok && m_history && m_kind == Kind::Integer)
        ok = setMiniSeedHistory(msr, m_lastValue);
    m_packIndex = m_anchorIndex;
    int64_t packed = 0;
    const bool encoded =
        ok && msr_pack(msr, &MiniSeedStream::recordMade, this, &packed, last ? 1 : 0, 0) >= 0;
    msr->datasamples = nullptr; // ours
    msr_free(&msr);
    if (!ok)
        fail(QStringLiteral("%1: out of memory for a record").arg(m_codes.text()));
    if (m_failed)
        return Packing::Failed;
    // The records stored before a failure hold the samples up to m_packIndex.
    dropPacked(m_packIndex - m_anchorIndex);
    return encoded ? Packing::Ok : Packing::NotEncodable;
}

void MiniSeedStream::dropPacked(int64_t packed) {
    if (packed <= 0)
        return;
    if (m_kind == Kind::Integer) {
        m_lastValue = m_ints[size_t(packed - 1)];
        m_history = true;
        m_ints.erase(m_ints.begin(), m_ints.begin() + packed);
    } else {
        m_floats.erase(m_floats.begin(), m_floats.begin() + packed);
    }
    m_anchorIndex += packed;
}

void MiniSeedStream::recordMade(char* record, int length, void* self) {
    static_cast<MiniSeedStream*>(self)->takeRecord(record, length);
}

// Gives the record the start time of its first sample (as the segment times it) and the
// sink's sequence number, then stores it.
void MiniSeedStream::takeRecord(char* record, int length) {
    if (m_failed)
        return;
    const int64_t start = miniSeedMicroseconds(m_anchor + double(m_packIndex) * m_interval);
    int64_t samples = 0;
    const bool seriesStart = m_seriesStart && m_packIndex == 0;
    if (!restampMiniSeedRecord(record, length, start, m_sink->sequenceFor(start), seriesStart,
                               &samples)) {
        fail(QStringLiteral("%1: a record just made cannot be read back").arg(m_codes.text()));
        return;
    }
    if (!m_sink->store(record, length, start)) {
        const QString why = m_sink->storeError();
        fail(QStringLiteral("%1: a record could not be stored%2")
                 .arg(m_codes.text(), why.isEmpty() ? QString() : QStringLiteral(": ") + why));
        return;
    }
    m_packIndex += samples;
    ++m_records;
    m_samples += samples;
}
