/*
 * Sends the inputs to one of two loaders: a single file that does not begin with a miniSEED record
 * goes to loadTraceSet(), anything else has its folders expanded and goes to loadMiniSeedSet().
 */
#include "vantler/InputSet.h"

#include "output/ControlEscape.h"
#include "output/MiniSeedScan.h"
#include "vantler/MiniSeedSet.h"

#include <QFileInfo>

namespace {

// The miniSEED files of the inputs, folders expanded; messages for folders with none or with
// more than can be read.
QStringList expandFolders(const QStringList& inputs, QStringList* messages) {
    // Keeps the order of the inputs, each folder's files taking the folder's place.
    QStringList files;
    for (const QString& input : inputs) {
        if (!QFileInfo(input).isDir()) {
            files << input;
            continue;
        }
        bool more = false;
        const QStringList inFolder = miniSeedFilesIn(input, kMaxFolderFiles, &more);
        if (inFolder.isEmpty())
            *messages << QStringLiteral("%1: holds no miniSEED files").arg(input);
        if (more)
            *messages << QStringLiteral("%1: only its first %2 miniSEED files are read")
                             .arg(input)
                             .arg(kMaxFolderFiles);
        files << inFolder;
    }
    return files;
}

} // namespace

std::shared_ptr<TraceSet> loadInputs(const QStringList& inputs, const LoadOptions& options) {
    if (inputs.size() == 1 && !QFileInfo(inputs.front()).isDir() &&
        !beginsWithMiniSeedRecord(inputs.front()))
        return loadTraceSet(inputs.front(), options);
    QStringList messages;
    const QStringList files = expandFolders(inputs, &messages);
    std::shared_ptr<TraceSet> set = loadMiniSeedSet(files, options);
    // value(0) gives an empty path for an empty list, where front() would not be allowed.
    set->path = inputs.value(0);
    // Names typed or found on disk may hold control characters. Only the messages made here are
    // escaped, before the loader's own are appended.
    for (QString& message : messages)
        message = escapeControls(message);
    set->messages = messages + set->messages;
    return set;
}
