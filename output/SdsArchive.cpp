#include "output/SdsArchive.h"

#include "output/MiniSeedScan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <ctime>

namespace {

constexpr int64_t kUsPerDay = 86400LL * 1000000LL;

bool sameStream(const MiniSeedCodes& a, const MiniSeedCodes& b) {
    return a.network == b.network && a.station == b.station &&
           a.recordLocation() == b.recordLocation() && a.channel == b.channel;
}

// Why the day file cannot be appended to, or empty.
QString refusal(const MiniSeedScan& scan, const MiniSeedCodes& codes) {
    if (scan.status == MiniSeedScan::Status::NotMiniSeed)
        return QStringLiteral("not miniSEED");
    if (scan.status == MiniSeedScan::Status::Unreadable)
        return QStringLiteral("cannot be read");
    for (const MiniSeedRecordInfo& r : scan.records) {
        if (!sameStream(r.codes, codes))
            return QStringLiteral("holds records of %1, not %2").arg(r.codes.text(), codes.text());
    }
    return QString();
}

// Joins a span to the last when it follows within joinUs, or when the source had nothing
// between them (seriesStart).
void addSpan(std::vector<SdsSpan>* spans, int64_t startUs, int64_t endUs, int64_t joinUs,
             bool seriesStart = false) {
    if (!spans->empty() && startUs >= spans->back().startUs &&
        (seriesStart || startUs - spans->back().endUs <= joinUs)) {
        spans->back().endUs = std::max(spans->back().endUs, endUs);
        return;
    }
    spans->push_back({startUs, endUs});
}

} // namespace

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
    const QString name = QStringLiteral("%1.%2.%3.%4.D.%5.%6")
                             .arg(net, sta, QString::fromLatin1(codes.recordLocation()), cha, year)
                             .arg(tm.tm_yday + 1, 3, 10, QLatin1Char('0'));
    return QDir(root).filePath(QStringLiteral("%1/%2/%3/%4.D/%5").arg(year, net, sta, cha, name));
}

QString sdsPartFilePath(const QString& dayFile) {
    const QFileInfo info(dayFile);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".part"));
}

SdsHoldings readSdsHoldings(const QString& root, const MiniSeedCodes& codes, int64_t firstDay,
                            int64_t lastDay, double interval, bool repair) {
    SdsHoldings holdings;
    const int64_t joinUs = std::llround(interval * 1.5e6);
    for (int64_t day = firstDay; day <= lastDay; ++day) {
        const QString path = sdsDayFilePath(root, codes, day);
        if (repair)
            QFile::remove(sdsPartFilePath(path));
        MiniSeedScan scan = scanMiniSeedFile(path);
        if (scan.status == MiniSeedScan::Status::Missing)
            continue;
        const QString why = refusal(scan, codes);
        if (!why.isEmpty()) {
            holdings.refused.append(QStringLiteral("%1: %2; left as it is").arg(path, why));
            holdings.refusedDays.insert(day);
            addSpan(&holdings.spans, day * kUsPerDay, (day + 1) * kUsPerDay - 1, joinUs);
            continue;
        }
        if (scan.tailBytes > 0 && repair) {
            if (!QFile::resize(path, scan.fileBytes - scan.tailBytes)) {
                holdings.errors.append(
                    QStringLiteral("%1: a partial record at its end cannot be cut off").arg(path));
                holdings.refusedDays.insert(day);
                addSpan(&holdings.spans, day * kUsPerDay, (day + 1) * kUsPerDay - 1, joinUs);
                continue;
            }
            holdings.cut.append(QStringLiteral("%1: a partial record (%2 bytes) at its end was "
                                               "cut off")
                                    .arg(path)
                                    .arg(scan.tailBytes));
        }
        for (const MiniSeedRecordInfo& r : scan.records)
            addSpan(&holdings.spans, r.startUs, r.endUs, joinUs, r.seriesStart);
    }
    return holdings;
}
