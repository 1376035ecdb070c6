#include "MiniSeedTestSupport.h"

#include <libmseed.h>

#include <QFile>

std::vector<ReadSegment> readBackSegments(const QString& path) {
    std::vector<ReadSegment> out;
    MSTraceList* list = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (ms_readtracelist(&list, name.constData(), -1, -1.0, -1.0, 0, 0, 1, 0) != MS_NOERROR) {
        mstl_free(&list, 0);
        return out;
    }
    for (MSTraceID* id = list->traces; id != nullptr; id = id->next) {
        for (MSTraceSeg* seg = id->first; seg != nullptr; seg = seg->next) {
            ReadSegment s;
            s.startUs = seg->starttime;
            s.rate = seg->samprate;
            for (int64_t i = 0; i < seg->numsamples; ++i) {
                if (seg->sampletype == 'i')
                    s.samples.push_back(static_cast<const int32_t*>(seg->datasamples)[i]);
                else if (seg->sampletype == 'f')
                    s.samples.push_back(static_cast<const float*>(seg->datasamples)[i]);
            }
            out.push_back(std::move(s));
        }
    }
    mstl_free(&list, 0);
    return out;
}

namespace {

int bigEndian16(const QByteArray& bytes, int at) {
    return (uchar(bytes[at]) << 8) | uchar(bytes[at + 1]);
}

// Days from 1970-01-01 to January 1 of year.
int64_t daysBeforeYear(int year) {
    int64_t days = 0;
    for (int y = 1970; y < year; ++y)
        days += (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 366 : 365;
    return days;
}

} // namespace

bool decodeRecordHeader(const QByteArray& record, RecordHeader* header) {
    if (record.size() < 48)
        return false;
    // BTime at byte 20: year, day of year, hour, minute, second, unused, 0.0001 s.
    const int64_t days = daysBeforeYear(bigEndian16(record, 20)) + bigEndian16(record, 22) - 1;
    const int64_t seconds =
        ((days * 24 + uchar(record[24])) * 60 + uchar(record[25])) * 60 + uchar(record[26]);
    header->headerUs = seconds * 1000000 + int64_t(bigEndian16(record, 28)) * 100;
    header->dataOffset = bigEndian16(record, 44);
    header->has1001 = false;
    // Blockette chain from byte 46: type and offset of the next, then the blockette's fields.
    for (int at = bigEndian16(record, 46), hops = 0; at != 0; at = bigEndian16(record, at + 2)) {
        if (at < 48 || at + 8 > record.size() || ++hops > 8)
            return false;
        if (bigEndian16(record, at) == 1000)
            header->encoding = uchar(record[at + 4]);
        if (bigEndian16(record, at) == 1001) {
            header->has1001 = true;
            header->timingQuality = uchar(record[at + 4]);
            header->usecOffset = int(static_cast<signed char>(record[at + 5]));
        }
    }
    return true;
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
