/*
 * Lets the user type a date and time in one of three layouts and hands it back as numbers.
 * setFormat() chooses the layout and must come before reading or writing: with an index outside 0
 * to 2, reads fail and writes empty the field. getDateTime() scans the text, asks that the mask be
 * filled and then checks the calendar. Each change of the text runs the same check through
 * updateMark(), which tints the field when a complete entry is no real time.
 */
#include "ui/DateTimeEdit.h"

#include "util/util.h"

#include <QByteArray>
#include <QEvent>
#include <QPalette>
#include <cctype>
#include <cstdio>

namespace {

struct EntryFormat {
    const char* mask;
    const char* zeroText;
};

// The row number is the format index, so the order must agree with the switches in setDateTime()
// and scanFields() and with the bound in validFormat(). N in a mask takes letters as well as
// digits; the scan is what refuses letters.
const EntryFormat ENTRY_FORMATS[] = {
    {"NN.NN.NNNN NN:NN:NN", "00.00.0000 00:00:00"},
    {"NNNN.NNN NN:NN:NN", "0000.000 00:00:00"},
    {"NN:NN:NN NN/NN/NNNN", "00:00:00 00/00/0000"},
};

bool validFormat(int index) {
    return index >= 0 && index <= 2;
}

// A negative offset means that sscanf never got to its "%n". The cast is needed because isspace is
// undefined for negative char values, which Latin-1 letters can give.
bool onlyBlanksFrom(const char* text, int offset) {
    if (offset < 0)
        return false;
    for (const char* p = text + offset; *p; ++p)
        if (!std::isspace(static_cast<unsigned char>(*p)))
            return false;
    return true;
}

bool inRange(int value, int low, int high) {
    return value >= low && value <= high;
}

// The calendar helpers refuse a month or day that is not in the year.
bool validDateTime(int year, int month, int day, int hour, int minute, int second) {
    // The year is tested first, so the calendar helper sees only years 1 to 9999.
    return inRange(year, 1, 9999) && monthDayToDayOfYear(year, month, day) > 0 &&
           inRange(hour, 0, 23) && inRange(minute, 0, 59) && inRange(second, 0, 59);
}

} // namespace

DateTimeEdit::DateTimeEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, &DateTimeEdit::updateMark);
}

bool DateTimeEdit::impossible() const {
    if (!validFormat(fmt) || !hasAcceptableInput())
        return false; // not typed in full yet
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    return !getDateTime(&year, &month, &day, &hour, &minute, &second);
}

QString DateTimeEdit::markText() {
    return tr("No such date and time: this time cannot be used");
}

void DateTimeEdit::updateMark() {
    const bool marked = impossible();
    // Runs at each keystroke, so palette and tool tip are touched only when the verdict changes.
    if (marked == m_marked)
        return;
    m_marked = marked;
    QPalette colours = palette();
    if (marked)
        colours.setColor(QPalette::Base, QColor(255, 210, 210));
    else
        colours.setColor(QPalette::Base, QPalette().color(QPalette::Base));
    setPalette(colours);
    setToolTip(marked ? markText() : QString());
}

void DateTimeEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    // The tool tip was translated when it was set, so it has to be set again in the new language.
    if (event->type() == QEvent::LanguageChange && m_marked)
        setToolTip(markText());
}

DateTimeEdit::~DateTimeEdit() = default;

void DateTimeEdit::setFormat(int index) {
    // Stored before the text changes, because setText() triggers updateMark(), which reads fmt.
    fmt = index;
    if (!validFormat(index))
        return;
    setInputMask(QString::fromLatin1(ENTRY_FORMATS[index].mask));
    setText(QString::fromLatin1(ENTRY_FORMATS[index].zeroText));
}

void DateTimeEdit::clearDateTime() {
    setText(validFormat(fmt) ? QString::fromLatin1(ENTRY_FORMATS[fmt].zeroText) : QString());
}

void DateTimeEdit::setDateTime(int year, int month, int day, int hour, int minute, int second) {
    switch (fmt) {
    case 0:
        setText(QString::asprintf("%02d.%02d.%04d %02d:%02d:%02d", month, day, year, hour, minute,
                                  second));
        break;
    case 1:
        // Day of the year: 5 March 2023 is 31 + 28 + 5 = 64, giving "2023.064".
        setText(QString::asprintf("%04d.%03d %02d:%02d:%02d", year,
                                  monthDayToDayOfYear(year, month, day), hour, minute, second));
        break;
    case 2:
        setText(QString::asprintf("%02d:%02d:%02d %02d/%02d/%04d", hour, minute, second, day, month,
                                  year));
        break;
    default:
        setText(QString());
        break;
    }
}

// Scans the text with the format's read pattern; true when every field was read and only blanks
// follow. "%n" records where the pattern ended; it stays -1 when scanning stopped early.
bool DateTimeEdit::scanFields(int* year, int* month, int* day, int* hour, int* minute,
                              int* second) const {
    const QByteArray bytes = text().toLatin1();
    const char* s = bytes.constData();
    int end = -1;
    int count = 0;
    switch (fmt) {
    case 0:
        // Suppressed separators and "%n" do not add to the count, so a full scan gives 6.
        // "03.05.2023 10:20:30" leaves end at 19, the end of the text.
        count = std::sscanf(s, "%2d%*[., ]%2d%*[., ]%4d%*[:, ]%2d%*[:,// ]%2d%*[:,// ]%2d%n", month,
                            day, year, hour, minute, second, &end);
        return count == 6 && onlyBlanksFrom(s, end);
    case 1: {
        int doy = 0;
        count = std::sscanf(s, "%4d%*[., ]%3d%*[ ]%2d%*[: ]%2d%*[: ]%2d%n", year, &doy, hour,
                            minute, second, &end);
        // Month and day exist only for a day inside the year.
        int m = 0, d = 0;
        // The count comes first, as year and day are usable only once both were read. Day 366 of
        // 2023 is refused here.
        if (count < 2 || !inRange(*year, 1, 9999) || !dayOfYearToMonthDay(*year, doy, &m, &d))
            return false;
        *month = m;
        *day = d;
        return count == 5 && onlyBlanksFrom(s, end);
    }
    case 2:
        count = std::sscanf(s, "%2d%*[:, ]%2d%*[,: ]%2d%*[:, ]%2d%*[:,// ]%2d%*[:,// ]%4d%n", hour,
                            minute, second, day, month, year, &end);
        return count == 6 && onlyBlanksFrom(s, end);
    default:
        return false;
    }
}

// On false the outputs may already hold some of the fields, so callers must not use them.
bool DateTimeEdit::getDateTime(int* year, int* month, int* day, int* hour, int* minute,
                               int* second) const {
    if (!scanFields(year, month, day, hour, minute, second))
        return false;
    // The scan also reads short fields, as in "3.5.2023", so positions left blank in the mask are
    // caught here.
    if (!inputMask().isEmpty() && !hasAcceptableInput())
        return false;
    return validDateTime(*year, *month, *day, *hour, *minute, *second);
}
