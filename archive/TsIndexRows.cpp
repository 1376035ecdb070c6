/*
 * Runs the SQL of a time-series index over three tables: tsindex with the sections of files,
 * tsindex_summary with the time extent of streams, and parvane_files with what was last read of a
 * file. Methods build their statements on the shared database handle and keep no state between
 * calls. A method that changes one table leaves the others as they are, so after rows change the
 * caller runs refreshSummary for the streams touched. When a file's rows are to go, those streams
 * have to be fetched with fileRows before deleteRows.
 */
#include "archive/TsIndexRows.h"

#include "archive/ArchiveDatabase.h"
#include "archive/SqlStatement.h"
#include "archive/TsIndexText.h"

#include <QDir>

#include <algorithm>

namespace {

// How far past a range rows are looked for (see streamPieces).
constexpr int64_t kRowSlackUs = 1000000;
// The times the texts of the index can say: years 1 to 9999.
constexpr int64_t kFirstTextUs = -62135596800LL * 1000000LL; // 0001-01-01T00:00:00
constexpr int64_t kLastTextUs = 253402300799LL * 1000000LL;  // 9999-12-31T23:59:59

// The text of a bound of a range, a second further out, within the times texts can say.
QByteArray boundText(int64_t us, int64_t slackUs) {
    // Clamping comes before the slack is added and leaves a second free at both ends, so the sum
    // neither overflows nor leaves years 1 to 9999. The smallest int64_t clamps to
    // 0001-01-01T00:00:01, and a slack of -1 s makes it 0001-01-01T00:00:00.
    const int64_t clamped = std::clamp(us, kFirstTextUs + kRowSlackUs, kLastTextUs - kRowSlackUs);
    return tsIndexTimeText(clamped + slackUs);
}

// The bounds of the file names under folder: from "folder/" up to, not including, "folder0"
// ('0' follows '/'), as SQLite compares texts byte by byte.
QByteArray lowerBound(const QString& folder) {
    // For "/data/2024/" cleanPath drops the last slash and the bounds are "/data/2024/" and
    // "/data/20240": "/data/2024/a" lies between them, "/data/2024" and "/data/2024b" do not.
    // Unlike LIKE, this needs no escaping of _ or % in names.
    return (QDir::cleanPath(folder) + QLatin1Char('/')).toUtf8();
}
QByteArray upperBound(const QString& folder) {
    return (QDir::cleanPath(folder) + QLatin1Char('0')).toUtf8();
}

MiniSeedCodes codesOf(const SqlStatement& s, int first) {
    return {s.text(first), s.text(first + 1), s.text(first + 2), s.text(first + 3)};
}

// The file a SELECT of size, modified_ns, indexed_bytes, problem stands on.
TsIndexKnownFile knownFileOf(const SqlStatement& s) {
    // Columns go by position, so a SELECT may add others after these four, as knownFilesUnder
    // does, but not before them.
    TsIndexKnownFile file;
    file.known = true;
    file.stamp = {s.integer(0), s.integer(1)};
    file.indexedBytes = s.integer(2);
    file.problem = s.string(3);
    return file;
}

// Reads the rows of a SELECT of filename, network, station, location, channel, count(*)
// grouped by file and stream.
bool readStreams(SqlStatement* select, std::map<QString, TsIndexFileStreams>* files,
                 QString* error) {
    while (select->next()) {
        // A file comes back once for each of its streams: 3 rows of one channel and 2 of another
        // arrive as two results and give rows = 5 with two streams. Counts add to what the map
        // already holds.
        TsIndexFileStreams& file = (*files)[select->string(0)];
        file.rows += select->integer(5);
        file.streams.push_back(codesOf(*select, 1));
    }
    // The loop ends after the last row and on an error alike; failed() tells them apart. On false
    // the map may hold part of the files.
    if (select->failed())
        *error = select->error();
    return !select->failed();
}

const char* const kStreamsOfFiles = "SELECT filename, network, station, location, channel, "
                                    "count(*) FROM tsindex WHERE ";
const char* const kStreamsGrouped = " GROUP BY filename, network, station, location, channel";

} // namespace

void addTsIndexStream(std::vector<MiniSeedCodes>* streams, const MiniSeedCodes& codes) {
    for (const MiniSeedCodes& s : *streams) {
        if (s.sameStream(codes))
            return;
    }
    streams->push_back(codes);
}

