// Tables drawn as vantler --png draws them: traces where the data is, gaps left empty, a known
// sine's peaks and troughs on the band's first and last value rows, and a message naming each
// row that cannot be read in full, with everything readable still drawn.
#include "VantlerTestSupport.h"

#include "vantler/CommandLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Lays down sine data and table rows in a TableFolder, draws the table with drawTable and examines
// the result: exit status, messages and the pixels of the trace bands. sineRow stores the samples
// and returns a row that describes them truthfully; several cases then falsify a field of that row
// before addRow. kCases feeds the parameterised test of status and messages, while the later tests
// measure columns and rows at known times. Times become columns through the drawing's own layout,
// so the checks follow its margins and scale.
constexpr int kPeriod = 100; // samples per sine period
// 1000 fits a signed two-byte integer, whose limit is 32767, so the same sine can be stored as i2
// and s2.
constexpr double kAmplitude = 1000.0;

// A row of sine samples of datatype in data file name, time shifted by offset seconds.
RowSpec sineRow(TableFolder& f, const QByteArray& sta, const QByteArray& datatype, int count,
                double offset = 0.0, const QString& name = QStringLiteral("a.w"),
                double amplitude = kAmplitude) {
    RowSpec row;
    row.sta = sta;
    row.time = kT0 + offset;
    row.nsamp = count;
    row.samprate = kRate;
    row.datatype = datatype;
    row.dfile = name.toLatin1();
    // The offset at which the samples land becomes foff, so rows can share a file: after 1000 s4
    // samples the next row starts at byte 4000. Fields changed in the returned row no longer agree
    // with the file.
    row.foff = f.appendData(name, datatype, sine(count, kPeriod, amplitude));
    return row;
}

// One table and what drawing it must give. drawn counts traces, not rows: two rows of one station
// and channel share a trace, and a malformed line adds none.
struct Case {
    const char* name;
    std::function<void(TableFolder&)> build;
    std::vector<bool> drawn;           // per trace in table order: has samples in its band
    std::vector<const char*> messages; // each a part of one message, in order
    int status;
};

// The pixel column time t falls in.
int plotColumn(const Drawing& d, double t) {
    return int(std::floor(d.layout.xOf(t)));
}

