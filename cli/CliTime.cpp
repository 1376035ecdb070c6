/*
 * Splits microseconds into whole seconds and a six-digit fraction and prints both as UTC.
 */
#include "cli/CliTime.h"

#include <QDateTime>
#include <QTimeZone>

QString cliUtcTime(int64_t us) {
    int64_t seconds = us / 1000000;
    int64_t micro = us % 1000000;
    // Keeps the fraction positive before 1970: -1 becomes second -1 with micro 999999, printed as
    // 23:59:59.999999.
    if (micro < 0) {
        micro += 1000000;
        --seconds;
    }
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc())
               .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           QStringLiteral(".%1Z").arg(micro, 6, 10, QLatin1Char('0'));
}
