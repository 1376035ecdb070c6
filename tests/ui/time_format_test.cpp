/*
 * Checks that epoch seconds and their text agree in both directions for the three date layouts,
 * numbered 0 to 2. The table functions turn a time into text, the entry field is written by
 * setEntryTime and read back by entryTime, and the label names the layout beside the field. The
 * tests compare these with one another as well as with fixed texts, so a layout changed in one
 * place alone fails here. Order matters for the field: setFormat replaces its text, so the format
 * is set before a time or text is put in.
 */
#include "tests/support/InLanguage.h"
#include "ui/DateTimeEdit.h"
#include "ui/TimeFormat.h"
#include "util/util.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Month 5 and day 3 differ, so a layout that swaps them is caught. Its day of the year is 31 + 28
// + 31 + 30 + 3 = 123.
constexpr double MAY_3_2011 = 1304426063;   // 2011-05-03 12:34:23 UTC
// The first second whose year no longer fits four digits; one second earlier is still shown, as
// 12.31.9999 23:59:59.
constexpr double YEAR_10000 = 253402300800; // 10000-01-01 00:00:00 UTC

// An empty text means that the time or the format cannot be shown.
struct TableCase {
    double time;
    int format;
    const char* text;
};

TEST(FormatTime, ShowsTimesInTheLayoutOfEachFormat) {
    const TableCase cases[] = {
        {0, 0, "01.01.1970 00:00:00"},
        {0, 1, "1970.001 00:00:00"},
        {0, 2, "00:00:00 01/01/1970"},
        {MAY_3_2011, 0, "05.03.2011 12:34:23"},
        {MAY_3_2011, 1, "2011.123 12:34:23"},
        {MAY_3_2011, 2, "12:34:23 03/05/2011"},
        {MAY_3_2011 + 0.9, 0, "05.03.2011 12:34:23"}, // fractions are dropped, not rounded up
        {YEAR_10000 - 1, 0, "12.31.9999 23:59:59"},
        {MAY_3_2011, 3, ""},
        {MAY_3_2011, -1, ""},
        {YEAR_10000, 0, ""},
        {YEAR_10000, 1, ""},
        {YEAR_10000, 2, ""},
    };
    // Qt compares a null QString equal to an empty one, so the rows with "" accept either.
    for (const TableCase& c : cases)
        EXPECT_EQ(formatTime(c.time, c.format), QString::fromLatin1(c.text))
            << c.time << " format " << c.format;
}

// The time of a sample keeps its milliseconds (rounded to the nearest), in every format.
TEST(FormatSampleTime, KeepsTheMilliseconds) {
    // 0.0125 s is 12.5 ms and shows as .013; 0.9996 s rounds to 1000 ms, which has to carry into
    // the seconds and give 24.000 rather than 23.1000.
    const TableCase cases[] = {
        {MAY_3_2011 + 0.25, 0, "05.03.2011 12:34:23.250"},
        {MAY_3_2011 + 0.25, 1, "2011.123 12:34:23.250"},
        {MAY_3_2011 + 0.25, 2, "12:34:23.250 03/05/2011"},
        {MAY_3_2011 + 0.0125, 0, "05.03.2011 12:34:23.013"},
        {MAY_3_2011 + 0.9996, 0, "05.03.2011 12:34:24.000"},
        {MAY_3_2011, 3, ""},
        {YEAR_10000, 0, ""},
    };
    for (const TableCase& c : cases)
        EXPECT_EQ(formatSampleTime(c.time, c.format), QString::fromLatin1(c.text))
            << c.time << " format " << c.format;
}

struct EntryCase {
    double time;
    int format;
    const char* text;
};

