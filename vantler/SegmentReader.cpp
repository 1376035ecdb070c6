/*
 * Reads one table row's samples from its data file into a segment, in steps of which each can end
 * the row by returning false. The datatype and file name are checked, the file is opened and the
 * number of samples it really holds worked out, then a summary level within the budget is chosen
 * and the samples are decoded chunk by chunk into a pyramid. Trouble with the file or memory is
 * reported in a message beginning with the row's name; a raised stop is not.
 */
#include "vantler/SegmentReader.h"

#include "output/RegularFile.h"
#include "vantler/SampleFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <new>
#include <vector>

namespace {

// Bytes read from a data file at a time.
constexpr int64_t kChunkBytes = 1 << 20;

QString rowMessage(const WfdiscRow& row, const QString& text) {
    return wfdiscRowName(row) + QStringLiteral(": ") + text;
}

// Reads count samples at the file's present position into the pyramid; false on a read error
// or when *stop was raised.
bool readSamples(QFile& file, int64_t count, const SampleFormat& format,
                 const std::atomic<bool>& stop, MinMaxPyramid* pyramid) {
    // Rounded down to whole samples, so none is split between two chunks. At 4 bytes a sample a
    // chunk holds up to 262144 of them; a shorter segment gets buffers of just its own size.
    const int64_t perChunk = std::min(count, kChunkBytes / format.size);
    std::vector<unsigned char> bytes(static_cast<size_t>(perChunk * format.size));
    std::vector<float> decoded(static_cast<size_t>(perChunk));
    for (int64_t done = 0; done < count;) {
        const int64_t n = std::min(count - done, perChunk);
        // The flag is looked at once per chunk, so a stop takes effect after the chunk in hand. A
        // short read counts as an error, because count was already limited to what the file held
        // when it was opened.
        if (stop.load() ||
            file.read(reinterpret_cast<char*>(bytes.data()), n * format.size) != n * format.size)
            return false;
        decodeSamples(bytes.data(), n, format, decoded.data());
        pyramid->append(decoded.data(), n);
        done += n;
    }
    return true;
}

// Opens the row's data file and finds how many of its samples the file holds; false with a
// message when there are none to read.
bool openDataFile(const WfdiscRow& row, const QString& tableFolder, const SampleFormat& format,
                  QFile* file, int64_t* count, QStringList* messages) {
    QString reason;
    if (!openRegularFile(dataFilePath(row, tableFolder), file, &reason)) {
        *messages << rowMessage(
            row, QCoreApplication::translate("SegmentReader", "cannot open data file %1: %2")
                     .arg(shownDataPath(row), reason));
        return false;
    }
    const int64_t fileSize = file->size();
    if (row.nsamp > 0 && row.foff >= fileSize) {
        *messages << rowMessage(row, QCoreApplication::translate(
                                         "SegmentReader", "foff %1 is past the end of data file %2 "
                                                          "(%3 bytes)")
                                         .arg(row.foff)
                                         .arg(shownDataPath(row))
                                         .arg(fileSize));
        return false;
    }
    // The division drops an incomplete last sample: 1003 bytes from foff at 4 bytes each hold 250
    // samples.
    const int64_t held = (fileSize - row.foff) / format.size;
    *count = std::min(row.nsamp, held);
    if (*count < row.nsamp) {
        // For 300 samples of 4 bytes with 1003 bytes there, 1200 are needed and the message says
        // 197 are short. The row still goes on with the 250 samples it has.
        const int64_t needed = row.nsamp * format.size;
        *messages << rowMessage(
            row, QCoreApplication::translate("SegmentReader",
                                             "data file %1 is %2 bytes short (%3 samples "
                                             "from offset %4 need %5 bytes, it has %6); "
                                             "showing the %7 samples there")
                     .arg(shownDataPath(row))
                     .arg(needed - (fileSize - row.foff))
                     .arg(row.nsamp)
                     .arg(row.foff)
                     .arg(needed)
                     .arg(fileSize - row.foff)
                     .arg(*count));
    }
    return true;
}

// The pyramid of the row's count samples within the budget, or false with a message.
bool readWithinBudget(const WfdiscRow& row, QFile& file, int64_t count, const SampleFormat& format,
                      SampleBudget* budget, const std::atomic<bool>& stop, MinMaxPyramid* out,
                      QStringList* messages) {
    const int finest = levelWithinBudget(wfdiscRowName(row), count, *budget, messages);
    if (finest < 0)
        return false;
    // Covers the pyramid's own memory as well as the chunk buffers in readSamples, so running out
    // of either costs this row only.
    try {
        // Built in a local and moved out once finished, so a read that fails or is stopped leaves
        // *out as it was.
        MinMaxPyramid pyramid(count, finest);
        if (!file.seek(row.foff) || !readSamples(file, count, format, stop, &pyramid)) {
            // readSamples also returns false for a raised stop, which is no fault of the file and
            // gets no message.
            if (!stop.load())
                *messages << rowMessage(row, QCoreApplication::translate(
                                                 "SegmentReader", "cannot read data file %1: %2")
                                                 .arg(shownDataPath(row), file.errorString()));
            return false;
        }
        pyramid.finish();
        *out = std::move(pyramid);
    } catch (const std::bad_alloc&) {
        *messages << rowMessage(
            row, QCoreApplication::translate("SegmentReader",
                                             "not enough memory for its %1 samples; they "
                                             "are not shown")
                     .arg(count));
        return false;
    }
    // Charged only after success, so a row that failed takes nothing from the rows after it.
    budget->left -= MinMaxPyramid::bytesFor(count, finest);
    return true;
}

} // namespace

