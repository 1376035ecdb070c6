/*
 * Brings the index rows of a file in line with its bytes on disk and answers which times the rows
 * hold. An update reads what the index knows, takes the file's stamp, scans the whole file or only
 * its tail, groups the records into sections and hashes them, all before a transaction is opened.
 * The transaction then reads the known state again and writes only if it is unchanged. Otherwise
 * the helpers return true with *raced set, so a caller must look at both, and the public methods
 * that can read again start over. Hash states of last sections are shared between calls through
 * m_openHashes and are stored there only after a commit.
 */
#include "archive/TsIndex.h"

#include "archive/ArchiveDatabase.h"
#include "archive/TsIndexText.h"
#include "output/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <chrono>

namespace {

// Tries of a file whose rows another process changes while this one reads it.
constexpr int kAttempts = 3;
// Files whose last section's hash state is kept for the records appended to them.
constexpr size_t kOpenHashFiles = 256;
// The most read at once while hashing, which bounds the memory used however long a section is.
constexpr qint64 kReadChunk = 1 << 20;

int64_t systemNowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Whole seconds (rounded down) of a time in units of a second / perSecond.
int64_t wholeSeconds(int64_t time, int64_t perSecond) {
    // Integer division rounds towards zero, so a negative time with a remainder needs one taken
    // off: -1500000 at 1000000 per second gives -1, then -2, while -2000000 stays -2.
    return time / perSecond - ((time % perSecond != 0 && time < 0) ? 1 : 0);
}

// The end of the last of records, or from when there is none.
int64_t endOf(const std::vector<MiniSeedRecordInfo>& records, int64_t from) {
    // Relies on the records being in file order. The fallback keeps the indexed end where it was
    // when a tail holds no whole record yet.
    return records.empty() ? from : records.back().offset + records.back().length;
}

// True when each record begins where the one before ends.
bool adjacent(const std::vector<MiniSeedRecordInfo>& records) {
    // The loop compares pairs, so an empty list or a single record counts as adjacent.
    for (size_t i = 1; i < records.size(); ++i) {
        if (records[i].offset != records[i - 1].offset + records[i - 1].length)
            return false;
    }
    return true;
}

// True when a file of stamp is as it was when the index read it: it is not read again.
bool unchangedSince(const TsIndexKnownFile& known, const FileStamp& stamp) {
    // The flag is tested first because a default-made entry, which stands for a file the index
    // does not know, also carries a stamp.
    return known.known && known.stamp == stamp;
}

// The folder part of a path ("" for none).
QString folderOf(const QString& path) {
    // "a/b/c" gives "a/b"; a file directly under the root ("/c") gives the empty string, as a bare
    // name does.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

// Fills what the index knows of a file into its state.
void setKnown(const TsIndexKnownFile& known, const TsIndexFileStreams& streams,
              TsIndexFileState* state) {
    // Path, presence and result are not touched here; checkFolder sets those itself.
    state->known = known.known;
    state->stamp = known.stamp;
    state->indexedBytes = known.indexedBytes;
    state->problem = known.problem;
    state->rows = streams.rows;
    state->streams = streams.streams;
}

// The pieces joined into the spans they hold, cut to range.
void joinedWithin(std::vector<TsIndexPiece> pieces, const ArchiveTimeSpan& range,
                  std::vector<ArchiveTimeSpan>* spans) {
    spans->clear();
    // Joining comes before cutting, so the joins are decided on the pieces' real ends and not on
    // ends made by the range. Both bounds are inclusive: a piece 10..20 with the range 20..30
    // leaves the span 20..20, which has no length but is kept.
    for (const TsIndexPiece& p : tsIndexJoinedPieces(std::move(pieces))) {
        if (p.lastUs >= range.firstUs && p.firstUs <= range.lastUs)
            spans->push_back(
                {std::max(p.firstUs, range.firstUs), std::min(p.lastUs, range.lastUs)});
    }
}

QString racedText(const QString& path) {
    return QStringLiteral("%1: another process changed its rows while it was read, %2 times")
        .arg(path, QString::number(kAttempts));
}

} // namespace

// What one file's transaction writes.
struct TsIndex::Work {
    // Compared inside the transaction with the state stored by then; a difference means that the
    // work rests on outdated rows.
    TsIndexKnownFile known; // what the index knew as the file was read: checked again
    TsIndexKnownFile file;  // what it knows after
    std::vector<TsIndexSection> sections;
    std::vector<OpenHash> hashes; // of the sections
    TsIndexRowTimes times;
    // Offset 0 is a valid section start, hence -1 for no section to replace.
    int64_t replacedOffset = -1; // appended: the offset of the section the first records continue
};

TsIndex::TsIndex(ArchiveDatabase* db, Params params)
    : m_db(db), m_rows(db), m_params(std::move(params)) {
    // Filling in the defaults here lets the rest of the code call scan and nowUs without testing
    // them. The beforeCommit hook stays optional and is tested at each use.
    if (!m_params.scan)
        m_params.scan = [](const QString& path, int64_t from) {
            return scanMiniSeedFile(path, from);
        };
    if (!m_params.nowUs)
        m_params.nowUs = systemNowUs;
}

QByteArray TsIndex::nowText() const {
    return tsIndexSecondText(wholeSeconds(m_params.nowUs(), 1000000));
}

TsIndexRowTimes TsIndex::rowTimes(const FileStamp& stamp) const {
    // The stamp counts in nanoseconds and the clock in microseconds, hence the two divisors.
    return {tsIndexSecondText(wholeSeconds(stamp.modifiedNs, 1000000000)), nowText()};
}

bool TsIndex::indexFile(const QString& path, Mode mode, TsIndexFileResult* result, QString* error) {
    // Each try goes through indexOnce, which reads the known state and the stamp anew and resets
    // the result, so the caller gets the result of the last try only.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        bool raced = false;
        if (!indexOnce(path, mode, result, &raced, error))
            return false;
        if (!raced)
            return true;
    }
    *error = racedText(path);
    return false;
}

