// A ring in a scratch folder for the SeedLink tests, and the records of the simulator's
// streams appended to it.
#ifndef PARVANE_TESTS_SEEDLINK_SLTESTRING_H
#define PARVANE_TESTS_SEEDLINK_SLTESTRING_H

#include "seedlink/seedlink.h"
#include "tests/support/SimRecords.h"

#include <string>
#include <vector>

// A folder removed with what it holds when the object ends.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A stream of the catalogue, with the records made of it so far.
struct TestStream {
    const char* station;
    const char* channel;
    const char* location;
    int64_t nextIndex = 0; // of the sample the next record begins with
};

// Appends count records of the stream (going on from the last) to the ring; returns them.
std::vector<testsupport::SimRecord> appendRecords(SlRing* ring, TestStream* stream, size_t count);

// Checks a record received against the simulator: its stream and every sample; returns the
// index of its first sample (-1 after a failure).
int64_t checkSimRecord(const std::string& record);

#endif
