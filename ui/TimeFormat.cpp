/*
 * Converts between times in seconds and the three text layouts, and moves times into and out of
 * the entry fields. Both text functions go through formatFields, and setEntryTime shares its
 * splitShowable check, so tables and fields refuse the same out-of-range years. Failure has no
 * error path: text comes back empty, a field is cleared, and entryTime returns INVALID_ENTRY_TIME.
 */
#include "ui/TimeFormat.h"

#include "ui/DateTimeEdit.h"
#include "util/util.h"
#include <QCoreApplication>

namespace {

struct SplitTime {
    int year = 0, doy = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

bool inRange(int value, int low, int high) {
    return value >= low && value <= high;
}

// Splits `time` into calendar fields; false when they fall outside what the formats can show.
bool splitShowable(double time, SplitTime& t) {
    if (!timeSplit(time, &t.year, &t.doy, &t.hour, &t.minute, &t.second, &t.millisecond))
        return false;
    if (!inRange(t.year, 1, 9999) || !inRange(t.doy, 1, 366) || !inRange(t.hour, 0, 23) ||
        !inRange(t.minute, 0, 59) || !inRange(t.second, 0, 59))
        return false;
    return dayOfYearToMonthDay(t.year, t.doy, &t.month, &t.day) && inRange(t.month, 1, 12) &&
           inRange(t.day, 1, 31);
}

// The text of a time in a format, the second followed by its milliseconds when asked.
QString formatFields(double time, int format, bool milliseconds) {
    SplitTime t;
    // The index is checked here, so the switch's default case below can only mean format 2.
    if (format < 0 || format > 2 || !splitShowable(time, t))
        return QString();
    const QString second = QString::asprintf("%02d", t.second) +
                           (milliseconds ? QString::asprintf(".%03d", t.millisecond) : QString());
    switch (format) {
    case 0:
        return QString::asprintf("%02d.%02d.%04d %02d:%02d:", t.month, t.day, t.year, t.hour,
                                 t.minute) +
               second;
    case 1:
        // Day of year padded to three digits: 1 February 2021 at midnight gives "2021.032
        // 00:00:00".
        return QString::asprintf("%04d.%03d %02d:%02d:", t.year, t.doy, t.hour, t.minute) + second;
    default:
        return QString::asprintf("%02d:%02d:", t.hour, t.minute) + second +
               QString::asprintf(" %02d/%02d/%04d", t.day, t.month, t.year);
    }
}

} // namespace

QString formatTime(double time, int format) {
    return formatFields(time, format, false);
}

QString formatSampleTime(double time, int format) {
    return formatFields(time, format, true);
}

// The case numbers must stay in step with the layouts in formatFields. The text is translated at
// each call, so a label already shown needs a new call after a language change.
QString timeFormatLabel(int format) {
    switch (format) {
    case 0:
        return QCoreApplication::translate("TimeFormat", "MM.DD.YYYY hour:min:sec");
    case 1:
        return QCoreApplication::translate("TimeFormat", "YYYY.DDD hour:min:sec");
    case 2:
        return QCoreApplication::translate("TimeFormat", "hour:min:sec DD/MM/YYYY");
    default:
        return QString();
    }
}

void setEntryTime(DateTimeEdit& edit, double time) {
    SplitTime t;
    // Negative times are refused here though formatTime may show them: INVALID_ENTRY_TIME would
    // otherwise appear as the last second of 1969.
    if (time < 0 || !splitShowable(time, t)) {
        edit.clearDateTime();
        return;
    }
    // The milliseconds are dropped, so a time of 10.25 reads back through entryTime as 10.
    edit.setDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

double entryTime(const DateTimeEdit& edit) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!edit.getDateTime(&year, &month, &day, &hour, &minute, &second))
        return INVALID_ENTRY_TIME;
    return timeCompose(year, monthDayToDayOfYear(year, month, day), hour, minute, second, 0);
}