// Bad rows leave the status at 0 as long as something is drawn; the last case has no readable row
// and expects VANTLER_EXIT_NOTHING.
const Case kCases[] = {
    {"good", [](TableFolder& f) { f.addRow(sineRow(f, "PAR1", "s4", 2000)); }, {true}, {}, 0},
    {"gaps",
     [](TableFolder& f) {
         f.addRow(sineRow(f, "PAR1", "s4", 1000));
         f.addRow(sineRow(f, "PAR1", "s4", 1000, 100.0));
         f.addRow(sineRow(f, "PAR2", "i2", 3000, 0.0, QStringLiteral("b.w")));
     },
     {true, true},
     {},
     0},
    {"malformed line",
     [](TableFolder& f) {
         f.addRow(sineRow(f, "PAR1", "s4", 2000));
         f.addLine("PAR2   BHZ   this is not a wfdisc line\n");
     },
     {true},
     {"row 2 (PAR2 BHZ): malformed line"},
     0},
    {"missing data file",
     [](TableFolder& f) {
         f.addRow(sineRow(f, "PAR1", "s4", 2000));
         RowSpec row = sineRow(f, "PAR2", "s4", 2000);
         row.dfile = "nowhere.w";
         f.addRow(row);
     },
     {true, false},
     {"row 2 (PAR2 BHZ): cannot open data file ./nowhere.w"},
     0},
    {"short data file",
     [](TableFolder& f) {
         // 1900 samples of 4 bytes make 7600 bytes, while the claimed 2000 need 8000: the
         // message's 400 missing bytes.
         RowSpec row = sineRow(f, "PAR1", "s4", 1900);
         row.nsamp = 2000;
         f.addRow(row);
     },
     {true},
     {"row 1 (PAR1 BHZ): data file ./a.w is 400 bytes short (2000 samples from offset 0 need "
      "8000 bytes, it has 7600); showing the 1900 samples there"},
     0},
    {"foff past end",
     [](TableFolder& f) {
         f.addRow(sineRow(f, "PAR1", "s4", 2000));
         RowSpec row = sineRow(f, "PAR2", "s4", 100, 0.0, QStringLiteral("b.w"));
         row.foff = 8000;
         f.addRow(row);
     },
     {true, false},
     {"row 2 (PAR2 BHZ): foff 8000 is past the end of data file ./b.w (400 bytes)"},
     0},
    {"nsamp past file end",
     [](TableFolder& f) {
         f.addRow(sineRow(f, "PAR1", "s4", 1000));
         RowSpec row = sineRow(f, "PAR1", "s4", 900, 100.0);
         // The first row fills 4000 bytes and this one adds 3600, so a.w ends at 7600, where the
         // claimed 1000 samples from offset 4000 would end at 8000.
         row.nsamp = 1000;
         f.addRow(row);
     },
     {true},
     {"row 2 (PAR1 BHZ): data file ./a.w is 400 bytes short"},
     0},
    {"unknown datatype",
     [](TableFolder& f) {
         f.addRow(sineRow(f, "PAR1", "s4", 2000));
         RowSpec row = sineRow(f, "PAR2", "s4", 2000, 0.0, QStringLiteral("b.w"));
         row.datatype = "x9";
         f.addRow(row);
     },
     {true, false},
     {"row 2 (PAR2 BHZ): unknown datatype \"x9\""},
     0},
    {"nothing readable",
     [](TableFolder& f) {
         RowSpec row;
         row.nsamp = 10;
         row.dfile = "nowhere.w";
         f.addRow(row);
     },
     {false},
     {"row 1 (PAR1 BHZ): cannot open data file"},
     VANTLER_EXIT_NOTHING},
};

class RenderCase : public ::testing::TestWithParam<Case> {};

TEST_P(RenderCase, DrawsWhatIsReadableAndNamesEveryBadRow) {
    const Case& c = GetParam();
    TableFolder folder;
    c.build(folder);
    const Drawing d = drawTable(folder.table());
    ASSERT_FALSE(d.image.isNull());
    EXPECT_EQ(d.status, c.status);
    ASSERT_EQ(d.set->traces.size(), c.drawn.size());
    const QRect& plot = d.layout.plot();
    for (size_t i = 0; i < c.drawn.size(); ++i) {
        const int columns = traceColumns(d, int(i), plot.left(), plot.right());
        EXPECT_EQ(columns > 0, c.drawn[i]) << "trace " << i;
    }
    ASSERT_EQ(d.messages.size(), qsizetype(c.messages.size())) << qPrintable(d.messages.join('\n'));
    for (size_t i = 0; i < c.messages.size(); ++i)
        EXPECT_TRUE(d.messages[qsizetype(i)].contains(QLatin1String(c.messages[i])))
            << qPrintable(d.messages[qsizetype(i)]);
}

// GoogleTest accepts letters, digits and underscores in these suffixes and needs them unique,
// while the case names contain spaces.
INSTANTIATE_TEST_SUITE_P(Tables, RenderCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return caseName(info.param.name); });

