#include "output/SdsArchive.h"

#include "output/MiniSeedScan.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>

namespace {

constexpr int64_t kUsPerDay = 86400LL * 1000000LL;

bool sameStream(const MiniSeedCodes& a, const MiniSeedCodes& b) {
    return a.network == b.network && a.station == b.station &&
           a.recordLocation() == b.recordLocation() && a.channel == b.channel;
}

// Why the day file at path cannot be used, or empty.
QString refusal(const QString& path, const MiniSeedScan& scan, const MiniSeedCodes& codes) {
    if (scan.status == MiniSeedScan::Status::Unreadable)
        return QCoreApplication::translate("SdsArchive", "cannot be read");
    if (scan.records.empty() &&
        (scan.status == MiniSeedScan::Status::Ok || beginsWithMiniSeedRecord(path)))
        return QCoreApplication::translate("SdsArchive", "shorter than one record");
    if (scan.status == MiniSeedScan::Status::NotMiniSeed)
        return QCoreApplication::translate("SdsArchive", "not miniSEED");
    for (const MiniSeedRecordInfo& r : scan.records) {
        if (!sameStream(r.codes, codes))
            return QCoreApplication::translate("SdsArchive", "holds records of %1, not %2")
                .arg(r.codes.text(), codes.text());
    }
    return QString();
}

// The samples of one record.
struct Piece {
    int64_t startUs;
    int64_t endUs;
    bool seriesStart;
};

// True when a day of days lies between the days of fromUs and toUs (both left out).
bool dayBetween(const std::set<int64_t>& days, int64_t fromUs, int64_t toUs) {
    const auto it = days.upper_bound(sdsDay(fromUs));
    return it != days.end() && *it < sdsDay(toUs);
}

// The records as spans in time order: a record joins the span before it in time when it
// begins within joinUs of its end (or overlaps it), or when the source had nothing between
// them (seriesStart) and no refused day file lies between them.
std::vector<SdsSpan> joinPieces(std::vector<Piece> pieces, int64_t joinUs,
                                const std::set<int64_t>& refusedDays) {
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        return a.startUs != b.startUs ? a.startUs < b.startUs : a.endUs < b.endUs;
    });
    std::vector<SdsSpan> spans;
    for (const Piece& p : pieces) {
        if (!spans.empty() &&
            (p.startUs - spans.back().endUs <= joinUs ||
             (p.seriesStart && !dayBetween(refusedDays, spans.back().endUs, p.startUs)))) {
            spans.back().endUs = std::max(spans.back().endUs, p.endUs);
            continue;
        }
        spans.push_back({p.startUs, p.endUs});
    }
    return spans;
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

QString SdsRefusedFile::text() const {
    return QCoreApplication::translate("SdsArchive", "%1: %2; left as it is").arg(path, why);
}

std::set<int64_t> SdsHoldings::refusedDays() const {
    std::set<int64_t> days;
    for (const SdsRefusedFile& f : refused)
        days.insert(f.day);
    return days;
}

SdsHoldings readSdsHoldings(const QString& root, const MiniSeedCodes& codes, int64_t firstDay,
                            int64_t lastDay, double interval, bool repair) {
    SdsHoldings holdings;
    std::vector<Piece> pieces;
    for (int64_t day = firstDay; day <= lastDay; ++day) {
        const QString path = sdsDayFilePath(root, codes, day);
        if (repair)
            QFile::remove(sdsPartFilePath(path));
        // Checked before the file is read: reading would follow the link.
        if (QFileInfo(path).isSymbolicLink()) {
            holdings.refused.push_back(
                {day, path, QCoreApplication::translate("SdsArchive", "a symbolic link")});
            continue;
        }
        MiniSeedScan scan = scanMiniSeedFile(path);
        if (scan.status == MiniSeedScan::Status::Missing)
            continue;
        const QString why = refusal(path, scan, codes);
        if (!why.isEmpty()) {
            holdings.refused.push_back({day, path, why});
            continue;
        }
        if (scan.tailBytes > 0 && repair) {
            if (!QFile::resize(path, scan.fileBytes - scan.tailBytes)) {
                holdings.refused.push_back(
                    {day, path,
                     QCoreApplication::translate("SdsArchive",
                                                 "a partial record at its end cannot be cut off")});
                continue;
            }
            holdings.cut.append(
                QCoreApplication::translate(
                    "SdsArchive", "%1: a partial record (%2 bytes) at its end was cut off")
                    .arg(path)
                    .arg(scan.tailBytes));
        }
        for (const MiniSeedRecordInfo& r : scan.records)
            pieces.push_back({r.startUs, r.endUs, r.seriesStart});
    }
    holdings.spans =
        joinPieces(std::move(pieces), std::llround(interval * 1.5e6), holdings.refusedDays());
    return holdings;
}