// A file with no record is not an error: the result is true, with known false from the reset of
// *file.
bool TsIndexRows::knownFile(const QString& path, TsIndexKnownFile* file, QString* error) {
    SqlStatement select(m_db, "SELECT size, modified_ns, indexed_bytes, problem FROM "
                              "parvane_files WHERE filename = ?1");
    select.bind(1, path);
    *file = TsIndexKnownFile();
    if (select.next())
        *file = knownFileOf(select);
    if (select.failed())
        *error = select.error();
    return !select.failed();
}

bool TsIndexRows::knownFilesUnder(const QString& folder, std::map<QString, TsIndexKnownFile>* files,
                                  QString* error) {
    SqlStatement select(m_db, "SELECT size, modified_ns, indexed_bytes, problem, filename FROM "
                              "parvane_files WHERE filename >= ?1 AND filename < ?2");
    select.bind(1, lowerBound(folder)).bind(2, upperBound(folder));
    while (select.next())
        (*files)[select.string(4)] = knownFileOf(select);
    if (select.failed())
        *error = select.error();
    return !select.failed();
}

// A file without rows gives rows = 0 and no streams, as files[path] then makes an empty entry. On
// failure *streams is left untouched.
bool TsIndexRows::fileStreams(const QString& path, TsIndexFileStreams* streams, QString* error) {
    SqlStatement select(
        m_db, (QByteArray(kStreamsOfFiles) + "filename = ?1" + kStreamsGrouped).constData());
    select.bind(1, path);
    std::map<QString, TsIndexFileStreams> files;
    if (!readStreams(&select, &files, error))
        return false;
    *streams = files[path];
    return true;
}

bool TsIndexRows::streamsUnder(const QString& folder, std::map<QString, TsIndexFileStreams>* files,
                               QString* error) {
    SqlStatement select(
        m_db, (QByteArray(kStreamsOfFiles) + "filename >= ?1 AND filename < ?2" + kStreamsGrouped)
                  .constData());
    select.bind(1, lowerBound(folder)).bind(2, upperBound(folder));
    return readStreams(&select, files, error);
}

bool TsIndexRows::putFile(const QString& path, const TsIndexKnownFile& file, QString* error) {
    // An upsert on filename: an existing record is overwritten in place, so callers need not know
    // whether there is one.
    SqlStatement insert(m_db, "INSERT INTO parvane_files (filename, size, modified_ns, "
                              "indexed_bytes, problem) VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT "
                              "(filename) DO UPDATE SET size = excluded.size, modified_ns = "
                              "excluded.modified_ns, indexed_bytes = excluded.indexed_bytes, "
                              "problem = excluded.problem");
    insert.bind(1, path)
        .bind(2, file.stamp.size)
        .bind(3, file.stamp.modifiedNs)
        .bind(4, file.indexedBytes)
        .bindOptional(5, file.problem.isEmpty() ? QByteArray() : file.problem.toUtf8());
    return insert.run(error);
}

bool TsIndexRows::deleteFile(const QString& path, QString* error) {
    // Drops the record only. Rows in tsindex stay until deleteRows, and filesUnder goes on listing
    // the file while it has them.
    SqlStatement remove(m_db, "DELETE FROM parvane_files WHERE filename = ?1");
    remove.bind(1, path);
    return remove.run(error);
}

bool TsIndexRows::fileRows(const QString& path, std::vector<MiniSeedCodes>* streams,
                           std::map<QByteArray, QByteArray>* updatedByHash, QString* error) {
    SqlStatement select(m_db, "SELECT network, station, location, channel, hash, "
                              "{time_text:updated} FROM tsindex WHERE filename = ?1");
    select.bind(1, path);
    while (select.next()) {
        // Several rows may belong to one stream, hence the check for duplicates. If two rows share
        // a hash, the one read last sets the time.
        addTsIndexStream(streams, codesOf(select, 0));
        (*updatedByHash)[select.text(4)] = select.text(5);
    }
    if (select.failed())
        *error = select.error();
    return !select.failed();
}

bool TsIndexRows::deleteRows(const QString& path, QString* error) {
    SqlStatement remove(m_db, "DELETE FROM tsindex WHERE filename = ?1");
    remove.bind(1, path);
    return remove.run(error);
}

