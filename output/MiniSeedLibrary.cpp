#include "output/MiniSeedLibrary.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

void dropMessage(char*) {}

} // namespace

void initMiniSeedLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { ms_loginit(dropMessage, nullptr, dropMessage, nullptr); });
}

bool addMiniSeedBlockette1001(MSRecord* msr) {
    blkt_1001_s blockette;
    std::memset(&blockette, 0, sizeof blockette);
    return msr_addblockette(msr, reinterpret_cast<char*>(&blockette), int(sizeof blockette), 1001,
                            0) != nullptr;
}

bool setMiniSeedHistory(MSRecord* msr, int32_t lastValue) {
    if (msr->ststate == nullptr) {
        // libmseed frees the state with the record (msr_free), with free().
        msr->ststate = static_cast<StreamState*>(std::calloc(1, sizeof(StreamState)));
        if (msr->ststate == nullptr)
            return false;
    }
    msr->ststate->lastintsample = lastValue;
    msr->ststate->comphistory = 1;
    return true;
}

bool restampMiniSeedRecord(char* record, int length, int64_t startUs, int sequence,
                           bool seriesStart, int64_t* samples) {
    MSRecord* msr = nullptr;
    if (msr_unpack(record, length, &msr, 0, 0) != MS_NOERROR) {
        msr_free(&msr);
        return false;
    }
    msr->starttime = startUs;
    msr->sequence_number = sequence;
    // libmseed reuses its record buffer: the flag of an earlier record may still be set.
    if (seriesStart)
        msr->fsdh->io_flags |= kMiniSeedSeriesStartFlag;
    else
        msr->fsdh->io_flags &= uint8_t(~kMiniSeedSeriesStartFlag);
    *samples = msr->samplecnt;
    const bool ok = msr_pack_header(msr, 1, 0) > 0;
    msr_free(&msr); // the record stays the caller's
    return ok;
}
