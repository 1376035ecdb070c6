#ifndef PARVANE_TESTS_OUTPUT_MINISEEDTESTSUPPORT_H
#define PARVANE_TESTS_OUTPUT_MINISEEDTESTSUPPORT_H

#include "output/MiniSeedCodes.h"
#include "output/MiniSeedStream.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// A sink that keeps the records in memory, numbered from firstSequence; fails the store of
// record failAt (counted from 0) when set.
class MemorySink : public MiniSeedSink {
public:
    int sequenceFor(int64_t) override { return m_next++; }
    bool store(const char* record, int length, int64_t startUs) override {
        if (failAt >= 0 && starts.size() == size_t(failAt))
            return false;
        bytes.append(record, length);
        starts.push_back(startUs);
        return true;
    }
    QByteArray bytes;
    std::vector<int64_t> starts;
    int failAt = -1;
    int m_next = 1;
};

// One continuous segment read back through libmseed's trace list.
struct ReadSegment {
    int64_t startUs = 0;
    double rate = 0;
    std::vector<double> samples; // integers or floats, as doubles
};

// What a record's header says of its first sample and its layout, read from the bytes by hand
// (big-endian): the fixed header's start time, to 0.0001 s, blockette 1001 when the chain has
// it, and the encoding and data offset.
struct RecordHeader {
    int64_t headerUs = 0;   // the fixed header's start time, microseconds since 1970
    bool has1001 = false;   // blockette 1001 is in the chain
    int usecOffset = 0;     // its microseconds, to be added to headerUs
    int timingQuality = -1; // its timing quality byte
    int encoding = -1;      // of blockette 1000
    int dataOffset = 0;     // where the samples begin
};
// Decodes the header of a record (at least its 48 bytes and its blockette chain); false
// when the chain leaves the record or loops.
bool decodeRecordHeader(const QByteArray& record, RecordHeader* header);

// Reads a file of records back through libmseed (ms_readtracelist), segments in time order.
std::vector<ReadSegment> readBackSegments(const QString& path);
// One record of a file, decoded on its own through libmseed (msr_unpack), samples and all.
struct ReadRecord {
    int64_t offset = 0; // of its first byte in the file
    int length = 0;
    MiniSeedCodes codes; // the location empty for none
    int64_t startUs = 0; // its first sample, microseconds since 1970
    double rate = 0;
    bool seriesStart = false;    // flagged "start of time series"
    int64_t headerSamples = 0;   // the sample count its header gives
    std::vector<double> samples; // integers or floats, as doubles
};

// A file of records read back one record after the other, in the order of the file.
struct ReadRecords {
    std::vector<ReadRecord> records; // the whole records that decode
    // Bytes after them that begin a record but end before it does (a record cut short).
    int64_t tailBytes = 0;
    // Empty when every whole record decodes and nothing but such a tail follows them; otherwise
    // what is wrong, at which offset (reading stops there).
    QString problem;
};
ReadRecords readBackRecords(const QString& path);

// A day file of a stream in an SDS archive, read back record by record.
struct SdsDayFileRead {
    QString path;
    int64_t day = 0; // days since 1970, as the file's name gives it
    ReadRecords read;
};
// Every day file of the stream under root (of any year), in the order of their days; files
// whose names begin with a dot (temporary files) are not day files.
std::vector<SdsDayFileRead> readBackSdsStream(const QString& root, const MiniSeedCodes& codes);

// Writes bytes to path; false on failure.
bool writeBytes(const QString& path, const QByteArray& bytes);

#endif
