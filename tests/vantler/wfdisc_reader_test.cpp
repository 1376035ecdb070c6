// Reading wfdisc rows: the fixed columns Parvane writes, blank-separated lines of other tools,
// and lines that must be refused rather than read shifted.
#include "VantlerTestSupport.h"

#include "output/WfdiscReader.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

// Covers the two entry points of the wfdisc reader. parseWfdiscLine turns one line into a row or
// refuses it with a reason; readWfdiscTable reads a whole file, putting accepted lines in rows and
// refused ones in problems. Both kinds of entry carry a line number counted from 1 in the file. A
// refused line leaves the table's result true, so callers have to look at problems as well; a file
// that is missing makes it false.
TEST(WfdiscReader, ReadsTheFixedColumnsOfTheWriterGoldenFile) {
    WfdiscTable table;
    QString error;
    ASSERT_TRUE(readWfdiscTable(QStringLiteral(PARVANE_TEST_DATA "/output/wfdisc_rows.wfdisc"),
                                &table, &error));
    // Line 1 is a row of CSS null values: no sample count, no rate.
    ASSERT_EQ(table.problems.size(), 1u);
    EXPECT_EQ(table.problems[0].line, 1);
    EXPECT_TRUE(table.problems[0].message.startsWith("row 1 (- -): malformed line: nsamp \"-1\""))
        << qPrintable(table.problems[0].message);
    ASSERT_EQ(table.rows.size(), 2u);
    const WfdiscRow& kiv = table.rows[0];
    EXPECT_EQ(kiv.line, 2);
    EXPECT_EQ(kiv.sta, "KIV");
    EXPECT_EQ(kiv.chan, "BHZ");
    EXPECT_DOUBLE_EQ(kiv.time, 1304426063.56);
    EXPECT_EQ(kiv.nsamp, 100);
    EXPECT_DOUBLE_EQ(kiv.samprate, 20.0);
    EXPECT_EQ(kiv.datatype, "s4");
    EXPECT_EQ(kiv.dir, ".");
    EXPECT_EQ(kiv.dfile, "KIV.BHZ.__.w");
    EXPECT_EQ(kiv.foff, 400);
    EXPECT_DOUBLE_EQ(kiv.calib, 1.5);
    EXPECT_DOUBLE_EQ(kiv.calper, 1.0);
    EXPECT_EQ(table.rows[1].calib, 0.0);
    EXPECT_EQ(table.rows[1].calper, -1.0);
    EXPECT_EQ(table.rows[1].chan, "HHZ00");
    EXPECT_DOUBLE_EQ(table.rows[1].samprate, 1000.0);
    EXPECT_EQ(table.rows[1].datatype, "i2");
}

TEST(WfdiscReader, ReadsTheLinesTheTestTablesWrite) {
    RowSpec wanted;
    wanted.chan = "HHZ00";
    wanted.nsamp = 12345;
    wanted.samprate = 0.1;
    wanted.dir = "/data/x y"; // a blank inside a column is kept
    wanted.foff = 987654;
    wanted.calib = 0.25;
    wanted.calper = 2.0;
    WfdiscRow row;
    QString error;
    QByteArray line = wfdiscLine(wanted);
    // The parser is handed a line without its end, so the newline that wfdiscLine appends is cut
    // off first.
    line.chop(1);
    ASSERT_TRUE(parseWfdiscLine(line, &row, &error)) << qPrintable(error);
    EXPECT_EQ(row.chan, "HHZ00");
    EXPECT_EQ(row.nsamp, 12345);
    EXPECT_DOUBLE_EQ(row.samprate, 0.1);
    EXPECT_EQ(row.dir, "/data/x y");
    EXPECT_EQ(row.foff, 987654);
    EXPECT_DOUBLE_EQ(row.calib, 0.25);
    EXPECT_DOUBLE_EQ(row.calper, 2.0);
    // The same fields with single blanks between them (and no blank inside one).
    wanted.dir = "/data";
    // simplified() trims the ends and squeezes each run of blanks to one, which destroys the
    // column positions. Fields can then be told apart only by blanks, hence the dir without one.
    ASSERT_TRUE(parseWfdiscLine(wfdiscLine(wanted).simplified(), &row, &error))
        << qPrintable(error);
    EXPECT_DOUBLE_EQ(row.calib, 0.25);
    EXPECT_DOUBLE_EQ(row.calper, 2.0);
}

struct LineCase {
    const char* name;
    const char* line;
    bool ok;
    const char* error; // part of the message when refused
};

