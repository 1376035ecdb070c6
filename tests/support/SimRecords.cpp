/*
 * Generates simulated samples in blocks, lets libmseed pack them into 512-byte records, and reads
 * each record back to learn how many samples it took. That count sets the first index of the next
 * record, so the series has no gaps or overlaps even though compression makes the counts vary.
 * Rounds repeat until enough records exist or one packs nothing.
 */
#include "tests/support/SimRecords.h"

#include <libmseed.h>

#include <cstring>

namespace testsupport {

namespace {

struct Collected {
    std::vector<std::string> records;
};

void collect(char* record, int length, void* context) {
    // The bytes are copied because libmseed reuses its record buffer after the callback returns.
    static_cast<Collected*>(context)->records.emplace_back(record, size_t(length));
}

void quietLog(char*) {}

} // namespace

std::vector<SimRecord> simRecords(const std::string& network, const nrtssim::SimStation& station,
                                  const nrtssim::SimChannel& channel, int64_t firstIndex,
                                  size_t count) {
    ms_loginit(quietLog, nullptr, quietLog, nullptr);
    std::vector<SimRecord> out;
    int64_t index = firstIndex;
    while (out.size() < count) {
        // Enough samples for the records still wanted (a record holds at most 700 or so).
        const size_t block = (count - out.size()) * 720 + 720;
        // For 3 missing records the block is 3 * 720 + 720 = 2880 samples; the spare 720 help the
        // last wanted record fill up.
        std::vector<int32_t> samples(block);
        for (size_t k = 0; k < block; ++k)
            samples[k] = nrtssim::simSampleValue(station, channel, index + int64_t(k));
        MSRecord* msr = msr_init(nullptr);
        // msr_init zeroes the structure and its code fields have room for 11 characters, so
        // copying at most 10 keeps them terminated.
        std::strncpy(msr->network, network.c_str(), 10);
        std::strncpy(msr->station, station.name.c_str(), 10);
        std::strncpy(msr->location, channel.loc.c_str(), 10);
        std::strncpy(msr->channel, channel.chn.c_str(), 10);
        msr->dataquality = 'D';
        msr->reclen = 512;
        msr->byteorder = 1;
        // Steim-2 differences hold 30 bits: the spikes of a 32-bit stream need plain integers.
        msr->encoding = channel.wordSize == 2 ? DE_STEIM2 : DE_INT32;
        msr->sampletype = 'i';
        msr->samprate = channel.rate();
        // Must match the index of the block's first sample, as libmseed derives the later records'
        // start times from it and the rate.
        msr->starttime = channel.timeUs(index);
        msr->datasamples = samples.data();
        msr->numsamples = int64_t(block);
        Collected c;
        int64_t packed = 0;
        // The first 0 is the flush flag: only full records come out. Samples left over at the end
        // of the block are generated again in the next round, from index.
        msr_pack(msr, collect, &c, &packed, 0, 0);
        // The vector owns the samples; msr_free would otherwise free them a second time.
        msr->datasamples = nullptr;
        msr_free(&msr);
        if (c.records.empty())
            return out; // libmseed packed nothing: the caller finds fewer records than asked
        for (const std::string& r : c.records) {
            // Plain 32-bit integers fit far fewer samples in a record, so a block can yield more
            // records than wanted.
            if (out.size() == count)
                break;
            MSRecord* back = nullptr;
            std::string copy = r;
            // Only the header is needed for the sample count, so the data stay packed.
            msr_unpack(copy.data(), 512, &back, 0, 0);
            const int64_t n = back != nullptr ? back->samplecnt : 0;
            msr_free(&back);
            out.push_back({r, index, n});
            index += n;
        }
    }
    return out;
}

} // namespace testsupport
