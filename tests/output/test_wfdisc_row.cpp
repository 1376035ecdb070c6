/*
 * Checks the text that CWfdisc::writeRow puts in a table, byte for byte, and the return value that
 * goes with it. Each test sets fields on a writer directly, without appending samples, then writes
 * to a table in a temporary folder and reads the file back. One test compares three appended rows
 * with a stored file, and another runs a list of single-field changes that must either fit their
 * column or be refused with -1 and no file. The parameterised tests expect the same bytes under
 * every parameter they are instantiated with.
 */
#include "OutputTestSupport.h"
#include "output/CWfdisc.h"

#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <limits>

namespace {

class WfdiscRowTest : public LocaleTest {
protected:
    QTemporaryDir dir;
    QString table() const { return dir.filePath("out.wfdisc"); }
};

// The fixture holds three lines typed out column by column from the CSS 3.0 layout: the row of
// a new writer, a 20 sps segment, and a 1000 sps segment whose rate needs 12 characters at 7
// decimals.
TEST_P(WfdiscRowTest, RowsMatchTheHandWrittenLayout) {
    CWfdisc fresh;
    ASSERT_EQ(fresh.writeRow(table()), 0);

    CWfdisc kiv;
    kiv.sta = "KIV";
    kiv.chan = "BHZ  ";
    kiv.time = 1304426063.56;
    kiv.jdate = 2011123;
    kiv.nsamp = 100;
    kiv.samprate = 20;
    // The end is the time of the last sample, so 100 samples at 20 per second span 99 intervals:
    // 4.95 s, not 5.
    kiv.endtime = kiv.time + 99 / 20.0;
    kiv.calib = 1.5f;
    kiv.calper = 1.0f;
    kiv.instype = "STS-1";
    kiv.datatype = "s4";
    kiv.dir = ".";
    kiv.dfile = "KIV.BHZ.__.w";
    kiv.foff = 400;
    ASSERT_EQ(kiv.writeRow(table()), 0);

    CWfdisc fast;
    fast.sta = "KIV";
    fast.chan = "HHZ00";
    fast.time = 1304426063.0;
    fast.nsamp = 1000;
    fast.samprate = 1000;
    fast.endtime = fast.time + 999 / 1000.0;
    fast.datatype = "i2";
    fast.dir = ".";
    fast.dfile = "KIV.HHZ.00.w";
    fast.foff = 0;
    ASSERT_EQ(fast.writeRow(table()), 0);

    EXPECT_EQ(readAll(table()), readAll(PARVANE_TEST_DATA "/output/wfdisc_rows.wfdisc"));
}

// A count of zero is a success that leaves no trace, unlike a refusal, which returns -1.
TEST_P(WfdiscRowTest, EmptySegmentWritesNothing) {
    CWfdisc w;
    w.nsamp = 0;
    w.foff = 1234;
    EXPECT_EQ(w.writeRow(table()), 0);
    EXPECT_FALSE(QFile::exists(table()));
    EXPECT_EQ(w.foff, 1234);
}

struct FitCase {
    const char* what;
    std::function<void(CWfdisc&)> set;
    // The column number counts from 1, so sta at column 1 with width 6 fills row[0] to row[5].
    int col, width;       // the column to look at when the row is written
    const char* expected; // null: the row must be refused
};

class WfdiscFitTest : public WfdiscRowTest {};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Numbers give up decimals before they are refused: 1000 with 7 decimals needs 12 characters, so 6
// are kept to fill the 11. A time of -1e15 fills all 17 characters with no decimals left, while
// 1e17 has 18 digits and cannot fit. An overlong sta is cut, but an overlong dir or dfile is
// refused.
const FitCase kFitCases[] = {
    {"rate 1000", [](CWfdisc& w) { w.samprate = 1000; }, 89, 11, "1000.000000"},
    {"rate 123456.789", [](CWfdisc& w) { w.samprate = 123456.789f; }, 89, 11, "123456.7891"},
    {"rate 1e12", [](CWfdisc& w) { w.samprate = 1e12f; }, 89, 11, nullptr},
    {"time 1e12", [](CWfdisc& w) { w.time = 1e12; }, 17, 17, "1000000000000.000"},
    {"time -1e15", [](CWfdisc& w) { w.time = -1e15; }, 17, 17, "-1000000000000000"},
    {"time 1e17", [](CWfdisc& w) { w.time = 1e17; }, 17, 17, nullptr},
    {"time NaN", [](CWfdisc& w) { w.time = kNaN; }, 17, 17, nullptr},
    {"endtime infinite", [](CWfdisc& w) { w.endtime = kInf; }, 62, 17, nullptr},
    {"calib 1e10", [](CWfdisc& w) { w.calib = 1e10f; }, 101, 16, "10000000000.0000"},
    {"nsamp 8 digits", [](CWfdisc& w) { w.nsamp = 99999999; }, 80, 8, "99999999"},
    {"nsamp 9 digits", [](CWfdisc& w) { w.nsamp = 100000000; }, 80, 8, nullptr},
    {"jdate 9 characters", [](CWfdisc& w) { w.jdate = -10000000; }, 53, 8, nullptr},
    {"largest foff", [](CWfdisc& w) { w.foff = 2147483647; }, 247, 10, "2147483647"},
    {"sta of 7 is cut", [](CWfdisc& w) { w.sta = "ANMOXYZ"; }, 1, 6, "ANMOXY"},
    {"line end in sta", [](CWfdisc& w) { w.sta = "AN\nMO"; }, 1, 6, "AN?MO "},
    {"NUL segtype", [](CWfdisc& w) { w.segtype = '\0'; }, 142, 1, "?"},
    {"dfile of 32", [](CWfdisc& w) { w.dfile = QByteArray(32, 'x'); }, 214, 32,
     "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
    {"dfile of 33", [](CWfdisc& w) { w.dfile = QByteArray(33, 'x'); }, 214, 32, nullptr},
    {"dfile with a tab", [](CWfdisc& w) { w.dfile = "a\tb"; }, 214, 32, nullptr},
    {"dir of 65", [](CWfdisc& w) { w.dir = QByteArray(65, 'd'); }, 149, 64, nullptr},
};

TEST_P(WfdiscFitTest, EveryLineKeepsItsColumnsOrIsRefused) {
    for (const FitCase& c : kFitCases) {
        SCOPED_TRACE(c.what);
        // Rows are appended, so a table left by the previous case would break both the size check
        // and the check that no file exists.
        QFile::remove(table());
        CWfdisc w;
        // One sample keeps the row from being skipped as empty; the nsamp cases replace this
        // value.
        w.nsamp = 1;
        c.set(w);
        if (!c.expected) {
            EXPECT_EQ(w.writeRow(table()), -1);
            EXPECT_FALSE(QFile::exists(table()));
            continue;
        }
        ASSERT_EQ(w.writeRow(table()), 0);
        const QByteArray row = readAll(table());
        ASSERT_EQ(row.size(), 284);
        EXPECT_EQ(row.back(), '\n');
        EXPECT_EQ(column(row, c.col, c.width), c.expected);
        // This index is the character just after the column, which must still be the separator:
        // for the rate, 89 + 11 - 1 = 99.
        EXPECT_EQ(row[c.col + c.width - 1], c.col + c.width == 284 ? '\n' : ' ');
    }
}

TEST(WfdiscRow, UnopenableTableIsAnError) {
    CWfdisc w;
    w.nsamp = 1;
    EXPECT_EQ(w.writeRow("/nonexistent-folder/out.wfdisc"), -1);
}

INSTANTIATE_LOCALES(WfdiscRowTest);
INSTANTIATE_LOCALES(WfdiscFitTest);

} // namespace