bool TsIndex::indexOnce(const QString& path, Mode mode, TsIndexFileResult* result, bool* raced,
                        QString* error) {
    *result = TsIndexFileResult();
    TsIndexKnownFile known;
    if (!m_rows.knownFile(path, &known, error))
        return false;
    FileStamp stamp;
    bool missing = false;
    QString why;
    // The stamp is taken before the scan. If the file changes during the scan, the older stamp is
    // what gets stored, and the next check sees a difference and reads again.
    if (!readFileStamp(path, &stamp, &missing, &why)) {
        // Both cases drop the file's rows; only a file that is there but cannot be examined
        // reports a problem.
        result->read = missing ? TsIndexFileResult::Read::Gone : TsIndexFileResult::Read::Whole;
        result->problem = missing ? QString() : why;
        return forget(path, known, raced, error);
    }
    if (mode == Mode::Changed && unchangedSince(known, stamp)) {
        // A stored problem is reported again on each check, although the file is not read.
        result->problem = known.problem.isEmpty() ? QString() : path + ": " + known.problem;
        return true;
    }
    // Only a file without a problem is continued from its tail. With a problem, the bytes after
    // indexedBytes were already found not to be records, so growth leads to a whole read.
    if (mode == Mode::Changed && known.known && known.problem.isEmpty() &&
        stamp.size > known.stamp.size) {
        // The scan starts at the end of the last whole record, not at the old size. With records
        // up to byte 1024 and an old size of 1300, a file grown to 1536 is read from 1024, so a
        // record that was incomplete then is picked up now.
        const MiniSeedScan scan = m_params.scan(path, known.indexedBytes);
        if (scan.status == MiniSeedScan::Status::Ok) {
            result->read = TsIndexFileResult::Read::From;
            result->fromOffset = known.indexedBytes;
            return readFrom(path, known, stamp, scan.records, result, raced, error);
        }
        // Not records where the last one ended: the file changed otherwise.
    }
    return readWhole(path, known, stamp, m_params.scan(path, 0), result, raced, error);
}

bool TsIndex::indexScan(const QString& path, const FileStamp& stamp, const MiniSeedScan& scan,
                        TsIndexFileResult* result, QString* error) {
    *result = TsIndexFileResult();
    TsIndexKnownFile known;
    bool raced = false;
    if (!m_rows.knownFile(path, &known, error) ||
        !readWhole(path, known, stamp, scan, result, &raced, error))
        return false;
    // The scan belongs to the caller and cannot be repeated here, so a race becomes an error
    // instead of another try.
    if (raced)
        *error = racedText(path);
    return !raced;
}

