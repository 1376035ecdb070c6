#include "vantler/SegmentReader.h"

#include "vantler/SampleFormat.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <vector>

namespace {

// Bytes read from a data file at a time.
constexpr int64_t kChunkBytes = 1 << 20;

// The data file as the table names it, for messages.
QString shownPath(const WfdiscRow& row) {
    const QString file = QString::fromLocal8Bit(row.dfile);
    if (row.dir.isEmpty() || row.dir == "-")
        return file;
    return QString::fromLocal8Bit(row.dir) + QLatin1Char('/') + file;
}

QString dataFilePath(const WfdiscRow& row, const QString& tableFolder) {
    return QDir(tableFolder).filePath(shownPath(row));
}

QString rowMessage(const WfdiscRow& row, const QString& text) {
    return wfdiscRowName(row) + QStringLiteral(": ") + text;
}

// Reads count samples at the file's present position and appends them to samples; false on
// a read error. The samples are decoded a chunk at a time, so the big vector is written once.
bool readSamples(QFile& file, int64_t count, const SampleFormat& format, SampleVector* samples) {
    samples->reserve(size_t(count));
    const int64_t perChunk = std::min(count, kChunkBytes / format.size);
    std::vector<unsigned char> bytes(static_cast<size_t>(perChunk * format.size));
    std::vector<float> decoded(static_cast<size_t>(perChunk));
    for (int64_t done = 0; done < count;) {
        const int64_t n = std::min(count - done, perChunk);
        if (file.read(reinterpret_cast<char*>(bytes.data()), n * format.size) != n * format.size)
            return false;
        decodeSamples(bytes.data(), n, format, decoded.data());
        samples->insert(samples->end(), decoded.begin(), decoded.begin() + n);
        done += n;
    }
    return true;
}

} // namespace

bool readSegment(const WfdiscRow& row, const QString& tableFolder, Segment* segment,
                 QString* message) {
    SampleFormat format;
    if (!SampleFormat::fromDatatype(row.datatype, &format)) {
        *message = rowMessage(row, QStringLiteral("unknown datatype \"%1\"; its samples are not "
                                                  "shown")
                                       .arg(QString::fromLatin1(row.datatype)));
        return false;
    }
    if (row.dfile.isEmpty() || row.dfile == "-") {
        *message = rowMessage(row, QStringLiteral("names no data file"));
        return false;
    }
    QFile file(dataFilePath(row, tableFolder));
    if (!file.open(QIODevice::ReadOnly)) {
        *message = rowMessage(
            row,
            QStringLiteral("cannot open data file %1: %2").arg(shownPath(row), file.errorString()));
        return false;
    }
    const int64_t fileSize = file.size();
    if (row.nsamp > 0 && row.foff >= fileSize) {
        *message = rowMessage(row, QStringLiteral("foff %1 is past the end of data file %2 "
                                                  "(%3 bytes)")
                                       .arg(row.foff)
                                       .arg(shownPath(row))
                                       .arg(fileSize));
        return false;
    }
    const int64_t held = (fileSize - row.foff) / format.size;
    const int64_t count = std::min(row.nsamp, held);
    if (count < row.nsamp) {
        const int64_t needed = row.nsamp * format.size;
        *message = rowMessage(row, QStringLiteral("data file %1 is %2 bytes short (%3 samples "
                                                  "from offset %4 need %5 bytes, it has %6); "
                                                  "showing the %7 samples there")
                                       .arg(shownPath(row))
                                       .arg(needed - (fileSize - row.foff))
                                       .arg(row.nsamp)
                                       .arg(row.foff)
                                       .arg(needed)
                                       .arg(fileSize - row.foff)
                                       .arg(count));
    }
    SampleVector samples;
    if (count > 0 && (!file.seek(row.foff) || !readSamples(file, count, format, &samples))) {
        *message = rowMessage(
            row,
            QStringLiteral("cannot read data file %1: %2").arg(shownPath(row), file.errorString()));
        return false;
    }
    segment->time = row.time;
    segment->samprate = row.samprate;
    segment->samples = MinMaxPyramid(std::move(samples));
    return count > 0;
}
