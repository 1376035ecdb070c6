/*
 * Makes records of the simulator's streams for the tests' rings and judges what comes back.
 * appendRecords takes up at the stream's nextIndex and moves it past what it appended, so repeated
 * calls continue one stream without a hole. checkSimRecord goes the other way: it turns a record's
 * start time into a sample index and computes the expected values anew, so it needs no copy of
 * what was appended.
 */
#include "tests/seedlink/SlTestRing.h"

#include "tests/support/SeedLinkTestClient.h"
#include "tools/nrtssim/SimCatalogue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

ScratchFolder::ScratchFolder() {
    // mkdtemp writes the name it chose over the X's, so the pattern must be a writable array.
    char pattern[] = "/tmp/parvane-seedlink-XXXXXX";
    const char* made = mkdtemp(pattern);
    path_ = made != nullptr ? made : "";
}

ScratchFolder::~ScratchFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ignored);
}

std::vector<testsupport::SimRecord> appendRecords(SlRing* ring, TestStream* stream, size_t count) {
    const nrtssim::SimStation* station = nrtssim::simFindStation(stream->station);
    const nrtssim::SimChannel* channel =
        nrtssim::simFindChannel(stream->station, stream->channel, stream->location);
    EXPECT_NE(channel, nullptr);
    if (channel == nullptr)
        return {};
    std::vector<testsupport::SimRecord> records =
        testsupport::simRecords("XX", *station, *channel, stream->nextIndex, count);
    for (const testsupport::SimRecord& r : records) {
        EXPECT_TRUE(slRingAppend(ring, r.bytes.data(), r.bytes.size(), nullptr));
        // Records 0 to 99 leave 100 here, where the next call begins.
        stream->nextIndex = r.firstIndex + r.samples;
    }
    return records;
}

int64_t checkSimRecord(const std::string& record) {
    testsupport::SlDecoded d;
    if (!testsupport::slDecode(record, &d)) {
        ADD_FAILURE() << "a record libmseed cannot read";
        return -1;
    }
    const nrtssim::SimChannel* channel = nrtssim::simFindChannel(d.station, d.channel, d.location);
    if (channel == nullptr || d.network != "XX") {
        ADD_FAILURE() << "a record of " << d.network << "." << d.station << "." << d.channel;
        return -1;
    }
    const int64_t offset = d.startUs - channel->beginUs;
    EXPECT_EQ(offset % channel->intervalUs, 0);
    EXPECT_EQ(d.intervalUs, channel->intervalUs);
    const int64_t first = offset / channel->intervalUs;
    for (size_t k = 0; k < d.samples.size(); ++k) {
        const int32_t expected =
            nrtssim::simSampleValue(d.station, d.channel, d.location, first + int64_t(k));
        if (d.samples[k] != expected) {
            ADD_FAILURE() << d.station << "." << d.channel << " sample " << first + int64_t(k)
                          << ": " << d.samples[k] << " instead of " << expected;
            // One differing sample ends the check, so a wrong record gives one failure and not
            // hundreds.
            return -1;
        }
    }
    return first;
}
