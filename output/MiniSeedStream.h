#ifndef PARVANE_OUTPUT_MINISEEDSTREAM_H
#define PARVANE_OUTPUT_MINISEEDSTREAM_H

#include "output/MiniSeedCodes.h"

#include <QString>

#include <cstdint>
#include <vector>

// How integer samples are encoded in a record; real samples are 32-bit or 64-bit IEEE floats
// as they come.
enum class MiniSeedEncoding { Steim2, Steim1, Int32 };

struct MiniSeedFormat {
    int recordLength = 4096; // bytes per record: a power of two from 256 to 65536
    MiniSeedEncoding encoding = MiniSeedEncoding::Steim2;
};

// True for the record lengths MiniSeedFormat allows.
bool validMiniSeedRecordLength(int length);

// Where a stream's finished records go: a file, a day file of an archive, a test's buffer.
class MiniSeedSink {
public:
    virtual ~MiniSeedSink() = default;
    // The sequence number (1 to 999999) of the record that starts at startUs (microseconds
    // since 1970), asked just before it is stored.
    virtual int sequenceFor(int64_t startUs) = 0;
    // Stores one finished record of length bytes whose first sample lies at startUs. False
    // when it could not be stored (the sink keeps its own reason); the stream then stops.
    virtual bool store(const char* record, int length, int64_t startUs) = 0;
    // Why the last store failed, when the sink can say.
    virtual QString storeError() const { return QString(); }
};

// The miniSEED 2 writer of one stream, through libmseed: samples go in as they arrive (runs of
// samples at t0 + i * interval), records come out in order, each written once.
//
// Records have quality D, big-endian headers with blockette 1000, and the start time of their
// first sample to the microsecond (the time of a sample is rounded to the nearest microsecond):
// the fixed header holds it to 0.0001 s, and only a record whose start has microseconds beyond
// that has blockette 1001 for them (timing quality 0: nothing is known here of the clock).
// Integer samples are compressed as chosen, except in a record whose differences the encoding
// cannot hold (a spike of a 32-bit stream): that record is written as plain 32-bit integers, as
// many as it takes.
//
// A record never spans a gap (a run not starting within half an interval of the sample expected
// next), a change of rate or sample type, or midnight UTC: the record being filled is then
// finished short and the next begins with the run. A segment that begins later than the sample
// expected next (after an earlier segment of the stream, or the time given to expectNext or
// continueAfter) follows a gap in the source: its first record has the "start of time series"
// flag (bit 3 of the I/O flags), so that a reader knows the source had nothing before it; a
// writer that cannot know so (setGapsInSource) leaves the flag off.
//
// Only full records are made while samples come; flush() finishes the last one short. A
// record's content (its blockette 1001 too) depends only on the samples from its own first
// sample on and on the sample before it in the same segment (the compression history), never on
// how the samples were cut into runs: a stream that continues a stored segment (continueAfter)
// writes the very bytes one uninterrupted stream would have.
//
// Memory: at most one record's worth of samples is held. The sink outlives the stream.
class MiniSeedStream {
public:
    // codes must pass miniSeedCodeProblem; format.recordLength validMiniSeedRecordLength.
    MiniSeedStream(const MiniSeedCodes& codes, const MiniSeedFormat& format, MiniSeedSink* sink);
    ~MiniSeedStream();
    MiniSeedStream(const MiniSeedStream&) = delete;
    MiniSeedStream& operator=(const MiniSeedStream&) = delete;

    // Adds count samples, the first at t0 (seconds since 1970), interval seconds apart (> 0).
    // False when a record could not be made or stored (error() says why); nothing more is
    // written then.
    bool addIntegers(double t0, double interval, const int32_t* samples, int64_t count);
    bool addFloats(double t0, double interval, const float* samples, int64_t count);
    bool addDoubles(double t0, double interval, const double* samples, int64_t count);
    // Finishes the record being filled (shorter than the others). False as for add.
    bool flush();