// A full line has 20 fields. The lddate with a blank makes 21 and is still accepted, while leaving
// out chan makes 19 and moves each later value one place left. In the good rows the 100 samples at
// 20 per second end 99 / 20 = 4.95 s after time, at 1304426068.51. With a rate of 1e-300 the same
// 99 intervals last about 1e302 s, so the row is refused although its time is fine.
const LineCase kLines[] = {
    {"blank separated",
     "KIV BHZ 1304426063.56 -1 -1 2011123 1304426068.51 100 20.0 1.5 1.0 STS-1 - s4 - . "
     "KIV.BHZ.__.w 400 -1 -",
     true, ""},
    {"lddate with a blank",
     "KIV BHZ 1304426063.56 -1 -1 -1 1304426068.51 100 20.0 1.5 1.0 - - f8 - /abs x.w 0 -1 "
     "11/05/03 12:00:00",
     true, ""},
    {"missing field shifts the numbers",
     "KIV 1304426063.56 -1 -1 2011123 1304426068.51 100 20.0 1.5 1.0 STS-1 - s4 - . "
     "KIV.BHZ.__.w 400 -1 -",
     false, "do not line up"},
    {"too few fields", "KIV BHZ 1304426063.56 100 20.0", false, "5 fields"},
    {"decimal comma",
     "KIV BHZ 1304426063,56 -1 -1 -1 1304426068.51 100 20.0 1.5 1.0 - - s4 - . x.w 0 -1 -", false,
     "time \"1304426063,56\""},
    {"zero rate",
     "KIV BHZ 1304426063.56 -1 -1 -1 1304426068.51 100 0 1.5 1.0 - - s4 - . x.w 0 -1 -", false,
     "samprate \"0\""},
    {"negative foff",
     "KIV BHZ 1304426063.56 -1 -1 -1 1304426068.51 100 20 1.5 1.0 - - s4 - . x.w -4 -1 -", false,
     "foff \"-4\""},
    {"huge nsamp",
     "KIV BHZ 1304426063.56 -1 -1 -1 1304426068.51 99999999999999 20 1.5 1.0 - - s4 - . x.w 0 "
     "-1 -",
     false, "nsamp"},
    {"infinite time", "KIV BHZ inf -1 -1 -1 0 100 20 1.5 1.0 - - s4 - . x.w 0 -1 -", false,
     "time \"inf\""},
    {"time far in the future", "KIV BHZ 1e300 -1 -1 -1 0 100 20 1.5 1.0 - - s4 - . x.w 0 -1 -",
     false, "time \"1e300\" is not a time"},
    {"time far in the past", "KIV BHZ -1e300 -1 -1 -1 0 100 20 1.5 1.0 - - s4 - . x.w 0 -1 -",
     false, "time \"-1e300\" is not a time"},
    {"last sample far in the future",
     "KIV BHZ 1304426063.56 -1 -1 -1 0 100 1e-300 1.5 1.0 - - s4 - . x.w 0 -1 -", false,
     "samprate \"1e-300\" puts the last sample past"},
};

class LineForm : public ::testing::TestWithParam<LineCase> {};

// Accepted cases share one set of expected values, so a new one must also use KIV, BHZ and 100
// samples.
TEST_P(LineForm, IsReadOrRefusedWithAReason) {
    const LineCase& c = GetParam();
    WfdiscRow row;
    QString error;
    EXPECT_EQ(parseWfdiscLine(QByteArray(c.line), &row, &error), c.ok) << qPrintable(error);
    if (c.ok) {
        EXPECT_EQ(row.sta, "KIV");
        EXPECT_EQ(row.chan, "BHZ");
        EXPECT_EQ(row.nsamp, 100);
    } else {
        EXPECT_TRUE(error.contains(QLatin1String(c.error))) << qPrintable(error);
    }
}

// gtest wants unique test names without blanks, so each label goes through caseName, and no two
// cases may share one.
INSTANTIATE_TEST_SUITE_P(Lines, LineForm, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return caseName(info.param.name); });

TEST(WfdiscReader, NumbersDoNotDependOnTheCLocale) {
    // setlocale returns null when the locale is not installed. Russian writes a decimal comma, so
    // a parser that followed the locale would stop at the point and read 20.5 as 20.
    if (!std::setlocale(LC_NUMERIC, "ru_RU.UTF-8"))
        GTEST_SKIP() << "no ru_RU.UTF-8 locale";
    WfdiscRow row;
    QString error;
    const bool ok = parseWfdiscLine(
        "KIV BHZ 1304426063.56 -1 -1 -1 1304426068.51 100 20.5 1.5 1.0 - - s4 - . x.w 0 -1 -", &row,
        &error);
    // Put back before the assertion, because a failing ASSERT leaves the test at once and later
    // tests would run with the decimal comma.
    std::setlocale(LC_NUMERIC, "C");
    ASSERT_TRUE(ok) << qPrintable(error);
    EXPECT_DOUBLE_EQ(row.samprate, 20.5);
}

TEST(WfdiscReader, KeepsReadingAfterABadLineAndSkipsBlankOnes) {
    TableFolder folder;
    RowSpec row;
    row.nsamp = 1;
    folder.addRow(row);
    folder.addLine("\r\n   \nnot a row\r\n");
    row.sta = "PAR2";
    folder.addLine(wfdiscLine(row).replace("\n", "\r\n"));
    WfdiscTable table;
    QString error;
    ASSERT_TRUE(readWfdiscTable(folder.table(), &table, &error));
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[1].sta, "PAR2");
    EXPECT_EQ(table.rows[1].line, 5);
    ASSERT_EQ(table.problems.size(), 1u);
    EXPECT_EQ(table.problems[0].line, 4);
}

TEST(WfdiscReader, AMissingTableIsAnError) {
    WfdiscTable table;
    QString error;
    // The message must hold the path, so the user can tell which table could not be read.
    EXPECT_FALSE(readWfdiscTable(QStringLiteral("/nonexistent/t.wfdisc"), &table, &error));
    EXPECT_TRUE(error.contains("/nonexistent/t.wfdisc"));
}

} // namespace
