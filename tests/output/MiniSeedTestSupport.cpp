/*
 * Reads miniSEED files back so that tests can check what was written, at several depths: whole
 * traces as libmseed joins them, single records with their offsets and samples, and header fields
 * decoded by hand from the raw bytes. For an SDS archive, the day files of one stream are found by
 * folder and name, and each goes through the same record reader. That reader walks a file from
 * record to record by detected length. Failures are handed back in the results, as an empty list,
 * a false, a problem text or a count of tail bytes.
 */
#include "MiniSeedTestSupport.h"

#include "output/MiniSeedLibrary.h"

#include <libmseed.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <climits>

std::vector<ReadSegment> readBackSegments(const QString& path) {
    std::vector<ReadSegment> out;
    MSTraceList* list = nullptr;
    const QByteArray name = QFile::encodeName(path);
    // The arguments ask for detected record length, default time and rate tolerances, and unpacked
    // samples. A failed read may leave a partly built list, so it is freed on this path too, and
    // the caller gets no segments at all.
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
                // Samples are read by their type, 32-bit integer or float. A segment of another
                // type is still listed, but with no samples.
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

// The casts to uchar keep bytes from 0x80 up from being sign-extended. Bytes 07 E8 give 2024. The
// caller must make sure that at + 1 lies within the array.
int bigEndian16(const QByteArray& bytes, int at) {
    return (uchar(bytes[at]) << 8) | uchar(bytes[at + 1]);
}

// Days from 1970-01-01 to January 1 of year.
int64_t daysBeforeYear(int year) {
    int64_t days = 0;
    // Gregorian leap years: 2000 counts 366 days, 2100 only 365. For 1973 the sum is 365 + 365 +
    // 366 = 1096; for 1970 or earlier it is 0.
    for (int y = 1970; y < year; ++y)
        days += (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 366 : 365;
    return days;
}

} // namespace

// Fills the header from the raw bytes without libmseed. On false it may be partly filled, and the
// encoding and timing quality are set only if their blockettes are present.
bool decodeRecordHeader(const QByteArray& record, RecordHeader* header) {
    if (record.size() < 48)
        return false;
    // BTime at byte 20: year, day of year, hour, minute, second, unused, 0.0001 s.
    const int64_t days = daysBeforeYear(bigEndian16(record, 20)) + bigEndian16(record, 22) - 1;
    // Days of the year count from 1, hence the - 1 above. Day 2 of 1970 at 00:01:01 gives 1 day
    // and 86461 seconds.
    const int64_t seconds =
        ((days * 24 + uchar(record[24])) * 60 + uchar(record[25])) * 60 + uchar(record[26]);
    // A fraction of 1234 ticks is 123400 microseconds. The offset from blockette 1001 is kept
    // apart and not added here.
    header->headerUs = seconds * 1000000 + int64_t(bigEndian16(record, 28)) * 100;
    header->dataOffset = bigEndian16(record, 44);
    header->has1001 = false;
    // Blockette chain from byte 46: type and offset of the next, then the blockette's fields.
    for (int at = bigEndian16(record, 46), hops = 0; at != 0; at = bigEndian16(record, at + 2)) {
        // A blockette may not start inside the 48-byte header, and its first eight bytes must lie
        // in the record, which covers the reads below. The hop limit ends a chain that loops back
        // on itself; a ninth blockette is refused.
        if (at < 48 || at + 8 > record.size() || ++hops > 8)
            return false;
        if (bigEndian16(record, at) == 1000)
            header->encoding = uchar(record[at + 4]);
        if (bigEndian16(record, at) == 1001) {
            header->has1001 = true;
            header->timingQuality = uchar(record[at + 4]);
            // The offset is signed: byte 0xCE is -50. Plain char may be unsigned on some
            // platforms, so the cast names the sign.
            header->usecOffset = int(static_cast<signed char>(record[at + 5]));
        }
    }
    return true;
}

namespace {

// True when bytes that end before the shortest record could be the beginning of one: six
// digits or blanks of the sequence number, then a quality code.
bool beginsLikeARecord(const char* bytes, int64_t count) {
    for (int64_t i = 0; i < std::min<int64_t>(count, 6); ++i) {
        if (!(bytes[i] == ' ' || (bytes[i] >= '0' && bytes[i] <= '9')))
            return false;
    }
    // With six bytes or fewer there is no quality code to look at, and the first test keeps
    // bytes[6] from being read.
    return count <= 6 || QByteArray("DRQM").contains(bytes[6]);
}

// Copies all that is needed out of msr, so the result stays valid after the caller frees it.
ReadRecord describeRecord(const MSRecord* msr, int64_t offset) {
    ReadRecord r;
    r.offset = offset;
    r.length = msr->reclen;
    r.codes = {msr->network, msr->station, msr->location, msr->channel};
    r.startUs = msr->starttime;
    r.rate = msr->samprate;
    r.seriesStart = msr->fsdh != nullptr && (msr->fsdh->io_flags & kMiniSeedSeriesStartFlag);
    r.headerSamples = msr->samplecnt;
    for (int64_t i = 0; i < msr->numsamples; ++i) {
        if (msr->sampletype == 'i')
            r.samples.push_back(static_cast<const int32_t*>(msr->datasamples)[i]);
        else if (msr->sampletype == 'f')
            r.samples.push_back(static_cast<const float*>(msr->datasamples)[i]);
    }
    return r;
}

} // namespace

// Reads records until the end, a cut-off tail or the first fault. Records read before that stay in
// the result, and at most one of problem and tailBytes is set.
ReadRecords readBackRecords(const QString& path) {
    ReadRecords out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        out.problem = QStringLiteral("cannot be read");
        return out;
    }
    QByteArray bytes = file.readAll();
    for (int64_t at = 0; at < bytes.size();) {
        char* record = bytes.data() + at;
        const int64_t rest = bytes.size() - at;
        // ms_detect: the record's length, 0 when the bytes end before it says, -1 for no record.
        const int length = ms_detect(record, int(std::min<int64_t>(rest, INT_MAX)));
        // A tail is a record longer than what is left, such as 512 bytes announced with 300
        // remaining, or a piece too short to tell that still looks like a beginning. It is
        // counted, not reported as a problem.
        if (length > rest || length == 0 ||
            (length < 0 && rest < MINRECLEN && beginsLikeARecord(record, rest))) {
            out.tailBytes = rest;
            break;
        }
        if (length < 0) {
            out.problem = QStringLiteral("the bytes at %1 are no record").arg(at);
            break;
        }
        MSRecord* msr = nullptr;
        // Starting from null, msr is allocated by the call. The result must be tested before msr
        // is read, since a failed unpack need not leave a usable one.
        const int unpacked = msr_unpack(record, length, &msr, 1, 0);
        if (unpacked != MS_NOERROR)
            out.problem = QStringLiteral("the record at %1 does not decode (%2)")
                              .arg(at)
                              .arg(QString::fromLatin1(ms_errorstr(unpacked)));
        else if (msr->numsamples != msr->samplecnt)
            out.problem = QStringLiteral("the record at %1 decodes to %2 of its %3 samples")
                              .arg(at)
                              .arg(msr->numsamples)
                              .arg(msr->samplecnt);
        else
            out.records.push_back(describeRecord(msr, at));
        // Freed before the problem check, so that a record that failed to decode is released as
        // well.
        msr_free(&msr);
        if (!out.problem.isEmpty())
            break;
        at += length;
    }
    return out;
}

