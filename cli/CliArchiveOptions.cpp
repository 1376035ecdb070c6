/*
 * Reads the options that the archive commands share, from the map the option parser has filled.
 * The readers report through their error argument, while the folder check prints its message
 * itself.
 */
#include "cli/CliArchiveOptions.h"

#include "archive/ArchiveDatabase.h"
#include "cli/CliOptions.h"
#include "cli/CliSession.h"
#include "util/util.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cmath>

// A missing option and an empty value are refused alike. Whether the folder exists is left to
// cliArchiveFolderThere.
bool readCliArchiveRoot(const QMap<QString, QStringList>& values, QString* root, QString* error) {
    const QString given = values.value(QStringLiteral("--archive")).value(0);
    if (given.isEmpty()) {
        *error = cliRequiredText(QStringLiteral("--archive"));
        return false;
    }
    *root = QDir(given).absolutePath();
    return true;
}

// Without --index an empty text is passed on.
QString cliArchiveDatabase(const QMap<QString, QStringList>& values, const QString& root) {
    return resolveArchiveDatabase(root, values.value(QStringLiteral("--index")).value(0));
}

// A plain file at that path is refused too.
bool cliArchiveFolderThere(const char* command, const QString& root) {
    if (QFileInfo(root).isDir())
        return true;
    cliError(command, QCoreApplication::translate("CliArchive", "no archive folder %1").arg(root));
    return false;
}

// An absent option succeeds with us empty, which keeps "not given" apart from time 0. Seconds are
// rounded to whole microseconds: 1.5 becomes 1500000.
bool readCliArchiveTime(const QMap<QString, QStringList>& values, const char* name,
                        std::optional<int64_t>* us, QString* error) {
    us->reset();
    double seconds = 0;
    if (!values.contains(QLatin1String(name)))
        return true;
    if (!readCliTime(values, name, utilCurrentTime(), &seconds, error))
        return false;
    *us = std::llround(seconds * 1e6);
    return true;
}

// One matching selector is enough; an empty list selects every stream.
bool cliArchiveStreamSelected(const std::vector<CliChannel>& selectors,
                              const MiniSeedCodes& codes) {
    if (selectors.empty())
        return true;
    for (const CliChannel& c : selectors) {
        if (cliChannelSelects(
                c, QString::fromLatin1(codes.network), QString::fromLatin1(codes.station),
                QString::fromLatin1(codes.channel), QString::fromLatin1(codes.recordLocation())))
            return true;
    }
    return false;
}
