/*
 * Maps a stream and a time to its place in the archive: a time becomes a UTC day number, and that
 * number with the stream's codes becomes the day file's path and the hidden name beside it. The
 * functions keep no state and touch no file.
 */
#include "output/SdsArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <ctime>

namespace {

constexpr int64_t kUsPerDay = 86400LL * 1000000LL;

} // namespace

// Rounds down, also before 1970, where plain division would round towards zero: -1 us gives day
// -1, as does exactly -86400000000 us, and one microsecond earlier gives -2.
int64_t sdsDay(int64_t us) {
    return us >= 0 ? us / kUsPerDay : -((-us - 1) / kUsPerDay) - 1;
}

QString sdsDayFilePath(const QString& root, const MiniSeedCodes& codes, int64_t day) {
    const time_t t = time_t(day * 86400);
    struct tm tm {};
    gmtime_r(&t, &tm);
    const QString year = QString::number(tm.tm_year + 1900);
    const QString net = QString::fromLatin1(codes.network);
    const QString sta = QString::fromLatin1(codes.station);
    const QString cha = QString::fromLatin1(codes.channel);
    // tm_yday counts from 0, so 1 February (31) is written as 032.
    const QString name = QStringLiteral("%1.%2.%3.%4.D.%5.%6")
                             .arg(net, sta, QString::fromLatin1(codes.recordLocation()), cha, year)
                             .arg(tm.tm_yday + 1, 3, 10, QLatin1Char('0'));
    return QDir(root).filePath(QStringLiteral("%1/%2/%3/%4.D/%5").arg(year, net, sta, cha, name));
}

QString sdsPartFilePath(const QString& dayFile) {
    const QFileInfo info(dayFile);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".part"));
}

QString SdsRefusedFile::text() const {
    return QCoreApplication::translate("SdsArchive", "%1: %2; left as it is").arg(path, why);
}

std::set<int64_t> SdsHoldings::refusedDays() const {
    std::set<int64_t> days;
    for (const SdsRefusedFile& f : refused)
        days.insert(f.day);
    return days;
}
