#include "archive/SdsDayFiles.h"

#include "output/SdsArchive.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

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

} // namespace

bool findSdsDayFiles(const QString& root, std::vector<SdsDayFile>* files, QString* error) {
    const QString top = QDir::cleanPath(root);
    const QFileInfo info(top);
    if (!info.isDir() || !info.isReadable()) {
        *error = QStringLiteral("%1: no archive folder there").arg(top);
        return false;
    }
    files->clear();
    const QDir dir(top);
    for (const QString& year : subfolders(top)) {
        for (const QString& network : subfolders(dir.filePath(year))) {
            const QString networkPath = dir.filePath(year + QLatin1Char('/') + network);
            for (const QString& station : subfolders(networkPath)) {
                const QString stationPath = networkPath + QLatin1Char('/') + station;
                for (const QString& channel : subfolders(stationPath))
                    addDayFiles(top, stationPath + QLatin1Char('/') + channel, files);
            }
        }
    }
    return true;
}
