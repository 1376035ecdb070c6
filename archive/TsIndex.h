#ifndef PARVANE_ARCHIVE_TSINDEX_H
#define PARVANE_ARCHIVE_TSINDEX_H

// The time-series index of an archive's database (ArchiveDatabase.h): the tables tsindex and
// tsindex_summary as mseedindex writes them, so that ObsPy's TSIndex client (and a service
// built on it) reads what the archive holds and cuts waveforms out of its files without reading
// them whole.
//
// One row per section of a file (TsIndexSection.h): a run of adjacent records of one stream and
// publication version. A row names exactly the bytes it describes (byteoffset, bytes, their
// MD5); the rows of a file change in one transaction, after its bytes are on disk. The file
// names are the paths as the caller gives them (the archive command gives absolute ones).
//
// The index remembers what it read of each file (its size and modification time then, and the
// bytes up to its last whole record), so that a file is only read when it changed: one whose
// size and modification time are those it had is not read; one that grew is read from its
// last indexed byte on (SDS day files are only appended to); one that shrank or changed
// otherwise is read whole; one the index does not know is read once.
//
// Errors as ArchiveDatabase.h says; a file that cannot be read is a problem of that file
// (TsIndexFileResult::problem), not a failure.

#include "archive/ArchiveTimeSpan.h"
#include "archive/FileStamp.h"
#include "archive/TsIndexRows.h"
#include "archive/TsIndexSection.h"
#include "output/MiniSeedCodes.h"
#include "output/MiniSeedScan.h"

#include <QCryptographicHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class ArchiveDatabase;

// What bringing a file's rows up to date did.
struct TsIndexFileResult {
    enum class Read {
        Nothing, // unchanged since it was read
        Whole,   // read from its first byte
        From,    // read from fromOffset, its last indexed byte, on
        Gone,    // no longer there: its rows were removed
    };
    Read read = Read::Nothing;
    int64_t fromOffset = 0;
    int64_t rowsWritten = 0;
    // Not empty when the file is not wholly miniSEED ("not miniSEED from byte N": its records
    // before that are indexed) or cannot be read (it has no rows then).
    QString problem;
};

// What the index knows of a file once it is up to date (TsIndex::checkFiles).
struct TsIndexFileState {
    QString path;
    TsIndexFileResult result; // what bringing it up to date did
    bool present = false;     // the file is there (a regular file)
    bool known = false;       // the index has a record of it (not for one it could not read)
    FileStamp stamp;          // its size and modification time when it was read
    int64_t indexedBytes = 0; // its bytes up to the end of its last whole record
    QString problem;          // what the index found wrong with it ("not miniSEED ..."), or empty
    int64_t rows = 0;         // its rows
    std::vector<MiniSeedCodes> streams; // the streams of its rows
};

class TsIndex {
public:
    // Reads the records of a file from a byte offset on (scanMiniSeedFile).
    using Scanner = std::function<MiniSeedScan(const QString& path, int64_t fromOffset)>;

    struct Params {
        Scanner scan;                   // default scanMiniSeedFile; tests count the reads
        std::function<int64_t()> nowUs; // microseconds since 1970; default the system clock
        int64_t subIndexUs = kTsIndexSubIndexUs; // timeindex: a pair per interval (> 0)
        // Tests: called within a file's transaction after its rows are written, before the
        // commit (a process killed there leaves the rows of before).
        std::function<void(const QString& path)> beforeCommit;
    };

    // db stays open for the index's life.
    TsIndex(ArchiveDatabase* db, Params params);
    explicit TsIndex(ArchiveDatabase* db) : TsIndex(db, Params()) {}

    enum class Mode {
        Changed, // read what changed since the file was read (see above)
        Whole,   // read it whole whatever the index knows (a rebuild)
    };

    // Brings the rows of the file at path up to date. False with *error when the database
    // fails, or another process changed the file's rows meanwhile three times over.
    bool indexFile(const QString& path, Mode mode, TsIndexFileResult* result, QString* error);