bool TsIndex::readWhole(const QString& path, const TsIndexKnownFile& known, const FileStamp& stamp,
                        const MiniSeedScan& scan, TsIndexFileResult* result, bool* raced,
                        QString* error) {
    result->read = TsIndexFileResult::Read::Whole;
    // The file may have vanished or become unreadable since its stamp was taken, so this is
    // handled here as well as in indexOnce.
    if (scan.status == MiniSeedScan::Status::Missing ||
        scan.status == MiniSeedScan::Status::Unreadable) {
        result->read = scan.status == MiniSeedScan::Status::Missing
                           ? TsIndexFileResult::Read::Gone
                           : TsIndexFileResult::Read::Whole;
        if (scan.status == MiniSeedScan::Status::Unreadable)
            result->problem = path + QStringLiteral(": cannot be read");
        return forget(path, known, raced, error);
    }
    Work work;
    work.known = known;
    work.file.known = true;
    work.file.stamp = stamp;
    // Only the bytes covered by records count. Three records of 512 bytes followed by other data
    // give 1536, the three are still indexed, and the problem text names byte 1536.
    work.file.indexedBytes = endOf(scan.records, 0);
    if (scan.status == MiniSeedScan::Status::NotMiniSeed)
        work.file.problem =
            scan.records.empty()
                ? QStringLiteral("not miniSEED")
                : QStringLiteral("not miniSEED from byte %1").arg(work.file.indexedBytes);
    result->problem = work.file.problem.isEmpty() ? QString() : path + ": " + work.file.problem;
    work.times = rowTimes(stamp);
    tsIndexAddRecords(scan.records, m_params.subIndexUs, &work.sections);
    QString unreadable;
    // Sections are finished and hashed before the transaction begins, so the database is not held
    // while the file's bytes are read.
    for (TsIndexSection& s : work.sections) {
        tsIndexFinish(&s);
        work.hashes.emplace_back();
        // There is no old hash to go on from, so each section is hashed from its first byte. If
        // one cannot be read, the whole file is forgotten rather than left with part of its rows.
        if (!hashSection(path, s, QByteArray(), &work.hashes.back(), &unreadable)) {
            result->problem = unreadable;
            return forget(path, known, raced, error);
        }
    }
    const bool ok = m_db->transaction(
        [&](QString* e) {
            TsIndexKnownFile now;
            // Read again within the transaction: if another process has updated the file since,
            // its newer rows must not be replaced by work based on the earlier state.
            if (!m_rows.knownFile(path, &now, e))
                return false;
            *raced = !(now == known);
            return !*raced && commitWhole(path, work, e);
        },
        error);
    if (ok) {
        result->rowsWritten = int64_t(work.sections.size());
        // The old state goes even when the file now has no sections. Only the last section's state
        // is kept, since appended records can continue no other.
        m_openHashes.erase(path);
        if (!work.hashes.empty())
            keepHash(path, std::move(work.hashes.back()));
    }
    // A race makes the transaction return false without a database error. It is turned into true
    // here, and the caller learns of it from *raced.
    return ok || *raced;
}

bool TsIndex::commitWhole(const QString& path, const Work& work, QString* error) {
    std::vector<MiniSeedCodes> streams;
    std::map<QByteArray, QByteArray> updatedByHash;
    // The old rows must be read before they are deleted. They give the update times that may be
    // carried over, and the streams the file had, so that the summary of a stream no longer in it
    // is refreshed too.
    if (!m_rows.fileRows(path, &streams, &updatedByHash, error) || !m_rows.deleteRows(path, error))
        return false;
    const QByteArray now = nowText();
    for (size_t i = 0; i < work.sections.size(); ++i) {
        const QByteArray& hex = work.hashes[i].hex;
        const auto kept = updatedByHash.find(hex); // the same bytes: the row did not change
        if (!m_rows.insertRow(path, work.sections[i], hex,
                              kept != updatedByHash.end() ? kept->second : now, work.times, error))
            return false;
        addTsIndexStream(&streams, work.sections[i].codes);
    }
    // The summary comes after the inserts, so that it is worked out from the new rows, for the old
    // and new streams together.
    if (!m_rows.putFile(path, work.file, error) || !m_rows.refreshSummary(streams, now, error))
        return false;
    if (m_params.beforeCommit)
        m_params.beforeCommit(path);
    return true;
}

