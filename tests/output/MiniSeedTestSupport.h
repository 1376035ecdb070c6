#ifndef PARVANE_TESTS_OUTPUT_MINISEEDTESTSUPPORT_H
#define PARVANE_TESTS_OUTPUT_MINISEEDTESTSUPPORT_H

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
// Writes bytes to path; false on failure.
bool writeBytes(const QString& path, const QByteArray& bytes);

#endif