QString shownDataPath(const WfdiscRow& row) {
    const QString file = QString::fromLocal8Bit(row.dfile);
    if (row.dir.isEmpty() || row.dir == "-")
        return file;
    return QString::fromLocal8Bit(row.dir) + QLatin1Char('/') + file;
}

QString dataFilePath(const WfdiscRow& row, const QString& tableFolder) {
    // QDir::filePath returns an absolute path unchanged, so tableFolder matters only for a
    // relative one.
    return QDir(tableFolder).filePath(shownDataPath(row));
}

bool outsideTableFolder(const WfdiscRow& row, const QString& tableFolder) {
    // Works on the text of the paths: cleanPath first folds inner ".." parts, so a path that
    // leaves the folder and one that only wanders within it can be told apart by how the relative
    // path begins.
    const QString relative =
        QDir(tableFolder).relativeFilePath(QDir::cleanPath(dataFilePath(row, tableFolder)));
    // The slash is part of the test, so that a subfolder whose name merely starts with two dots
    // still counts as inside.
    return relative == QLatin1String("..") || relative.startsWith(QLatin1String("../"));
}

bool readSegment(const WfdiscRow& row, const QString& tableFolder, SampleBudget* budget,
                 const std::atomic<bool>& stop, Segment* segment, QStringList* messages) {
    SampleFormat format;
    if (!SampleFormat::fromDatatype(row.datatype, &format)) {
        *messages << rowMessage(
            row,
            QCoreApplication::translate("SegmentReader", "unknown datatype \"%1\"; its samples are "
                                                         "not shown")
                .arg(QString::fromLatin1(row.datatype)));
        return false;
    }
    if (row.dfile.isEmpty() || row.dfile == "-") {
        *messages << rowMessage(row,
                                QCoreApplication::translate("SegmentReader", "names no data file"));
        return false;
    }
    QFile file;
    int64_t count = 0;
    if (!openDataFile(row, tableFolder, format, &file, &count, messages))
        return false;
    // Set before any sample is read, so a false return from here on leaves these fields filled in.
    segment->time = row.time;
    segment->samprate = row.samprate;
    segment->calib = row.calib;
    segment->calper = row.calper;
    // Either the row asks for no samples or less than one whole sample follows foff; for the
    // latter openDataFile has already added its message.
    if (count == 0)
        return false;
    return readWithinBudget(row, file, count, format, budget, stop, &segment->samples, messages);
}