bool TsIndex::readFrom(const QString& path, const TsIndexKnownFile& known, const FileStamp& stamp,
                       const std::vector<MiniSeedRecordInfo>& records, TsIndexFileResult* result,
                       bool* raced, QString* error) {
    Work work;
    work.known = known;
    // Starting from the known entry keeps its known flag and its empty problem, which both callers
    // have checked; only the stamp and the indexed end move on.
    work.file = known;
    work.file.stamp = stamp;
    work.file.indexedBytes = endOf(records, known.indexedBytes);
    work.times = rowTimes(stamp);
    TsIndexLastRow last;
    if (!m_rows.lastRow(path, known.indexedBytes, &last, error))
        return false;
    const bool continues =
        last.found && !records.empty() && tsIndexContinues(last.section, records.front());
    if (continues) {
        // With the last row's section first in the list, tsIndexAddRecords can extend it instead
        // of starting a new one. The longer section then takes the place of the old row, found by
        // its offset.
        work.sections.push_back(last.section);
        work.replacedOffset = last.section.byteOffset;
    }
    tsIndexAddRecords(records, m_params.subIndexUs, &work.sections);
    QString unreadable;
    for (size_t i = 0; i < work.sections.size(); ++i) {
        tsIndexFinish(&work.sections[i]);
        work.hashes.emplace_back();
        // Only the first section can be a continued one, so only it may resume from the hash in
        // its old row.
        const QByteArray oldHex = continues && i == 0 ? last.hash : QByteArray();
        if (!hashSection(path, work.sections[i], oldHex, &work.hashes.back(), &unreadable)) {
            result->problem = unreadable;
            // Forgetting the file also removes its known entry, so the next check reads it whole.
            return forget(path, known, raced, error);
        }
    }
    const bool ok = m_db->transaction(
        [&](QString* e) {
            TsIndexKnownFile now;
            if (!m_rows.knownFile(path, &now, e))
                return false;
            *raced = !(now == known);
            return !*raced && commitAppended(path, &work, e);
        },
        error);
    if (ok) {
        result->rowsWritten = int64_t(work.sections.size());
        // Without new sections the kept state is left alone, because the last section has not
        // changed.
        if (!work.hashes.empty())
            keepHash(path, std::move(work.hashes.back()));
    }
    return ok || *raced;
}

bool TsIndex::commitAppended(const QString& path, Work* work, QString* error) {
    const QByteArray now = nowText();
    // The rows that stay are touched too, since the file's times have changed for them as well.
    // The continued row is deleted before the loop inserts its longer form at the same byte
    // offset.
    if (!m_rows.touchRows(path, work->times, error) ||
        (work->replacedOffset >= 0 && !m_rows.deleteRow(path, work->replacedOffset, error)))
        return false;
    std::vector<MiniSeedCodes> streams;
    for (size_t i = 0; i < work->sections.size(); ++i) {
        if (!m_rows.insertRow(path, work->sections[i], work->hashes[i].hex, now, work->times,
                              error))
            return false;
        // Only the streams of the sections written here need their summary refreshed; the file's
        // other rows still describe the same data.
        addTsIndexStream(&streams, work->sections[i].codes);
    }
    if (!m_rows.putFile(path, work->file, error) || !m_rows.refreshSummary(streams, now, error))
        return false;
    if (m_params.beforeCommit)
        m_params.beforeCommit(path);
    return true;
}

