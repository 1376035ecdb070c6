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

// Reads a file of records back through libmseed (ms_readtracelist), segments in time order.
std::vector<ReadSegment> readBackSegments(const QString& path);
// Writes bytes to path; false on failure.
bool writeBytes(const QString& path, const QByteArray& bytes);

#endif