// Whole seconds only: the entry layouts have no place for a fraction, and the time read back is
// compared for equality.
const EntryCase ENTRY_CASES[] = {
    {0, 0, "01.01.1970 00:00:00"},        {0, 1, "1970.001 00:00:00"},
    {0, 2, "00:00:00 01/01/1970"},        {MAY_3_2011, 0, "05.03.2011 12:34:23"},
    {MAY_3_2011, 1, "2011.123 12:34:23"}, {MAY_3_2011, 2, "12:34:23 03/05/2011"},
    {1330473600, 1, "2012.060 00:00:00"}, // 29 February 2012
};

TEST(EntryField, WritesEachFormatAndReadsTheSameTimeBack) {
    for (const EntryCase& c : ENTRY_CASES) {
        // A new field for each case, so that no text or mask is carried over from the format
        // before.
        DateTimeEdit edit;
        edit.setFormat(c.format);
        setEntryTime(edit, c.time);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.text)) << c.time << " format " << c.format;
        EXPECT_EQ(entryTime(edit), c.time) << c.text;
    }
}

// One layout per format: the entry field, the tables and the label beside the fields agree, so a
// time copied from a table can be pasted into a field.
TEST(EntryField, ShowsTimesAsTheTablesAndTheLabelDo) {
    for (const EntryCase& c : ENTRY_CASES) {
        DateTimeEdit edit;
        edit.setFormat(c.format);
        setEntryTime(edit, c.time);
        EXPECT_EQ(edit.text(), formatTime(c.time, c.format)) << "format " << c.format;
    }
    struct Fields {
        int language;
        const char* names[7]; // year, day of year, month, day, hour, minute, second
    };
    // The names stand in the order of `values`, since one index picks both.
    const Fields languages[] = {{0, {"YYYY", "DDD", "MM", "DD", "hour", "min", "sec"}},
                                {1, {"ГГГГ", "ДДД", "ММ", "ДД", "час", "мин", "сек"}}};
    const char* values[] = {"2011", "123", "05", "03", "12", "34", "23"}; // MAY_3_2011
    for (const Fields& f : languages) {
        for (int format = 0; format < 3; ++format) {
            QString filled = inLanguage(f.language, [format] { return timeFormatLabel(format); });
            // The order of the replacements matters: DDD has to go before DD, or "YYYY.DDD" would
            // become "2011.03D". The search minds case, so MM leaves "min" alone.
            for (int field = 0; field < 7; ++field)
                filled.replace(QString::fromUtf8(f.names[field]), QLatin1String(values[field]));
            EXPECT_EQ(filled, formatTime(MAY_3_2011, format))
                << "format " << format << " language " << f.language;
        }
    }
}

TEST(EntryField, TimeSurvivesAChangeOfFormat) {
    DateTimeEdit edit;
    edit.setFormat(0);
    edit.setText("05.03.2011 12:34:23");
    // Read before the format changes, because setFormat overwrites the text and the typed time
    // would be lost with it.
    const double typed = entryTime(edit);
    edit.setFormat(2);
    setEntryTime(edit, typed);
    EXPECT_EQ(edit.text(), "12:34:23 03/05/2011");
    EXPECT_EQ(entryTime(edit), MAY_3_2011);
}

TEST(EntryField, SettingAFormatShowsItsZeroText) {
    const char* zero[] = {"00.00.0000 00:00:00", "0000.000 00:00:00", "00:00:00 00/00/0000"};
    for (int format = 0; format < 3; ++format) {
        DateTimeEdit edit;
        // Text put in beforehand shows that setFormat replaces what the field holds.
        edit.setText("x");
        edit.setFormat(format);
        EXPECT_EQ(edit.text(), zero[format]);
        // Month 0 or day 0 is no date, so a field nobody has filled in is not mistaken for 1
        // January 1970.
        EXPECT_EQ(entryTime(edit), INVALID_ENTRY_TIME) << "all-zero text is no time";
    }
}

