#include "output/MiniSeedStream.h"

#include "output/MiniSeedLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

constexpr int64_t kMicrosecondsPerDay = 86400LL * 1000000LL;
// Fixed header (48 bytes) and blockette 1000 (8); blockette 1001 (8) follows when a record has it.
constexpr int kHeaderBytes = 56;
constexpr int kBlockette1001Bytes = 8;
constexpr int kSteimFrameBytes = 64;
// Samples are packed at most this many records' worth at a time (see pack).
constexpr int64_t kBatchRecords = 2;

// Rounds towards the past also before 1970, where plain division would round towards zero: -1
// gives day -1, not day 0.
int64_t dayOf(int64_t us) {
    return us >= 0 ? us / kMicrosecondsPerDay : -((-us - 1) / kMicrosecondsPerDay) - 1;
}

// Where the samples of a record begin: after the header (with blockette 1001 or not); Steim
// frames begin at a multiple of their size.
int dataOffset(bool with1001, int8_t encoding) {
    const int header = kHeaderBytes + (with1001 ? kBlockette1001Bytes : 0);
    if (encoding != DE_STEIM1 && encoding != DE_STEIM2)
        return header;
    return (header + kSteimFrameBytes - 1) / kSteimFrameBytes * kSteimFrameBytes;
}

// Bytes a sample takes unencoded: a 64-bit real, or a 32-bit integer or real.
size_t sampleWidth(bool isDouble) {
    return isDouble ? sizeof(double) : sizeof(int32_t);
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

// The library's code fields are 11 bytes: at most 10 are copied, so a terminating zero remains.
void copyCode(char* field, const QByteArray& code) {
    std::memset(field, 0, 11);
    std::memcpy(field, code.constData(), size_t(std::min<qsizetype>(code.size(), 10)));
}

} // namespace

int64_t miniSeedMicroseconds(double t) {
    return std::llround(t * 1e6);
}

bool miniSeedStartNeeds1001(int64_t startUs) {
    return startUs % 100 != 0;
}

bool validMiniSeedRecordLength(int length) {
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 768 & 767 is
    // 512 and is refused.
    return length >= 256 && length <= 65536 && (length & (length - 1)) == 0;
}

MiniSeedStream::MiniSeedStream(const MiniSeedCodes& codes, const MiniSeedFormat& format,
                               MiniSeedSink* sink)
    : m_codes(codes), m_format(format), m_sink(sink), m_expectedNext(std::nan("")) {
    initMiniSeedLibrary();
}

MiniSeedStream::~MiniSeedStream() = default;

int64_t MiniSeedStream::heldSamples() const {
    const size_t size = m_kind == Kind::Real     ? m_floats.size()
                        : m_kind == Kind::Double ? m_doubles.size()
                                                 : m_ints.size();
    return int64_t(size - m_stored);
}

int64_t MiniSeedStream::startOf(int64_t index) const {
    return miniSeedMicroseconds(m_anchor + double(index) * m_interval);
}

bool MiniSeedStream::startNeeds1001() const {
    return miniSeedStartNeeds1001(startOf(m_anchorIndex));
}

int8_t MiniSeedStream::encoding() const {
    return m_kind == Kind::Real     ? int8_t(DE_FLOAT32)
           : m_kind == Kind::Double ? int8_t(DE_FLOAT64)
                                    : libraryEncoding(m_format.encoding);
}

// The most samples one record can hold (one without blockette 1001): 4 bytes each
// uncompressed (8 for doubles); Steim frames of 64 bytes with 15 data words each (two words of the
// first frame hold the first and last sample), 4 (Steim-1) or 7 (Steim-2) differences a word at
// most.
int64_t MiniSeedStream::recordCapacity() const {
    const int8_t kind = encoding();
    const int64_t data = m_format.recordLength - dataOffset(false, kind);
    if (kind != DE_STEIM1 && kind != DE_STEIM2)
        return data / int64_t(sampleWidth(m_kind == Kind::Double));
    const int64_t words = data / kSteimFrameBytes * 15 - 2;
    return words * (kind == DE_STEIM1 ? 4 : 7);
}

void MiniSeedStream::continueAfter(double lastTime, double interval, int32_t lastValue) {
    m_ints.clear();
    m_floats.clear();
    m_doubles.clear();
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
    // m_expectedNext counts only until the first segment exists; from then on the segment itself
    // tells.
    if (m_kind == Kind::None)
        return m_expectedNext;
    return m_anchor + double(m_anchorIndex + heldSamples()) * m_interval;
}

bool MiniSeedStream::continues(Kind kind, double t0, double interval) const {
    // Rates may differ by one part in a million. At an interval of 0.01 s a run may start up to 5
    // ms off the expected time and still continue; its samples are then timed by the segment, not
    // by its own t0.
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

bool MiniSeedStream::addDoubles(double t0, double interval, const double* samples, int64_t count) {
    return add(Kind::Double, t0, interval, samples, count);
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
    const size_t width = sampleWidth(kind == Kind::Double);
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
    } else if (kind == Kind::Double) {
        const auto* p = static_cast<const double*>(samples);
        m_doubles.insert(m_doubles.end(), p, p + count);
    } else {
        const auto* p = static_cast<const int32_t*>(samples);
        m_ints.insert(m_ints.end(), p, p + count);
    }
    return heldSamples() < recordCapacity() || pack(false);
}

