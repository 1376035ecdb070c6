/*
 * Wraps single libmseed steps: silencing its messages, preparing a record template, correcting a
 * packed header in place and copying header fields into a MiniSeedRecordInfo. Packing a header
 * takes the process-wide lock, while the unpacking before it does not.
 */
#include "output/MiniSeedLibrary.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

void dropMessage(char*) {}

bool integerEncoding(int encoding) {
    return encoding == DE_STEIM1 || encoding == DE_STEIM2 || encoding == DE_INT32 ||
           encoding == DE_INT16;
}

} // namespace

void initMiniSeedLibrary() {
    static std::once_flag once;
    // Both the log and the diagnostic handler are replaced; call_once makes concurrent first
    // callers wait until that is done.
    std::call_once(once, [] { ms_loginit(dropMessage, nullptr, dropMessage, nullptr); });
}

std::recursive_mutex& miniSeedLibraryLock() {
    static std::recursive_mutex lock;
    return lock;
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
    // comphistory tells the Steim packer that lastintsample is valid; without it the first
    // difference would not refer to the previous record.
    msr->ststate->lastintsample = lastValue;
    msr->ststate->comphistory = 1;
    return true;
}

bool restampMiniSeedRecord(char* record, int length, int64_t startUs, int sequence,
                           bool seriesStart, int64_t* samples) {
    MSRecord* msr = nullptr;
    // The data flag 0 unpacks the header alone, so the encoded samples in the caller's buffer stay
    // as they are.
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
    std::unique_lock<std::recursive_mutex> turn(miniSeedLibraryLock());
    // The header goes back into the caller's buffer through msr->record; the 1 has the new time
    // and sequence number copied into the header structures first.
    const bool ok = msr_pack_header(msr, 1, 0) > 0;
    turn.unlock();
    msr_free(&msr); // the record stays the caller's
    return ok;
}

MiniSeedRecordInfo describeMiniSeedRecord(MSRecord* msr, int64_t offset) {
    MiniSeedRecordInfo info;
    info.offset = offset;
    info.length = msr->reclen;
    info.codes.network = msr->network;
    info.codes.station = msr->station;
    info.codes.location = msr->location;
    info.codes.channel = msr->channel;
    info.startUs = msr->starttime;
    info.endUs = msr_endtime(msr);
    // The actual rate of blockette 100 when the record has one, otherwise the rate from the
    // header's factor and multiplier.
    info.rate = msr_samprate(msr);
    info.nominalRate = msr->samprate;
    info.quality = msr->dataquality;
    info.samples = msr->samplecnt;
    info.integer = integerEncoding(msr->encoding);
    info.seriesStart = msr->fsdh != nullptr && (msr->fsdh->io_flags & kMiniSeedSeriesStartFlag);
    return info;
}