TEST(EntryField, FormatThreeKeepsTheFieldAndThenEmptiesItOnWriting) {
    DateTimeEdit edit;
    edit.setFormat(1);
    edit.setText("2011.123 12:34:23");
    // Format 3 has no layout: the number is stored, but text and mask stay as format 1 left them.
    // The text still looks like a good entry, yet no time can be read from it.
    edit.setFormat(3);
    EXPECT_EQ(edit.format(), 3);
    EXPECT_EQ(edit.text(), "2011.123 12:34:23");
    // In a Qt mask N takes a letter as well as a digit, so the mask alone does not keep letters
    // out of the field.
    EXPECT_EQ(edit.inputMask(), "NNNN.NNN NN:NN:NN"); // the mask of format 1 is still there
    EXPECT_EQ(entryTime(edit), INVALID_ENTRY_TIME);
    edit.setDateTime(2011, 5, 3, 12, 34, 23);
    EXPECT_FALSE(edit.text().contains(QRegularExpression("[0-9]"))) << "only separators remain";

    // Without an earlier format there is no mask to supply separators, so writing leaves the field
    // wholly empty.
    DateTimeEdit plain;
    plain.setFormat(3);
    plain.setDateTime(2011, 5, 3, 12, 34, 23);
    EXPECT_EQ(plain.text(), "");
}

TEST(EntryField, FormatZeroAcceptsCommasAndBlanksAsSeparators) {
    DateTimeEdit plain; // no mask until a format is set: the text is scanned as typed
    plain.setText("05,03,2011 12 34 23");
    EXPECT_EQ(entryTime(plain), MAY_3_2011);

    DateTimeEdit masked;
    masked.setFormat(0);
    masked.setText("05,03,2011 12 34 23");
    EXPECT_EQ(entryTime(masked), MAY_3_2011);
}

// 31 days of January and 29 of February make 60; in a common year day 60 would be 1 March.
TEST(EntryField, DayOfYearSixtyOf2012IsTwentyNinthOfFebruary) {
    DateTimeEdit edit;
    edit.setFormat(1);
    edit.setText("2012.060 00:00:00");
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    ASSERT_TRUE(edit.getDateTime(&y, &mo, &d, &h, &mi, &s));
    EXPECT_EQ(y, 2012);
    EXPECT_EQ(mo, 2);
    EXPECT_EQ(d, 29);
    EXPECT_EQ(formatTime(entryTime(edit), 0), "02.29.2012 00:00:00");
}

// A negative result can be a real time, so callers must compare with INVALID_ENTRY_TIME instead of
// testing the sign. Reading goes further than writing here: setEntryTime shows the same -86400 as
// the zero text.
TEST(EntryField, ValidDateBefore1970KeepsItsNegativeTime) {
    DateTimeEdit edit;
    edit.setFormat(0);
    edit.setText("12.31.1969 00:00:00");
    EXPECT_EQ(entryTime(edit), -86400.0);
}

struct BadEntry {
    int format; // -1: a new field without a mask (format 0)
    const char* text;
    const char* why;
};