bool MiniSeedStream::flush() {
    return !m_failed && pack(true);
}

bool MiniSeedStream::pack(bool last) {
    const bool ok = packHeld(last);
    // Stored samples leave the buffer once, not after each call of libmseed.
    const auto stored = std::ptrdiff_t(m_stored);
    if (m_kind == Kind::Real)
        m_floats.erase(m_floats.begin(), m_floats.begin() + stored);
    else if (m_kind == Kind::Double)
        m_doubles.erase(m_doubles.begin(), m_doubles.begin() + stored);
    else
        m_ints.erase(m_ints.begin(), m_ints.begin() + stored);
    m_stored = 0;
    return ok;
}

// Packs with the stream's encoding; a record that Steim cannot hold (a difference beyond its
// range, as a spike of a 32-bit stream may give) is written uncompressed, as many samples as
// one record takes, and the encoding goes on after it.
//
// libmseed gives the records of one call the header of the first; a record whose own start
// needs the other header (with blockette 1001 or without) is packed again from its first
// sample, and what libmseed packed after it is dropped. A call takes at most kBatchRecords
// records' worth of samples, which bounds that lost work; a call short of all samples takes
// more than one record holds, so each call stores a record at least.
bool MiniSeedStream::packHeld(bool last) {
    while (heldSamples() > 0) {
        const int64_t count = std::min(heldSamples(), kBatchRecords * recordCapacity());
        const bool all = count == heldSamples();
        const Packing tried = packWith(encoding(), count, last && all);
        if (tried == Packing::Ok && all)
            return true;
        if (tried == Packing::Ok || tried == Packing::Cut)
            continue;
        if (tried == Packing::Failed)
            return false;
        const int64_t plain = (m_format.recordLength - dataOffset(startNeeds1001(), DE_INT32)) / 4;
        if (heldSamples() < plain && !last)
            return true; // the record is made once it can be filled
        if (packWith(DE_INT32, std::min(heldSamples(), plain), true) != Packing::Ok)
            return fail(QStringLiteral("%1: the samples cannot be encoded").arg(m_codes.text()));
    }
    return true;
}

bool MiniSeedStream::fail(const QString& error) {
    // The first fatal error stays; the message of a mere refusal in add() is replaced.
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
    msr->starttime = startOf(m_anchorIndex);
    msr->numsamples = count;
    msr->encoding = encoding;
    msr->sampletype = m_kind == Kind::Real ? 'f' : m_kind == Kind::Double ? 'd' : 'i';
    msr->datasamples = m_kind == Kind::Real     ? static_cast<void*>(m_floats.data() + m_stored)
                       : m_kind == Kind::Double ? static_cast<void*>(m_doubles.data() + m_stored)
                                                : static_cast<void*>(m_ints.data() + m_stored);
    m_packWith1001 = startNeeds1001();
    bool ok = !m_packWith1001 || addMiniSeedBlockette1001(msr);
    if (ok && m_history && m_kind == Kind::Integer)
        ok = setMiniSeedHistory(msr, m_lastValue);
    m_packIndex = m_anchorIndex;
    m_packCut = false;
    int64_t packed = 0;
    std::unique_lock<std::recursive_mutex> turn(miniSeedLibraryLock());
    const bool encoded =
        ok && msr_pack(msr, &MiniSeedStream::recordMade, this, &packed, last ? 1 : 0, 0) >= 0;
    turn.unlock();
    msr->datasamples = nullptr; // ours
    msr_free(&msr);
    if (!ok)
        fail(QStringLiteral("%1: out of memory for a record").arg(m_codes.text()));
    if (m_failed)
        return Packing::Failed;
    // The records stored before a failure or a cut hold the samples up to m_packIndex.
    markStored(m_packIndex - m_anchorIndex);
    if (m_packCut)
        return Packing::Cut;
    return encoded ? Packing::Ok : Packing::NotEncodable;
}

void MiniSeedStream::markStored(int64_t packed) {
    if (packed <= 0)
        return;
    if (m_kind == Kind::Integer) {
        m_lastValue = m_ints[m_stored + size_t(packed - 1)];
        m_history = true;
    }
    m_stored += size_t(packed);
    m_anchorIndex += packed;
}

void MiniSeedStream::recordMade(char* record, int length, void* self) {
    static_cast<MiniSeedStream*>(self)->takeRecord(record, length);
}

// Gives the record the start time of its first sample (as the segment times it) and the
// sink's sequence number, then stores it; the records after one whose start needs another
// header are left to the next packing.
void MiniSeedStream::takeRecord(char* record, int length) {
    if (m_failed || m_packCut)
        return;
    const int64_t start = startOf(m_packIndex);
    if (miniSeedStartNeeds1001(start) != m_packWith1001) {
        m_packCut = true;
        return;
    }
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
