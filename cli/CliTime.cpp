#include "cli/CliTime.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

bool parseEpoch(const QString& text, double* seconds) {
    static const QRegularExpression epoch(QStringLiteral("^\\d{1,12}(\\.\\d+)?$"));
    if (!epoch.match(text).hasMatch())
        return false;
    bool ok = false;
    *seconds = text.toDouble(&ok); // QString numbers do not follow the C locale
    return ok;
}

bool parseRelative(const QString& text, double now, double* seconds) {
    static const QRegularExpression relative(
        QStringLiteral("^(?:now|now([+-])|(-))(?:(\\d+(?:\\.\\d+)?)([smhd]))?$"));
    const QRegularExpressionMatch m = relative.match(text);
    const bool hasOffset = !m.captured(3).isEmpty();
    const bool needsOffset = !m.captured(1).isEmpty() || !m.captured(2).isEmpty();
    if (!m.hasMatch() || hasOffset != needsOffset)
        return false;
    static const QString units = QStringLiteral("smhd");
    static const double unitSeconds[] = {1, 60, 3600, 86400};
    double offset = 0;
    if (hasOffset) {
        offset = m.captured(3).toDouble() * unitSeconds[units.indexOf(m.captured(4))];
        if (m.captured(1) != QLatin1String("+"))
            offset = -offset;
    }
    *seconds = now + offset;
    return true;
}

// Seconds of the day from hours, minutes, seconds and a fraction (".5"); false for a time that
// does not exist.
bool timeOfDay(const QString& h, const QString& m, const QString& s, const QString& fraction,
               double* seconds) {
    const QTime time(h.isEmpty() ? 0 : h.toInt(), m.isEmpty() ? 0 : m.toInt(),
                     s.isEmpty() ? 0 : s.toInt());
    if (!time.isValid())
        return false;
    *seconds = time.msecsSinceStartOfDay() / 1000.0 +
               (fraction.isEmpty() ? 0.0 : (QLatin1Char('0') + fraction).toDouble());
    return true;
}

double midnight(const QDate& date) {
    return double(QDateTime(date, QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch());
}

// A date given by year and day of the year (1 to 365 or 366); invalid when there is no such day.
QDate dayOfYear(int year, int day) {
    const QDate first(year, 1, 1);
    if (day < 1 || day > first.daysInYear())
        return {};
    return first.addDays(day - 1);
}

bool parseCalendar(const QString& text, double* seconds) {
    static const QRegularExpression calendar(
        QStringLiteral("^(\\d{4})(?:-(\\d{2})-(\\d{2})|-(\\d{3}))"
                       "(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2})(\\.\\d+)?)?)?Z?$"));
    static const QRegularExpression times(
        QStringLiteral("^(\\d{4}):(\\d{3})-(\\d{2}):(\\d{2}):(\\d{2})(\\.\\d+)?Z?$"));
    QRegularExpressionMatch m = calendar.match(text);
    QDate date;
    double day = 0;
    if (m.hasMatch()) {
        const int year = m.captured(1).toInt();
        date = m.captured(4).isEmpty() ? QDate(year, m.captured(2).toInt(), m.captured(3).toInt())
                                       : dayOfYear(year, m.captured(4).toInt());
        if (!timeOfDay(m.captured(5), m.captured(6), m.captured(7), m.captured(8), &day))
            return false;
    } else if ((m = times.match(text)).hasMatch()) {
        date = dayOfYear(m.captured(1).toInt(), m.captured(2).toInt());
        if (!timeOfDay(m.captured(3), m.captured(4), m.captured(5), m.captured(6), &day))
            return false;
    } else {
        return false;
    }
    if (!date.isValid())
        return false;
    *seconds = midnight(date) + day;
    return true;
}

} // namespace

bool parseCliTime(const QString& text, double now, double* seconds) {
    return parseEpoch(text, seconds) || parseRelative(text, now, seconds) ||
           parseCalendar(text, seconds);
}

QString cliUtcTime(int64_t us) {
    int64_t seconds = us / 1000000;
    int64_t micro = us % 1000000;
    if (micro < 0) {
        micro += 1000000;
        --seconds;
    }
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc())
               .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           QStringLiteral(".%1Z").arg(micro, 6, 10, QLatin1Char('0'));
}
