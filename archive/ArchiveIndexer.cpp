/*
 * Brings the index in line with the day files found on disk. The rows of vanished files go first,
 * then each file found is handed to the index, whose result is counted in the summary. A failure
 * at any step ends the run, with the summary filled in up to there.
 */
#include "archive/ArchiveIndexer.h"

#include "archive/SdsDayFiles.h"

#include <QDir>
#include <QSet>

namespace {

// Removes the rows of the files under root that the index knows and the archive no longer has.
bool removeGone(const QString& root, const std::vector<SdsDayFile>& files, TsIndex* index,
                ArchiveIndexSummary* summary, QString* error) {
    QStringList known;
    if (!index->filesUnder(root, &known, error))
        return false;
    // A set, so that each known path costs one lookup and not a walk through the files.
    QSet<QString> present;
    for (const SdsDayFile& f : files)
        present.insert(f.path);
    for (const QString& path : known) {
        if (present.contains(path))
            continue;
        if (!index->removeFile(path, error))
            return false;
        ++summary->removed;
    }
    return true;
}

} // namespace

bool indexSdsArchive(const QString& root, TsIndex* index, const ArchiveIndexOptions& options,
                     ArchiveIndexSummary* summary, QString* error) {
    *summary = ArchiveIndexSummary();
    // The search, the removal and the final count all have to use this one spelling of the root.
    const QString top = QDir::cleanPath(root);
    std::vector<SdsDayFile> files;
    if (!findSdsDayFiles(top, &files, error) || !removeGone(top, files, index, summary, error))
        return false;
    summary->files = int64_t(files.size());
    for (const SdsDayFile& f : files) {
        // Asked between files only, so a file begun is finished; the rows are still counted below.
        if (options.stop != nullptr && options.stop->load() != 0) {
            summary->stopped = true;
            break;
        }
        TsIndexFileResult result;
        if (!index->indexFile(f.path, options.mode, &result, error))
            return false;
        if (result.read == TsIndexFileResult::Read::Nothing)
            ++summary->unchanged;
        else
            ++summary->read;
        summary->rowsWritten += result.rowsWritten;
        if (!result.problem.isEmpty())
            summary->problems.append(result.problem);
        if (options.progress)
            options.progress(f.path, result, summary->read + summary->unchanged, summary->files);
    }
    return index->rowsUnder(top, &summary->rows, error);
}
