#include "archive/SdsDayFiles.h"

#include "output/SdsArchive.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <tuple>

namespace {

// The folders of folder that are no symbolic links.
QStringList subfolders(const QString& folder) {
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
}

// The codes and day a day file's name gives (NET.STA.LOC.CHA.D.YEAR.DOY); false when it is
// no such name.
bool parseDayFileName(const QString& name, MiniSeedCodes* codes, int64_t* day) {
    const QStringList parts = name.split(QLatin1Char('.'));
    if (parts.size() != 7 || parts[4] != QLatin1String("D") || parts[5].size() != 4 ||
        parts[6].size() != 3)
        return false;
    bool yearOk = false;
    bool dayOk = false;
    const int year = parts[5].toInt(&yearOk);
    const int dayOfYear = parts[6].toInt(&dayOk);
    const QDate first(year, 1, 1);
    if (!yearOk || !dayOk || !first.isValid() || dayOfYear < 1)
        return false;
    *codes = {parts[0].toLatin1(), parts[1].toLatin1(), parts[2].toLatin1(), parts[3].toLatin1()};
    *day = first.addDays(dayOfYear - 1).toJulianDay() - QDate(1970, 1, 1).toJulianDay();
    return true;
}

void addDayFiles(const QString& root, const QString& folder, std::vector<SdsDayFile>* files) {
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& entry : entries) {
        SdsDayFile file;
        file.path = entry.filePath();
        // The name read back must be the one the archive gives the codes and day, in its
        // place: other files are no day files.
        if (!entry.isSymLink() && entry.isFile() &&
            parseDayFileName(entry.fileName(), &file.codes, &file.day) &&
            sdsDayFilePath(root, file.codes, file.day) == file.path)
            files->push_back(file);
    }
}

bool readableFolder(const QString& top, QString* error) {
    const QFileInfo info(top);
    if (info.isDir() && info.isReadable())
        return true;
    *error = QStringLiteral("%1: no archive folder there").arg(top);
    return false;
}

// The channel folder of the stream's day files under the year folder year of top, as
// sdsDayFilePath places them; empty when it is not there or a folder on the way is a symbolic
// link.
QString streamFolder(const QString& top, const QString& year, const MiniSeedCodes& codes) {
    bool isYear = false;
    const QDate first(year.toInt(&isYear), 1, 1);
    if (!isYear || !first.isValid())
        return QString();
    const int64_t day = first.toJulianDay() - QDate(1970, 1, 1).toJulianDay();
    const QString folder = QFileInfo(sdsDayFilePath(top, codes, day)).path();
    const QString yearFolder = top + QLatin1Char('/') + year;
    if (!folder.startsWith(yearFolder + QLatin1Char('/')))
        return QString();
    for (QString f = folder; f != yearFolder; f = QFileInfo(f).path()) {
        const QFileInfo info(f);
        if (!info.isDir() || info.isSymLink())
            return QString();
    }
    return folder;
}

// Calls visit with each channel folder of the archive at top (TOP/YEAR/NET/STA/CHA.D, no
// symbolic link on the way); false with *error when top is not a folder that can be read.
bool forEachChannelFolder(const QString& top, const std::function<void(const QString&)>& visit,
                          QString* error) {
    if (!readableFolder(top, error))
        return false;
    const QDir dir(top);
    for (const QString& year : subfolders(top)) {
        for (const QString& network : subfolders(dir.filePath(year))) {
            const QString networkPath = dir.filePath(year + QLatin1Char('/') + network);
            for (const QString& station : subfolders(networkPath)) {
                const QString stationPath = networkPath + QLatin1Char('/') + station;
                for (const QString& channel : subfolders(stationPath))
                    visit(stationPath + QLatin1Char('/') + channel);
            }
        }
    }
    return true;
}

bool codesBefore(const MiniSeedCodes& a, const MiniSeedCodes& b) {
    return std::make_tuple(a.network, a.station, a.recordLocation(), a.channel) <
           std::make_tuple(b.network, b.station, b.recordLocation(), b.channel);
}

} // namespace

bool findSdsDayFiles(const QString& root, std::vector<SdsDayFile>* files, QString* error) {
    const QString top = QDir::cleanPath(root);
    files->clear();
    return forEachChannelFolder(
        top, [&](const QString& folder) { addDayFiles(top, folder, files); }, error);
}

bool findSdsStreams(const QString& root, std::vector<MiniSeedCodes>* streams, QString* error) {
    const QString top = QDir::cleanPath(root);
    streams->clear();
    std::vector<SdsDayFile> files;
    const auto visit = [&](const QString& folder) {
        files.clear();
        addDayFiles(top, folder, &files);
        for (const SdsDayFile& f : files) {
            const auto at =
                std::lower_bound(streams->begin(), streams->end(), f.codes, codesBefore);
            if (at == streams->end() || !at->sameStream(f.codes))
                streams->insert(at, f.codes);
        }
    };
    return forEachChannelFolder(top, visit, error);
}

bool findSdsStreamDayFiles(const QString& root, const MiniSeedCodes& codes,
                           std::vector<SdsDayFile>* files, QString* error) {
    const QString top = QDir::cleanPath(root);
    files->clear();
    if (!readableFolder(top, error))
        return false;
    std::vector<SdsDayFile> found;
    for (const QString& year : subfolders(top)) {
        const QString folder = streamFolder(top, year, codes);
        if (folder.isEmpty())
            continue;
        found.clear();
        addDayFiles(top, folder, &found);
        for (const SdsDayFile& f : found) {
            if (f.codes.sameStream(codes))
                files->push_back(f);
        }
    }
    std::sort(files->begin(), files->end(),
              [](const SdsDayFile& a, const SdsDayFile& b) { return a.day < b.day; });
    return true;
}
