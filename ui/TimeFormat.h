#pragma once

#include <QString>

class DateTimeEdit;

// Times are seconds since 1970-01-01 00:00:00 UTC; fractions of a second are shown only where a
// time is the time of a sample (formatSampleTime), never entered.

// Value of entryTime() for a field that holds no complete, real date and time. It is negative,
// so the get-data command refuses it with "Wrong time interval".
constexpr double INVALID_ENTRY_TIME = -1.0;

// Text of `time` in the tables, the results dialog and its progress line, in time format
// `format` (0, 1 or 2): the layout of the entry fields, so that a time shown anywhere can be
// typed or pasted back. Empty for any other format index and for a time whose fields fall
// outside year 1-9999.
QString formatTime(double time, int format);

// formatTime with the milliseconds after the seconds ("01.01.2021 00:00:00.250"; the second
// rounded to the nearest millisecond): the time of a sample as written.
QString formatSampleTime(double time, int format);

// Layout of time format `format` as shown beside the main window's time fields, in `language`
// (0 English, other Russian). A null string for a format index other than 0-2.
QString timeFormatLabel(int format);

// Shows `time` in `edit` in the field's format. A negative time, or one outside year 1-9999,
// shows the format's all-zero text, which entryTime() reads back as INVALID_ENTRY_TIME.
void setEntryTime(DateTimeEdit& edit, double time);

// The time typed in `edit`, or INVALID_ENTRY_TIME when the text is not a complete, real date
// and time in the field's format (see DateTimeEdit::getDateTime).
double entryTime(const DateTimeEdit& edit);
