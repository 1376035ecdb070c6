#include "output/MiniSeedRecordCheck.h"

#include "output/MiniSeedLibrary.h"

#include <QByteArray>

#include <cstring>

namespace {

// Unpacks a copy of the record (libmseed takes a writable buffer), with or without its samples.
int unpack(const QByteArray& bytes, bool samples, MiniSeedRecordHandle* msr) {
    QByteArray copy = bytes;
    MSRecord* unpacked = nullptr;
    const int status = msr_unpack(copy.data(), int(copy.size()), &unpacked, samples ? 1 : 0, 0);
    msr->reset(unpacked);
    if (unpacked != nullptr)
        unpacked->record = nullptr; // it pointed into the copy
    return status;
}

// The 32-bit word at offset of the record, in its byte order (1: big-endian).
int32_t wordAt(const QByteArray& bytes, int offset, int byteOrder) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + offset);
    const uint32_t word = byteOrder == 1 ? (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) |
                                               (uint32_t(p[2]) << 8) | uint32_t(p[3])
                                         : (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) |
                                               (uint32_t(p[1]) << 8) | uint32_t(p[0]);
    return int32_t(word);
}

// FNV-1a over the sample type and the bytes of the samples.
uint64_t digest(const MSRecord& msr) {
    uint64_t h = 14695981039346656037ULL;
    const auto add = [&h](unsigned char c) {
        h ^= c;
        h *= 1099511628211ULL;
    };
    add(static_cast<unsigned char>(msr.sampletype));
    const auto* p = static_cast<const unsigned char*>(msr.datasamples);
    const int64_t bytes = msr.numsamples * ms_samplesize(msr.sampletype);
    for (int64_t i = 0; i < bytes; ++i)
        add(p[i]);
    return h;
}

// For a Steim record: compares the last sample decoded with the frames' own.
void checkSteimEnd(const QByteArray& bytes, const MSRecord& msr, MiniSeedRecordCheck* check) {
    if ((msr.encoding != DE_STEIM1 && msr.encoding != DE_STEIM2) || msr.numsamples <= 0 ||
        msr.sampletype != 'i')
        return;
    // The first frame: a word of nibbles, the forward and then the reverse integration constant.
    const int reverse = int(msr.fsdh->data_offset) + 8;
    if (reverse + 4 > bytes.size())
        return; // libmseed decoded no frame there
    const int32_t last = static_cast<const int32_t*>(msr.datasamples)[msr.numsamples - 1];
    const int32_t inFrames = wordAt(bytes, reverse, msr.byteorder);
    if (last == inFrames)
        return;
    check->verdict = MiniSeedRecordCheck::Verdict::LastSampleDiffers;
    check->lastDecoded = last;
    check->lastInFrames = inFrames;
}

} // namespace

MiniSeedRecordCheck checkMiniSeedRecord(const char* bytes, int length, int64_t offset) {
    initMiniSeedLibrary();
    MiniSeedRecordCheck check;
    const QByteArray record(bytes, length);
    MiniSeedRecordHandle msr;
    const int status = unpack(record, true, &msr);
    if (status == MS_NOERROR) {
        check.info = describeMiniSeedRecord(msr.get(), offset);
        checkSteimEnd(record, *msr, &check);
        if (check.verdict == MiniSeedRecordCheck::Verdict::Ok)
            check.samplesDigest = digest(*msr);
        return check;
    }
    check.libraryError = QString::fromLatin1(ms_errorstr(status));
    MiniSeedRecordHandle header;
    if (unpack(record, false, &header) != MS_NOERROR) {
        check.verdict = MiniSeedRecordCheck::Verdict::NoHeader;
        return check;
    }
    check.verdict = MiniSeedRecordCheck::Verdict::NotDecodable;
    check.info = describeMiniSeedRecord(header.get(), offset);
    return check;
}