// Looks in root/year/network/station/channel.D for the stream's files and returns them in order of
// day. Years without that folder add nothing.
std::vector<SdsDayFileRead> readBackSdsStream(const QString& root, const MiniSeedCodes& codes) {
    std::vector<SdsDayFileRead> out;
    const QString net = QString::fromLatin1(codes.network);
    const QString name =
        QStringLiteral("%1.%2.%3.%4.D.")
            .arg(net, QString::fromLatin1(codes.station),
                 QString::fromLatin1(codes.recordLocation()), QString::fromLatin1(codes.channel));
    static const QRegularExpression yearName(QStringLiteral("^\\d{4}$"));
    static const QRegularExpression dayOfYear(QStringLiteral("^(\\d{4})\\.(\\d{3})$"));
    for (const QString& year : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!yearName.match(year).hasMatch())
            continue;
        const QDir folder(QStringLiteral("%1/%2/%3/%4/%5.D")
                              .arg(root, year, net, QString::fromLatin1(codes.station),
                                   QString::fromLatin1(codes.channel)));
        for (const QString& file : folder.entryList({name + '*'}, QDir::Files | QDir::System)) {
            // The wildcard also lets longer names through; only a rest of exactly year and day,
            // such as 2024.060, is accepted.
            const QRegularExpressionMatch m = dayOfYear.match(file.mid(name.size()));
            if (!m.hasMatch())
                continue;
            // Day 060 of 2024 is January 1 plus 59 days, February 29, stored as day 19782 from
            // 1970-01-01.
            const QDate date =
                QDate(m.captured(1).toInt(), 1, 1).addDays(m.captured(2).toInt() - 1);
            const QString path = folder.filePath(file);
            out.push_back({path, QDate(1970, 1, 1).daysTo(date), readBackRecords(path)});
        }
    }
    std::sort(out.begin(), out.end(),
              [](const SdsDayFileRead& a, const SdsDayFileRead& b) { return a.day < b.day; });
    return out;
}

// Replaces what the file held before. A file that cannot be opened or a short write gives false.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