    // Replaces the rows of the file at path with those of scan, a reading of it from byte 0
    // that began when the file had stamp (take the stamp first: a change during the scan is
    // then seen by the next check). The bytes of each section are read for their MD5. For a
    // caller that has just scanned the file anyway. False with *error.
    bool indexScan(const QString& path, const FileStamp& stamp, const MiniSeedScan& scan,
                   TsIndexFileResult* result, QString* error);

    // The writer of path has just appended records (in file order, each given as its header
    // says: offset, length, codes, times, rate, quality) and the file ends with them. Their rows
    // are written from what is given, without reading the headers again (only the bytes, for
    // the MD5); when the index was behind the file (records before them not indexed), the file
    // is brought up to date as indexFile would. False with *error.
    bool recordAppended(const QString& path, const std::vector<MiniSeedRecordInfo>& records,
                        QString* error);

    // Brings the files at paths up to date as indexFile does (Mode::Changed), with what the
    // index knows of the files of each folder read at once: a file unchanged since it was read
    // costs one stat, and one that is not there and never was indexed nothing more. Their
    // states after, in the order of paths. False with *error.
    bool checkFiles(const QStringList& paths, std::vector<TsIndexFileState>* states,
                    QString* error);

    // Removes the rows of the file at path and what the index knows of it. False with *error.
    bool removeFile(const QString& path, QString* error);

    // The files under folder (a path as the files were given) that the index has rows or a
    // record of, and the number of rows of those. False with *error.
    bool filesUnder(const QString& folder, QStringList* files, QString* error);
    bool rowsUnder(const QString& folder, int64_t* rows, QString* error);

    // What the index says the archive holds of a stream within range: the pieces of its rows'
    // timespans joined (a piece that starts within half an interval of the sample expected
    // after the one before, or overlaps it, joins it), cut to range, in time order. The same
    // spans as reading the records of its files gives. False with *error.
    bool heldSpans(const MiniSeedCodes& codes, const ArchiveTimeSpan& range,
                   std::vector<ArchiveTimeSpan>* spans, QString* error);
    // The same of the rows of the files named in files only (paths as the rows give them).
    bool heldSpans(const MiniSeedCodes& codes, const ArchiveTimeSpan& range,
                   const std::set<QString>& files, std::vector<ArchiveTimeSpan>* spans,
                   QString* error);

private:
    // The last section's hash state of a file whose rows were last written here, so that the
    // records appended to it are hashed alone.
    struct OpenHash {
        int64_t byteOffset = 0;
        int64_t bytes = 0;
        QByteArray hex;
        std::unique_ptr<QCryptographicHash> hash;
    };
    struct Work; // what one file's transaction writes

    // The states of the paths of one folder (states[i] for paths[i]).
    bool checkFolder(const QString& folder, const QStringList& paths,
                     std::vector<TsIndexFileState*>* states, QString* error);
    bool indexOnce(const QString& path, Mode mode, TsIndexFileResult* result, bool* raced,
                   QString* error);
    bool readWhole(const QString& path, const TsIndexKnownFile& known, const FileStamp& stamp,
                   const MiniSeedScan& scan, TsIndexFileResult* result, bool* raced,
                   QString* error);
    bool readFrom(const QString& path, const TsIndexKnownFile& known, const FileStamp& stamp,
                  const std::vector<MiniSeedRecordInfo>& records, TsIndexFileResult* result,
                  bool* raced, QString* error);
    bool forget(const QString& path, const TsIndexKnownFile& known, bool* raced, QString* error);
    bool commitWhole(const QString& path, const Work& work, QString* error);
    bool commitAppended(const QString& path, Work* work, QString* error);
    bool hashSection(const QString& path, const TsIndexSection& section, const QByteArray& oldHex,
                     OpenHash* hash, QString* error);
    void keepHash(const QString& path, OpenHash hash);
    TsIndexRowTimes rowTimes(const FileStamp& stamp) const;
    QByteArray nowText() const;

    ArchiveDatabase* m_db;
    TsIndexRows m_rows;
    Params m_params;
    std::map<QString, OpenHash> m_openHashes;
};

#endif
