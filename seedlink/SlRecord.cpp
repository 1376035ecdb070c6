/*
 * Takes the codes, times and sample count out of a miniSEED record through libmseed, without
 * decoding its samples.
 */
#include "seedlink/SlRecord.h"

#include <libmseed.h>

#include <cerrno>
#include <mutex>
#include <vector>

namespace {

void dropMessage(char*) {}

} // namespace

void slQuietMiniSeed() {
    static std::once_flag once;
    std::call_once(once, [] { ms_loginit(dropMessage, nullptr, dropMessage, nullptr); });
}

bool slReadRecordHeader(const char* record, size_t length, SlRecordHeader* header) {
    slQuietMiniSeed();
    // libmseed reads the record in place; a copy keeps the caller's bytes constant.
    std::vector<char> copy(record, record + length);
    MSRecord* msr = nullptr;
    const int status = msr_unpack(copy.data(), int(length), &msr, 0, 0);
    // An error-free unpack is not enough: the length the record states must also match the
    // buffer's.
    const bool ok = status == MS_NOERROR && msr != nullptr && msr->reclen == int(length);
    if (ok) {
        header->network = msr->network;
        header->station = msr->station;
        header->location = msr->location;
        header->channel = msr->channel;
        header->startUs = msr->starttime;
        header->endUs = msr_endtime(msr);
        header->samples = msr->samplecnt;
    }
    // Runs on failure too, after the strings are copied out and before errno is set, since freeing
    // could change errno.
    msr_free(&msr);
    if (!ok)
        errno = EINVAL;
    return ok;
}
