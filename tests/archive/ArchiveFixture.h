#ifndef PARVANE_TESTS_ARCHIVE_ARCHIVEFIXTURE_H
#define PARVANE_TESTS_ARCHIVE_ARCHIVEFIXTURE_H

// Archives for the tests of the archive's database, written with the project's own miniSEED
// writer (SdsStreamWriter and MiniSeedStream), and the tables read back with SQLite or libpq
// alone.

#include "archive/ArchiveTimeSpan.h"
#include "archive/TsIndex.h"
#include "output/MiniSeedCodes.h"
#include "output/MiniSeedStream.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

inline void PrintTo(const ArchiveTimeSpan& s, std::ostream* out) {
    *out << "[" << s.firstUs << ", " << s.lastUs << "]";
}

namespace archivetest {

// The time the tests' clock gives (2021-03-01T00:00:00), and the modification time the
// golden archive's files are given (2021-02-03T04:05:06).
constexpr int64_t kNowUs = 1614556800LL * 1000000LL;
constexpr int64_t kModifiedSeconds = 1612325106LL;

// XX.GOLD.<location>.<channel>
MiniSeedCodes gold(const char* location, const char* channel);

// The records of count samples of codes (sample k of the run has value k % 1000 - 500), the
// first at t0 (seconds since 1970), interval seconds apart: 512-byte records of plain 32-bit
// integers, 112 samples each.
QByteArray runRecords(const MiniSeedCodes& codes, double t0, double interval, int64_t count);

// Writes such a run into the archive at root with the archive's writer (appended to the day
// files of its days), in 512-byte records of the encoding given.
void writeRun(const QString& root, const MiniSeedCodes& codes, double t0, double interval,
              int64_t count, MiniSeedEncoding encoding = MiniSeedEncoding::Int32);

// Appends bytes to the file at path.
void appendBytes(const QString& path, const QByteArray& bytes);

// Sets the modification time of path.
void setModified(const QString& path, int64_t seconds);

// The archive tests/data/archive/tsindex_golden.txt describes: a day file of one stream in
// order over three hours, two out of order, one with runs of two streams. Every file gets
// kModifiedSeconds.
void writeGoldenArchive(const QString& root);

// A larger archive: stations x days day files of one channel each, an hour of 1 sps from noon.
void writeLargeArchive(const QString& root, int stations, int days);

// The rows of a table of the database at path (or a PostgreSQL URI: pgTableRows), each
// "column=value|column=value..." with the values as SQL literals (SQLite's quote(): 'text', 2,
// 1.0, NULL), in sorted order.
QStringList tableRows(const QString& database, const char* table);

// The rows of every table the index writes (tsindex, tsindex_summary, parvane_files).
QStringList indexRows(const QString& database);

// A scanner that counts what it is asked to read (path and offset), reading with
// scanMiniSeedFile.
struct CountingScanner {
    std::vector<std::pair<QString, int64_t>> calls;
    TsIndex::Scanner scanner();
};

// Index parameters with the tests' clock, and the scanner when given.
TsIndex::Params fixedParams(CountingScanner* scanner = nullptr);

} // namespace archivetest

#endif