TEST(RenderGaps, ColumnsOfAGapStayEmptyAndDataOnBothSidesIsDrawn) {
    TableFolder folder;
    folder.addRow(sineRow(folder, "PAR1", "s4", 1000));        // 0 .. 50 s
    folder.addRow(sineRow(folder, "PAR1", "s4", 1000, 100.0)); // 100 .. 150 s
    const Drawing d = drawTable(folder.table());
    // The last sample before the gap is number 999, at 999 / 20 = 49.95 s. Two columns at either
    // edge are left out of the check.
    const int gapFrom = plotColumn(d, kT0 + 49.95) + 2;
    const int gapTo = plotColumn(d, kT0 + 100.0) - 2;
    ASSERT_GT(gapTo - gapFrom, 100);
    EXPECT_EQ(traceColumns(d, 0, gapFrom, gapTo), 0);
    // The range includes both ends, so it holds exactly column(49 s) - column(0 s) columns, and
    // the equality demands a trace in all of them.
    EXPECT_EQ(traceColumns(d, 0, plotColumn(d, kT0) + 1, plotColumn(d, kT0 + 49.0)),
              plotColumn(d, kT0 + 49.0) - plotColumn(d, kT0));
    EXPECT_GT(traceColumns(d, 0, plotColumn(d, kT0 + 101.0), plotColumn(d, kT0 + 149.0)), 0);
}

TEST(RenderShortFile, DrawsTheSamplesThereAndNothingAfterThem) {
    TableFolder folder;
    RowSpec row = sineRow(folder, "PAR1", "s4", 1500);
    row.nsamp = 2000; // the table promises 100 s, the file holds 75 s
    folder.addRow(row);
    RowSpec other = sineRow(folder, "PAR2", "s4", 2000, 0.0, QStringLiteral("b.w"));
    folder.addRow(other); // keeps the view 100 s wide
    const Drawing d = drawTable(folder.table());
    EXPECT_GT(traceColumns(d, 0, plotColumn(d, kT0 + 1.0), plotColumn(d, kT0 + 74.0)), 0);
    // The last stored sample is number 1499, at 74.95 s, so columns after 75 s stay empty although
    // the row claims them.
    EXPECT_EQ(traceColumns(d, 0, plotColumn(d, kT0 + 75.0) + 2, d.layout.plot().right()), 0);
}

// The sine's first peak is at sample 25, its first trough at 75: 1.25 s and 3.75 s.
class DatatypeCase : public ::testing::TestWithParam<const char*> {};

TEST_P(DatatypeCase, SinePeaksAndTroughsLandOnTheBandsValueRows) {
    const QByteArray datatype = GetParam();
    const bool real = datatype.startsWith('t') || datatype.startsWith('f');
    TableFolder folder;
    // Reals get an amplitude that integers could not hold.
    folder.addRow(sineRow(folder, "PAR1", datatype, 4000, 0.0, QStringLiteral("a.w"),
                          real ? 2.5e-3 : kAmplitude));
    const Drawing d = drawTable(folder.table(), 1200, 300);
    ASSERT_EQ(d.status, 0) << qPrintable(d.messages.join('\n'));
    EXPECT_TRUE(d.messages.isEmpty());
    // Looks at periods 0, 13, 26 and 39 of the 40 that 4000 samples hold, so a drifting time scale
    // would show.
    for (int period = 0; period < 40; period += 13) {
        const double start = kT0 + period * kPeriod / kRate;
        int top = 0, bottom = 0;
        ASSERT_TRUE(traceRowsAt(d, 0, plotColumn(d, start + 1.25), &top, &bottom));
        // Rows count downwards, so a peak is the smallest row of its column and a trough the
        // largest, give or take one.
        EXPECT_NEAR(top, d.layout.valueTop(0), 1) << "peak of period " << period;
        ASSERT_TRUE(traceRowsAt(d, 0, plotColumn(d, start + 3.75), &top, &bottom));
        EXPECT_NEAR(bottom, d.layout.valueBottom(0), 1) << "trough of period " << period;
        // Half way, the trace crosses the middle of the band.
        ASSERT_TRUE(traceRowsAt(d, 0, plotColumn(d, start + 2.5), &top, &bottom));
        const int middle = (d.layout.valueTop(0) + d.layout.valueBottom(0)) / 2;
        EXPECT_LE(top, middle + 1);
        EXPECT_GE(bottom, middle - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Datatypes, DatatypeCase,
                         ::testing::Values("s4", "i4", "s2", "i2", "t4", "f4", "t8", "f8"));

} // namespace
