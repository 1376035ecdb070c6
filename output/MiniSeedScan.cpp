#include "output/MiniSeedScan.h"

#include "output/MiniSeedLibrary.h"
#include "output/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {

// The longest record the writer makes (2^16 bytes): the end of a file read for its last record.
constexpr int64_t kLargestRecord = 65536;

// The last sample of the integer record of length bytes at record. False when it has none.
bool lastIntegerSample(char* record, int length, int32_t* value) {
    MSRecord* msr = nullptr;
    const bool ok = msr_unpack(record, length, &msr, 1, 0) == MS_NOERROR &&
                    msr->sampletype == 'i' && msr->numsamples > 0;
    if (ok)
        *value = static_cast<const int32_t*>(msr->datasamples)[msr->numsamples - 1];
    msr_free(&msr);
    return ok;
}

// With bytes the end of a file: when its last record (of any length a record may have) ends
// at endUs, its last sample.
bool lastRecordEndingAt(QByteArray* bytes, int64_t endUs, int32_t* value) {
    for (int length = MINRECLEN; length <= bytes->size(); length *= 2) {
        char* record = bytes->data() + bytes->size() - length;
        MSRecord* msr = nullptr;
        const bool found = ms_detect(record, length) == length &&
                           msr_parse(record, length, &msr, length, 0, 0) == MS_NOERROR &&
                           msr->reclen == length && msr_endtime(msr) == endUs;
        msr_free(&msr);
        if (found)
            return lastIntegerSample(record, length, value);
    }
    return false;
}

// True when the count bytes of the file from offset on begin a record that its header makes
// longer than they are: a record cut short, written with a longer record length than the
// records before it.
bool beginsALongerRecord(const QString& path, int64_t offset, int64_t count) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return false;
    const QByteArray head = file.read(std::min<int64_t>(count, MAXRECLEN));
    return ms_detect(head.constData(), int(head.size())) > count;
}

} // namespace

MiniSeedScan scanMiniSeedFile(const QString& path, int64_t fromOffset) {
    initMiniSeedLibrary();
    MiniSeedScan scan;
    const QFileInfo file(path);
    if (!file.exists())
        return scan;
    scan.fileBytes = file.size();
    if (!file.isReadable() || !file.isFile()) {
        scan.status = MiniSeedScan::Status::Unreadable;
        return scan;
    }
    scan.status = MiniSeedScan::Status::Ok;
    if (scan.fileBytes <= fromOffset)
        return scan; // libmseed's reader takes an empty file for an error
    const QByteArray name = QFile::encodeName(path);
    MSFileParam* param = nullptr;
    MSRecord* msr = nullptr;
    off_t position = off_t(-fromOffset); // a negative position is where the reader begins
    int64_t whole = fromOffset;
    int result;
    while ((result = ms_readmsr_r(&param, &msr, name.constData(), -1, &position, nullptr, 0, 0,
                                  0)) == MS_NOERROR) {
        if (int64_t(position) != whole)
            break; // the reader skipped bytes: they are no record
        if (whole + msr->reclen > scan.fileBytes) {
            // The reader takes a record that ends right after its first 128 bytes (from which
            // it learns the length) for a whole one: it is a record cut short.
            result = MS_ENDOFFILE;
            break;
        }
        scan.records.push_back(describeMiniSeedRecord(msr, whole));
        whole += msr->reclen;
    }
    ms_readmsr_r(&param, &msr, nullptr, 0, nullptr, nullptr, 0, 0, 0); // releases the reader
    const int64_t rest = scan.fileBytes - whole;
    if (result == MS_ENDOFFILE && !scan.records.empty() &&
        (rest < scan.records.back().length || beginsALongerRecord(path, whole, rest)))
        scan.tailBytes = rest;
    else
        scan.status = MiniSeedScan::Status::NotMiniSeed;
    return scan;
}

bool beginsWithMiniSeedRecord(const QString& path) {
    initMiniSeedLibrary();
    // The fixed header and the blockettes that give the record's length.
    constexpr int kHeadBytes = 256;
    QFile file;
    QString error;
    if (!openRegularFile(path, &file, &error))
        return false;
    QByteArray head = file.read(kHeadBytes);
    // ms_detect returns -1 for bytes that are no record and 0 for a record whose length it cannot
    // tell; the latter still counts.
    return head.size() >= MINRECLEN && ms_detect(head.constData(), head.size()) >= 0;
}

bool readLastMiniSeedSample(const QString& path, const MiniSeedRecordInfo& record, int32_t* value) {
    initMiniSeedLibrary();
    QFile file(path);
    if (!record.integer || record.samples <= 0 || !file.open(QIODevice::ReadOnly) ||
        !file.seek(record.offset))
        return false;
    QByteArray bytes = file.read(record.length);
    return bytes.size() == record.length && lastIntegerSample(bytes.data(), record.length, value);
}

bool readMiniSeedSampleEndingAt(const QString& path, int64_t endUs, int32_t* value) {
    initMiniSeedLibrary();
    QFile file;
    QString error;
    if (!openRegularFile(path, &file, &error))
        return false;
    const int64_t size = file.size();
    const int64_t tail = std::min<int64_t>(size, kLargestRecord);
    if (!file.seek(size - tail))
        return false;
    QByteArray bytes = file.read(tail);
    if (bytes.size() == tail && lastRecordEndingAt(&bytes, endUs, value))
        return true;
    // Records out of time order: the one ending there lies further back.
    const MiniSeedScan scan = scanMiniSeedFile(path);
    for (const MiniSeedRecordInfo& r : scan.records) {
        if (r.endUs == endUs)
            return readLastMiniSeedSample(path, r, value);
    }
    return false;
}

bool describeMiniSeedRecord(const char* record, int length, int64_t offset,
                            MiniSeedRecordInfo* info) {
    initMiniSeedLibrary();
    QByteArray bytes(record, length);
    MSRecord* msr = nullptr;
    const bool ok = length >= MINRECLEN &&
                    msr_parse(bytes.data(), length, &msr, length, 0, 0) == MS_NOERROR &&
                    msr->reclen == length;
    if (ok)
        *info = describeMiniSeedRecord(msr, offset);
    msr_free(&msr);
    return ok;
}