// Both ways of reading the field must refuse the entry: getDateTime by returning false, entryTime
// by returning INVALID_ENTRY_TIME.
TEST(EntryField, HalfTypedOrImpossibleEntriesReadAsInvalid) {
    // A Qt mask fixes the length of the text, so the row with a digit too many needs a field
    // without one.
    const BadEntry cases[] = {
        {0, "13.01.2011 00:00:00", "month 13"},
        {0, "00.01.2011 00:00:00", "month 0"},
        {0, "01.40.2011 00:00:00", "day 40"},
        {0, "02.30.2012 00:00:00", "30 February"},
        {0, "02.29.2011 00:00:00", "29 February of a common year"},
        {0, "01.01.0000 00:00:00", "year 0"},
        {0, "01.01.2011 24:00:00", "hour 24"},
        {0, "01.01.2011 00:60:00", "minute 60"},
        {0, "01.01.2011 00:00:75", "second 75"},
        {0, "05.03.2011 12:3", "half-typed minute, seconds missing"},
        {0, "05.03.201", "half-typed year"},
        {0, "05.03.201 12:34:23", "three digits of the year typed"},
        {0, "05.03.2011 1 :34:23", "one digit of the hour typed"},
        {0, "AB.03.2011 12:34:23", "letters"},
        {-1, "05.03.2011 12:34", "seconds missing"},
        {-1, "05.03.2011", "time missing"},
        {-1, "", "empty"},
        {-1, "05.03.2011 12:34:234", "trailing digit"},
        {-1, "-5.03.2011 12:34:23", "negative month"},
        {1, "2011.366 00:00:00", "day 366 of a common year"},
        {1, "2011.000 00:00:00", "day of year 0"},
        {1, "2011.123 12:34", "seconds missing"},
        {2, "25:00:00 01/01/2011", "hour 25"},
        {2, "00:00:00 31/04/2011", "31 April"},
        {2, "00:00:00 01/13/2011", "month 13"},
    };
    for (const BadEntry& c : cases) {
        DateTimeEdit edit;
        if (c.format >= 0)
            edit.setFormat(c.format);
        edit.setText(QString::fromLatin1(c.text));
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
        EXPECT_FALSE(edit.getDateTime(&y, &mo, &d, &h, &mi, &s)) << c.why;
        EXPECT_EQ(entryTime(edit), INVALID_ENTRY_TIME) << c.why;
    }
}

// Format 0 is scanned as month, day, year and then the time, so "05.03" fills two values before
// the scan stops. After a false return the outputs may hold a mixture of old and new values and
// must not be used.
TEST(EntryField, FieldsAfterTheFirstMismatchAreNotWritten) {
    DateTimeEdit edit;
    edit.setText("05.03");
    // No date or time field can be -7, so a value still at -7 was not written.
    int y = -7, mo = -7, d = -7, h = -7, mi = -7, s = -7;
    EXPECT_FALSE(edit.getDateTime(&y, &mo, &d, &h, &mi, &s));
    EXPECT_EQ(mo, 5);
    EXPECT_EQ(d, 3);
    EXPECT_EQ(y, -7);
    EXPECT_EQ(s, -7);
}

// The field holds a good time beforehand: if setEntryTime merely skipped a time it cannot show,
// the old one would remain and read as valid.
TEST(EntryField, UnshowableTimeGivesTheZeroTextThatReadsAsInvalid) {
    for (double time : {INVALID_ENTRY_TIME, -86400.0, YEAR_10000}) {
        DateTimeEdit edit;
        edit.setFormat(2);
        edit.setText("12:34:23 03/05/2011");
        setEntryTime(edit, time);
        EXPECT_EQ(edit.text(), "00:00:00 00/00/0000") << time;
        EXPECT_EQ(entryTime(edit), INVALID_ENTRY_TIME) << time;
    }
}

TEST(TimeFormatLabel, NamesEachFormatInBothLanguages) {
    // Language 0 gives the English names; 1 and 2 both give the Russian ones.
    const auto label = [](int format, int language) {
        return inLanguage(language, [format] { return timeFormatLabel(format); });
    };
    EXPECT_EQ(label(0, 0), "MM.DD.YYYY hour:min:sec");
    EXPECT_EQ(label(1, 0), "YYYY.DDD hour:min:sec");
    EXPECT_EQ(label(2, 0), "hour:min:sec DD/MM/YYYY");
    EXPECT_EQ(label(0, 1), QString::fromUtf8("ММ.ДД.ГГГГ час:мин:сек"));
    EXPECT_EQ(label(1, 2), QString::fromUtf8("ГГГГ.ДДД час:мин:сек"));
    EXPECT_EQ(label(2, 1), QString::fromUtf8("час:мин:сек ДД/ММ/ГГГГ"));
    // isNull is stricter than comparing with "": an empty but non-null text would fail here.
    EXPECT_TRUE(label(3, 0).isNull());
}

} // namespace