bool TsIndex::recordAppended(const QString& path, const std::vector<MiniSeedRecordInfo>& records,
                             QString* error) {
    if (records.empty())
        return true;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        TsIndexKnownFile known;
        if (!m_rows.knownFile(path, &known, error))
            return false;
        FileStamp stamp;
        bool missing = false;
        QString why;
        // Each condition is needed to write rows from the given records alone. With 1024 bytes
        // indexed, two records of 512 bytes must lie at 1024 and 1536, and the file must end at
        // 2048. A gap before, between or after them would leave bytes that the index counts as
        // read but has no row for.
        const bool follows = readFileStamp(path, &stamp, &missing, &why) && known.known &&
                             known.problem.isEmpty() &&
                             records.front().offset == known.indexedBytes && adjacent(records) &&
                             stamp.size == endOf(records, 0);
        TsIndexFileResult result;
        // indexFile makes its own tries, so its outcome is returned without going round this loop
        // again.
        if (!follows) // the index is behind the file, or the records are not its end
            return indexFile(path, Mode::Changed, &result, error);
        bool raced = false;
        if (!readFrom(path, known, stamp, records, &result, &raced, error))
            return false;
        if (!raced)
            return true;
    }
    *error = racedText(path);
    return false;
}

bool TsIndex::forget(const QString& path, const TsIndexKnownFile& known, bool* raced,
                     QString* error) {
    // Dropped whatever becomes of the transaction: a lost state only costs hashing the section
    // from its start again.
    m_openHashes.erase(path);
    const bool ok = m_db->transaction(
        [&](QString* e) {
            TsIndexKnownFile now;
            if (!m_rows.knownFile(path, &now, e))
                return false;
            *raced = !(now == known);
            std::vector<MiniSeedCodes> streams;
            std::map<QByteArray, QByteArray> updatedByHash;
            // The streams are collected before the rows go, because afterwards nothing would tell
            // whose summaries to refresh. The update times come with the same call and are not
            // used here.
            return !*raced && m_rows.fileRows(path, &streams, &updatedByHash, e) &&
                   m_rows.deleteRows(path, e) && m_rows.deleteFile(path, e) &&
                   m_rows.refreshSummary(streams, nowText(), e);
        },
        error);
    return ok || *raced;
}

bool TsIndex::removeFile(const QString& path, QString* error) {
    // The file itself is neither read nor deleted. If it is still there, a later indexFile finds
    // it unknown and reads it whole.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        TsIndexKnownFile known;
        bool raced = false;
        if (!m_rows.knownFile(path, &known, error) || !forget(path, known, &raced, error))
            return false;
        if (!raced)
            return true;
    }
    *error = racedText(path);
    return false;
}

bool TsIndex::hashSection(const QString& path, const TsIndexSection& section,
                          const QByteArray& oldHex, OpenHash* hash, QString* error) {
    const auto open = m_openHashes.find(path);
    // A kept state is resumed only if it belongs to the row being replaced: same start, same MD5,
    // and no more bytes than the section now has. Comparing the MD5 catches a row that another
    // process has rewritten since.
    if (!oldHex.isEmpty() && open != m_openHashes.end() &&
        open->second.byteOffset == section.byteOffset && open->second.hex == oldHex &&
        open->second.bytes <= section.bytes) {
        *hash = std::move(open->second); // the bytes hashed so far are those of the row
        // The state is taken out, not copied. If the commit then fails or is raced, the next try
        // starts afresh instead of resuming a state that is ahead of the stored row.
        m_openHashes.erase(open);
    } else {
        hash->byteOffset = section.byteOffset;
        hash->bytes = 0;
        hash->hash = std::make_unique<QCryptographicHash>(QCryptographicHash::Md5);
    }
    QFile file;
    QString why;
    // Reading begins after the bytes already hashed: a section at 0 with 4096 bytes hashed and now
    // 4608 long needs only its last 512. A failed seek leaves why empty, hence the text made here.
    if (!openRegularFile(path, &file, &why) || !file.seek(section.byteOffset + hash->bytes)) {
        *error = why.isEmpty() ? path + QStringLiteral(": cannot be read") : why;
        return false;
    }
    while (hash->bytes < section.bytes) {
        // Capped at the section's end, so the bytes of a following section or of a record being
        // appended stay out of the MD5.
        const QByteArray chunk =
            file.read(std::min<int64_t>(kReadChunk, section.bytes - hash->bytes));
        if (chunk.isEmpty()) {
            *error = QStringLiteral("%1: shorter than its records (it changed while it was read)")
                         .arg(path);
            return false;
        }
        hash->hash->addData(chunk);
        hash->bytes += chunk.size();
    }
    // The hash object lives on after its result is taken, and bytes appended later are added to
    // it.
    hash->hex = hash->hash->result().toHex();
    return true;
}

