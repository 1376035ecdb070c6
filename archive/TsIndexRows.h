#ifndef PARVANE_ARCHIVE_TSINDEXROWS_H
#define PARVANE_ARCHIVE_TSINDEXROWS_H

// The statements of the time-series index on its tables: tsindex, tsindex_summary and the
// table of files indexed. Private to archive/: TsIndex runs them, the writes within its
// transactions. Each returns false with *error when the database fails.

#include "archive/ArchiveTimeSpan.h"
#include "archive/FileStamp.h"
#include "archive/TsIndexSection.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class ArchiveDatabase;

// What the index knows of a file.
struct TsIndexKnownFile {
    bool known = false;
    FileStamp stamp;          // when it was read
    int64_t indexedBytes = 0; // up to the end of its last whole record read
    QString problem;          // what was wrong with it, or empty

    bool operator==(const TsIndexKnownFile& o) const {
        return known == o.known && stamp == o.stamp && indexedBytes == o.indexedBytes &&
               problem == o.problem;
    }
};

// The streams of a file's rows, and how many rows it has.
struct TsIndexFileStreams {
    int64_t rows = 0;
    std::vector<MiniSeedCodes> streams;
};

// The row of a file's last section, read back.
struct TsIndexLastRow {
    bool found = false;
    TsIndexSection section;
    QByteArray hash;
};

// The times written into the rows of a file: filemodtime and scanned.
struct TsIndexRowTimes {
    QByteArray modified;
    QByteArray scanned;
};

class TsIndexRows {
public:
    explicit TsIndexRows(ArchiveDatabase* db) : m_db(db) {}

    bool knownFile(const QString& path, TsIndexKnownFile* file, QString* error);
    // What the index knows of each file under folder, by path.
    bool knownFilesUnder(const QString& folder, std::map<QString, TsIndexKnownFile>* files,
                         QString* error);
    bool putFile(const QString& path, const TsIndexKnownFile& file, QString* error);
    bool deleteFile(const QString& path, QString* error);

    // The streams the file's rows belong to, and the time each hash's row was last updated.
    bool fileRows(const QString& path, std::vector<MiniSeedCodes>* streams,
                  std::map<QByteArray, QByteArray>* updatedByHash, QString* error);
    // The streams and number of rows of the file, and of each file under folder by path.
    bool fileStreams(const QString& path, TsIndexFileStreams* streams, QString* error);
    bool streamsUnder(const QString& folder, std::map<QString, TsIndexFileStreams>* files,
                      QString* error);
    bool deleteRows(const QString& path, QString* error);
    // The row of the file's section at byteOffset (sections of a file do not overlap).
    bool deleteRow(const QString& path, int64_t byteOffset, QString* error);
    bool insertRow(const QString& path, const TsIndexSection& section, const QByteArray& hash,
                   const QByteArray& updated, const TsIndexRowTimes& times, QString* error);
    // The file's rows get times (the file was read again).
    bool touchRows(const QString& path, const TsIndexRowTimes& times, QString* error);
    // The row of the file's section that ends at endOffset, if there is one.
    bool lastRow(const QString& path, int64_t endOffset, TsIndexLastRow* row, QString* error);

    // Makes the summary rows of streams those of their rows in tsindex, made at updt.
    bool refreshSummary(const std::vector<MiniSeedCodes>& streams, const QByteArray& updt,
                        QString* error);

    // The pieces (timespans) of the stream's rows that may overlap range; with files, of the
    // rows of those files only.
    bool streamPieces(const MiniSeedCodes& codes, const ArchiveTimeSpan& range,
                      const std::set<QString>* files, std::vector<TsIndexPiece>* pieces,
                      QString* error);

    // The files under folder that the index has rows or a record of; the rows of those.
    bool filesUnder(const QString& folder, QStringList* files, QString* error);
    bool rowsUnder(const QString& folder, int64_t* rows, QString* error);

private:
    ArchiveDatabase* m_db;
};

// Adds codes to streams unless a stream of the same codes is there.
void addTsIndexStream(std::vector<MiniSeedCodes>* streams, const MiniSeedCodes& codes);

#endif
