#include "output/MiniSeedScan.h"

#include "output/MiniSeedLibrary.h"
#include "output/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {

bool integerEncoding(int encoding) {
    return encoding == DE_STEIM1 || encoding == DE_STEIM2 || encoding == DE_INT32 ||
           encoding == DE_INT16;
}

MiniSeedRecordInfo describe(MSRecord* msr, int64_t offset) {
    MiniSeedRecordInfo info;
    info.offset = offset;
    info.length = msr->reclen;
    info.codes.network = msr->network;
    info.codes.station = msr->station;
    info.codes.location = msr->location;
    info.codes.channel = msr->channel;
    info.startUs = msr->starttime;
    info.endUs = msr_endtime(msr);
    info.rate = msr_samprate(msr);
    info.nominalRate = msr->samprate;
    info.quality = msr->dataquality;
    info.samples = msr->samplecnt;
    info.integer = integerEncoding(msr->encoding);
    info.seriesStart = msr->fsdh != nullptr && (msr->fsdh->io_flags & kMiniSeedSeriesStartFlag);
    return info;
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
        scan.records.push_back(describe(msr, whole));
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
    return head.size() >= MINRECLEN && ms_detect(head.constData(), head.size()) >= 0;
}

bool readLastMiniSeedSample(const QString& path, const MiniSeedRecordInfo& record, int32_t* value) {
    initMiniSeedLibrary();
    QFile file(path);
    if (!record.integer || record.samples <= 0 || !file.open(QIODevice::ReadOnly) ||
        !file.seek(record.offset))
        return false;
    QByteArray bytes = file.read(record.length);
    if (bytes.size() != record.length)
        return false;
    MSRecord* msr = nullptr;
    bool ok = msr_unpack(bytes.data(), record.length, &msr, 1, 0) == MS_NOERROR &&
              msr->sampletype == 'i' && msr->numsamples > 0;
    if (ok)
        *value = static_cast<const int32_t*>(msr->datasamples)[msr->numsamples - 1];
    msr_free(&msr);
    return ok;
}