bool TsIndexRows::deleteRow(const QString& path, int64_t byteOffset, QString* error) {
    SqlStatement remove(m_db, "DELETE FROM tsindex WHERE filename = ?1 AND byteoffset = ?2");
    remove.bind(1, path).bind(2, byteOffset);
    return remove.run(error);
}

bool TsIndexRows::insertRow(const QString& path, const TsIndexSection& section,
                            const QByteArray& hash, const QByteArray& updated,
                            const TsIndexRowTimes& times, QString* error) {
    SqlStatement insert(m_db, "INSERT INTO tsindex (network, station, location, channel, "
                              "quality, version, starttime, endtime, samplerate, filename, "
                              "byteoffset, bytes, hash, timeindex, timespans, timerates, format, "
                              "filemodtime, updated, scanned) VALUES (?1, ?2, ?3, ?4, NULL, ?5, "
                              "{time:?6}, {time:?7}, ?8, ?9, ?10, ?11, ?12, {timeindex:?13}, "
                              "{timespans:?14}, {timerates:?15}, NULL, {time:?16}, {time:?17}, "
                              "{time:?18})");
    // bindStream fills ?1 to ?4, so the numbers go on from 5. The section must have been through
    // tsIndexFinish, since its pieces are written in the order they have. The times use
    // tsIndexTimeText, as the bounds in streamPieces do, so that the two compare alike.
    insert.bindStream(section.codes)
        .bind(5, int64_t(section.version))
        .bind(6, tsIndexTimeText(section.firstUs))
        .bind(7, tsIndexTimeText(section.lastUs))
        .bind(8, section.rate)
        .bind(9, path)
        .bind(10, section.byteOffset)
        .bind(11, section.bytes)
        .bind(12, hash)
        .bindOptional(13, tsIndexTimeIndexText(section))
        .bind(14, tsIndexTimeSpansText(section))
        .bindOptional(15, tsIndexTimeRatesText(section))
        .bind(16, times.modified)
        .bind(17, updated)
        .bind(18, times.scanned);
    return insert.run(error);
}

bool TsIndexRows::touchRows(const QString& path, const TsIndexRowTimes& times, QString* error) {
    // updated keeps its old value; only the times that come from reading the file again move.
    SqlStatement update(m_db, "UPDATE tsindex SET filemodtime = {time:?2}, scanned = {time:?3} "
                              "WHERE filename = ?1");
    update.bind(1, path).bind(2, times.modified).bind(3, times.scanned);
    return update.run(error);
}

bool TsIndexRows::lastRow(const QString& path, int64_t endOffset, TsIndexLastRow* row,
                          QString* error) {
    // Finds the section by its end: one at byte 4096 with 8192 bytes matches endOffset 12288,
    // where an appended record must start for tsIndexContinues. No match is not an error; found
    // then stays false.
    SqlStatement select(m_db, "SELECT network, station, location, channel, version, "
                              "byteoffset, bytes, samplerate, {timeindex_text:timeindex}, "
                              "{timespans_text:timespans}, {timerates_text:timerates}, hash "
                              "FROM tsindex WHERE filename = ?1 AND byteoffset + bytes = ?2");
    select.bind(1, path).bind(2, endOffset);
    *row = TsIndexLastRow();
    if (select.next()) {
        TsIndexRowText text;
        text.codes = codesOf(select, 0);
        text.version = int(select.integer(4));
        text.byteOffset = select.integer(5);
        text.bytes = select.integer(6);
        text.samplerate = select.real(7);
        // NULL must reach the parser as a null array, which it tells from empty text: null
        // timerates give each piece the row's samplerate, while empty text has no rates to match
        // the pieces and is refused.
        text.timeIndex = select.isNull(8) ? QByteArray() : select.text(8);
        text.timeSpans = select.text(9);
        text.timeRates = select.isNull(10) ? QByteArray() : select.text(10);
        row->found = true;
        row->hash = select.text(11);
        if (!tsIndexSectionFromRow(text, &row->section, error)) {
            *error = path + QStringLiteral(": ") + *error;
            return false;
        }
    }
    if (select.failed())
        *error = select.error();
    return !select.failed();
}