void TsIndex::keepHash(const QString& path, OpenHash hash) {
    // A path that already has an entry replaces it and never causes the clearing, so the map holds
    // at most kOpenHashFiles entries.
    if (m_openHashes.size() >= kOpenHashFiles && m_openHashes.count(path) == 0)
        m_openHashes.clear(); // bounded: the files written most recently build it up again
    m_openHashes[path] = std::move(hash);
}

bool TsIndex::filesUnder(const QString& folder, QStringList* files, QString* error) {
    return m_rows.filesUnder(folder, files, error);
}

bool TsIndex::rowsUnder(const QString& folder, int64_t* rows, QString* error) {
    return m_rows.rowsUnder(folder, rows, error);
}

bool TsIndex::checkFiles(const QStringList& paths, std::vector<TsIndexFileState>* states,
                         QString* error) {
    // Sized before pointers to its elements are taken below; growing it later would leave them
    // dangling.
    states->assign(size_t(paths.size()), TsIndexFileState());
    std::map<QString, std::pair<QStringList, std::vector<TsIndexFileState*>>> folders;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        auto& folder = folders[folderOf(paths[i])];
        folder.first.append(paths[i]);
        // The pointers carry each state back to its place in the input: for a/1, b/1, a/2 the
        // folder a gets states 0 and 2.
        folder.second.push_back(&(*states)[size_t(i)]);
    }
    for (auto& [folder, files] : folders) {
        if (!checkFolder(folder, files.first, &files.second, error))
            return false;
    }
    return true;
}

bool TsIndex::checkFolder(const QString& folder, const QStringList& paths,
                          std::vector<TsIndexFileState*>* states, QString* error) {
    std::map<QString, TsIndexKnownFile> known;
    std::map<QString, TsIndexFileStreams> streams;
    // Two queries serve the whole folder, so an unchanged file needs none of its own in the loop.
    if (!m_rows.knownFilesUnder(folder, &known, error) ||
        !m_rows.streamsUnder(folder, &streams, error))
        return false;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString& path = paths[i];
        TsIndexFileState* state = (*states)[size_t(i)];
        state->path = path;
        FileStamp stamp;
        bool missing = false;
        QString why;
        state->present = readFileStamp(path, &stamp, &missing, &why);
        const auto k = known.find(path);
        const TsIndexKnownFile was = k == known.end() ? TsIndexKnownFile() : k->second;
        if (state->present && unchangedSince(was, stamp)) {
            setKnown(was, streams[path], state);
            state->result.problem = was.problem.isEmpty() ? QString() : path + ": " + was.problem;
            continue;
        }
        // Rows without a known entry still count as indexed, so such a missing file goes on to
        // indexFile, which removes them.
        if (missing && !was.known && streams.count(path) == 0)
            continue; // not there, and never was indexed
        TsIndexKnownFile now;
        TsIndexFileStreams nowStreams;
        // The folder's maps were read before this update and no longer hold for the file, so its
        // entry and streams are read again.
        if (!indexFile(path, Mode::Changed, &state->result, error) ||
            !m_rows.knownFile(path, &now, error) || !m_rows.fileStreams(path, &nowStreams, error))
            return false;
        setKnown(now, nowStreams, state);
    }
    return true;
}

bool TsIndex::heldSpans(const MiniSeedCodes& codes, const ArchiveTimeSpan& range,
                        std::vector<ArchiveTimeSpan>* spans, QString* error) {
    std::vector<TsIndexPiece> pieces;
    // The null pointer stands for no restriction by file.
    if (!m_rows.streamPieces(codes, range, nullptr, &pieces, error))
        return false;
    joinedWithin(std::move(pieces), range, spans);
    return true;
}

bool TsIndex::heldSpans(const MiniSeedCodes& codes, const ArchiveTimeSpan& range,
                        const std::set<QString>& files, std::vector<ArchiveTimeSpan>* spans,
                        QString* error) {
    std::vector<TsIndexPiece> pieces;
    if (!m_rows.streamPieces(codes, range, &files, &pieces, error))
        return false;
    joinedWithin(std::move(pieces), range, spans);
    return true;
}