    // Makes the next integer samples continue a segment already stored: the last sample stored
    // was lastValue, at lastTime, with interval. A run starting one interval later continues it.
    void continueAfter(double lastTime, double interval, int32_t lastValue);
    // Without a segment to continue: the next sample is expected at t (data precede it). A
    // first run starting later marks its first record as the start of a time series.
    void expectNext(double t) { m_expectedNext = t; }
    // Whether the samples missing before a run that begins later than the sample expected next
    // are missing in the source (true, the default: its first record starts a time series) or
    // may only have been lost on the way here (false: it does not). Holds until set again.
    void setGapsInSource(bool inSource) { m_gapsInSource = inSource; }

    // Records stored and samples in them.
    int64_t recordsWritten() const { return m_records; }
    int64_t samplesWritten() const { return m_samples; }
    // Why the last add or flush failed.
    const QString& error() const { return m_error; }

private:
    enum class Kind { None, Integer, Real, Double };

    bool add(Kind kind, double t0, double interval, const void* samples, int64_t count);
    bool addWithinDay(Kind kind, double t0, double interval, const void* samples, int64_t count);
    bool continues(Kind kind, double t0, double interval) const;
    // Time of the sample expected next: after the segment, or as expectNext said (NaN).
    double expectedNext() const;
    // Cut: a record needed another header than the first of the call; the rest is packed again.
    enum class Packing { Ok, NotEncodable, Cut, Failed };
    // Packs the samples held: full records only, or with last all of them.
    bool pack(bool last);
    // The packing of pack; the samples stored stay in the buffer, counted by m_stored.
    bool packHeld(bool last);
    // Packs the first count samples held with encoding; the records made are stored and their
    // samples counted out (m_stored), also when a later one could not be encoded or was cut.
    Packing packWith(int8_t encoding, int64_t count, bool last);
    void markStored(int64_t packed);
    // Ends the stream with error (the first one is kept); false.
    bool fail(const QString& error);
    int64_t heldSamples() const;
    int64_t recordCapacity() const;
    // Start time (microseconds) of the sample of segment index index.
    int64_t startOf(int64_t index) const;
    // True when the record beginning with the first sample held needs blockette 1001.
    bool startNeeds1001() const;
    // libmseed's encoding of the samples held.
    int8_t encoding() const;
    static void recordMade(char* record, int length, void* self);
    void takeRecord(char* record, int length);

    MiniSeedCodes m_codes;
    MiniSeedFormat m_format;
    MiniSeedSink* m_sink;
    Kind m_kind = Kind::None;
    double m_anchor = 0;        // time of sample 0 of the segment
    double m_interval = 0;      // of the segment
    int64_t m_anchorIndex = 0;  // segment index of the first sample held
    int64_t m_day = 0;          // UTC day of the segment
    bool m_history = false;     // m_lastValue precedes the samples held in the segment
    bool m_seriesStart = false; // the segment follows a gap in the source
    bool m_gapsInSource = true; // see setGapsInSource
    double m_expectedNext;      // see expectNext; NaN when unknown
    int32_t m_lastValue = 0;
    std::vector<int32_t> m_ints;
    std::vector<float> m_floats;
    std::vector<double> m_doubles;
    size_t m_stored = 0;         // samples at the front of the sample buffer stored while packing
    int64_t m_packIndex = 0;     // segment index of the next record's first sample while packing
    bool m_packWith1001 = false; // the records being packed have blockette 1001
    bool m_packCut = false;      // a record being packed needed the other header
    bool m_failed = false;
    QString m_error;
    int64_t m_records = 0;
    int64_t m_samples = 0;
};

// Microseconds since 1970 of a time in seconds, to the nearest.
int64_t miniSeedMicroseconds(double t);

// True when a record starting at startUs (microseconds since 1970) needs blockette 1001: the
// fixed header holds the start time to 0.0001 s only.
bool miniSeedStartNeeds1001(int64_t startUs);

#endif