bool TsIndexRows::refreshSummary(const std::vector<MiniSeedCodes>& streams, const QByteArray& updt,
                                 QString* error) {
    // Deleting first also clears the summary of a stream whose last row is gone: the INSERT then
    // adds nothing, because GROUP BY over no rows makes no group. Without it, min and max would
    // give one row of NULLs.
    SqlStatement remove(m_db, "DELETE FROM tsindex_summary WHERE network = ?1 AND station = ?2 "
                              "AND location = ?3 AND channel = ?4");
    SqlStatement insert(m_db, "INSERT INTO tsindex_summary (network, station, location, channel, "
                              "earliest, latest, updt) SELECT network, station, location, "
                              "channel, min(starttime), max(endtime), {time:?5} FROM tsindex "
                              "WHERE "
                              "network = ?1 AND station = ?2 AND location = ?3 AND channel = ?4 "
                              "GROUP BY network, station, location, channel");
    for (const MiniSeedCodes& codes : streams) {
        // Both statements are reused for each stream, and SQLite takes new values only on a
        // statement reset after its last run.
        remove.reset();
        insert.reset();
        remove.bindStream(codes);
        insert.bindStream(codes).bind(5, updt);
        // A failure between the two leaves the stream without a summary and the earlier ones done,
        // which the caller's transaction has to undo.
        if (!remove.run(error) || !insert.run(error))
            return false;
    }
    return true;
}

bool TsIndexRows::streamPieces(const MiniSeedCodes& codes, const ArchiveTimeSpan& range,
                               const std::set<QString>* files, std::vector<TsIndexPiece>* pieces,
                               QString* error) {
    // A second more on each side: rows written by other tools may give other numbers of
    // decimals, which do not compare as texts of one form do.
    SqlStatement select(m_db, "SELECT {timespans_text:timespans}, {timerates_text:timerates}, "
                              "samplerate, filename, byteoffset FROM tsindex WHERE network = ?1 "
                              "AND station = ?2 AND location = ?3 AND channel = ?4 AND "
                              "starttime <= {time:?6} AND endtime >= {time:?5}");
    select.bindStream(codes)
        .bind(5, boundText(range.firstUs, -kRowSlackUs))
        .bind(6, boundText(range.lastUs, kRowSlackUs));
    while (select.next()) {
        // A null files lets the rows of all files through, an empty set none.
        if (files != nullptr && files->count(select.string(3)) == 0)
            continue;
        TsIndexRowText text;
        text.codes = codes;
        text.byteOffset = select.integer(4);
        text.timeSpans = select.text(0);
        text.timeRates = select.isNull(1) ? QByteArray() : select.text(1);
        text.samplerate = select.real(2);
        TsIndexSection section;
        if (!tsIndexSectionFromRow(text, &section, error)) {
            *error = select.string(3) + QStringLiteral(": ") + *error;
            return false;
        }
        // All pieces of a matching row are added, even those outside range, and rows come in no
        // fixed order; tsIndexJoinedPieces can sort and join them.
        pieces->insert(pieces->end(), section.pieces.begin(), section.pieces.end());
    }
    if (select.failed())
        *error = select.error();
    return !select.failed();
}

bool TsIndexRows::filesUnder(const QString& folder, QStringList* files, QString* error) {
    // UNION drops duplicates, so a file with both a record and rows is listed once, and one with
    // only either is still found.
    SqlStatement select(m_db, "SELECT filename FROM parvane_files WHERE filename >= ?1 AND "
                              "filename < ?2 UNION SELECT filename FROM tsindex WHERE "
                              "filename >= ?1 AND filename < ?2");
    select.bind(1, lowerBound(folder)).bind(2, upperBound(folder));
    while (select.next())
        files->append(select.string(0));
    if (select.failed())
        *error = select.error();
    return !select.failed();
}

bool TsIndexRows::rowsUnder(const QString& folder, int64_t* rows, QString* error) {
    // count(*) gives a row even when nothing matches. *rows is 0 on failure too, so only the
    // return value tells an empty folder from an error.
    SqlStatement select(m_db, "SELECT count(*) FROM tsindex WHERE filename >= ?1 AND "
                              "filename < ?2");
    select.bind(1, lowerBound(folder)).bind(2, upperBound(folder));
    *rows = select.next() ? select.integer(0) : 0;
    if (select.failed())
        *error = select.error();
    return !select.failed();
}
