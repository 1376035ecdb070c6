// The command line's processing, scaling, span and SVG options: each form read or refused
// with a reason, and the real program drawing a filtered, robust-scaled span into PNG and SVG.
#include "VantlerTestSupport.h"

#include "vantler/CommandLine.h"
#include "vantler/ProcessingOptions.h"

#include <QFile>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// One filter text and what it must parse to. In refused rows the fields after `ok` are fillers
// that the test does not compare.
struct FilterCase {
    const char* text;
    bool ok;
    FilterSpec::Kind kind;
    // A corner the kind does not use is expected as 0: "hp:2" gives 2 and 0, "lp:10" gives 0 and
    // 10.
    double low, high;
    // 4 when the text names no order. The rows accept 5, 6 and 8 and refuse 1 and 9.
    int order;
    bool zeroPhase;
    // Set by the ending "zerophase-zero", which sets zeroPhase as well; a bare "zero" is refused.
    bool fromZero;
};

// The parts have a fixed order: kind, corners, order, phase. So "bp:0.5:8:6:zerophase" is read,
// while "lp:10:zerophase:4" is refused for an order after the phase. A band needs two rising
// corners, which refuses "bs:8" and "bp:5:1".
TEST(ParseFilter, ReadsEachFormAndRefusesTheRest) {
    const FilterCase cases[] = {
        {"bp:1:5", true, FilterSpec::BandPass, 1, 5, 4, false, false},
        {"bp:0.5:8:6:zerophase", true, FilterSpec::BandPass, 0.5, 8, 6, true, false},
        {"hp:2", true, FilterSpec::HighPass, 2, 0, 4, false, false},
        {"lp:10:zerophase", true, FilterSpec::LowPass, 0, 10, 4, true, false},
        {"lp:10:8", true, FilterSpec::LowPass, 0, 10, 8, false, false},
        {"bs:2:8", true, FilterSpec::BandStop, 2, 8, 4, false, false},
        {"bs:0.5:3:5:zerophase", true, FilterSpec::BandStop, 0.5, 3, 5, true, false},
        {"bs:2:8:6:zerophase-zero", true, FilterSpec::BandStop, 2, 8, 6, true, true},
        {"lp:10:zerophase-zero", true, FilterSpec::LowPass, 0, 10, 4, true, true},
        {"lp:10:zerophase-zero:4", false, FilterSpec::None, 0, 0, 0, false, false},
        {"lp:10:zero", false, FilterSpec::None, 0, 0, 0, false, false},
        {"bs:8:2", false, FilterSpec::None, 0, 0, 0, false, false},
        {"bs:8", false, FilterSpec::None, 0, 0, 0, false, false},
        {"bp:5:1", false, FilterSpec::None, 0, 0, 0, false, false},
        {"bp:1", false, FilterSpec::None, 0, 0, 0, false, false},
        {"hp:0", false, FilterSpec::None, 0, 0, 0, false, false},
        {"hp:-1", false, FilterSpec::None, 0, 0, 0, false, false},
        {"lp:x", false, FilterSpec::None, 0, 0, 0, false, false},
        {"lp:10:9", false, FilterSpec::None, 0, 0, 0, false, false},
        {"lp:10:1", false, FilterSpec::None, 0, 0, 0, false, false},
        {"lp:10:zerophase:4", false, FilterSpec::None, 0, 0, 0, false, false},
        {"notch:50", false, FilterSpec::None, 0, 0, 0, false, false},
        {"", false, FilterSpec::None, 0, 0, 0, false, false},
    };
    for (const FilterCase& c : cases) {
        // New for each case, so neither a filter nor an error text can be left over from the case
        // before.
        FilterSpec f;
        QString error;
        ASSERT_EQ(parseFilter(QString::fromLatin1(c.text), &f, &error), c.ok) << c.text;
        // A refusal must come with a reason; the filter it leaves behind is not looked at.
        if (!c.ok) {
            EXPECT_FALSE(error.isEmpty()) << c.text;
            continue;
        }
        EXPECT_EQ(f.kind, c.kind) << c.text;
        // Exact comparison works because the corners in the table, such as 0.5 and 8, have exact
        // binary values.
        EXPECT_EQ(f.low, c.low) << c.text;
        EXPECT_EQ(f.high, c.high) << c.text;
        EXPECT_EQ(f.order, c.order) << c.text;
        EXPECT_EQ(f.zeroPhase, c.zeroPhase) << c.text;
        EXPECT_EQ(f.fromZero, c.fromZero) << c.text;
    }
}

TEST(ParseCommandLine, ReadsProcessingScaleAndSpan) {
    // The two times are written differently on purpose, one with a T and one with a space and a
    // fraction, and both must be read.
    const CommandLine c = parseCommandLine(
        {"--svg", "o.svg", "--filter", "hp:1", "--demean", "--detrend", "--scale", "robust",
         "--begin", "2021-01-01T00:00:10", "--end", "2021-01-01 00:00:20.5", "t.wfdisc"},
        kCommandLineNow);
    // Png is the mode for drawing into files: it is expected here although only --svg is given.
    ASSERT_EQ(c.mode, CommandLine::Png) << qPrintable(c.error);
    EXPECT_EQ(c.svg, "o.svg");
    EXPECT_TRUE(c.processing.demean && c.processing.detrend);
    EXPECT_EQ(c.processing.filter.kind, FilterSpec::HighPass);
    EXPECT_EQ(c.scaling, Scaling::Robust);
    // 1609459200 is 2021-01-01 00:00:00 UTC, so the ends are that plus 10 and plus 20.5 seconds.
    EXPECT_DOUBLE_EQ(c.begin, 1609459210.0);
    EXPECT_DOUBLE_EQ(c.end, 1609459220.5);
    // In turn: an unknown scaling, a text that is no time, an end before the begin, reversed
    // corners, an output without a table, and an option without its value.
    const QStringList bad[] = {
        {"--scale", "huge", "t.wfdisc"},
        {"--begin", "yesterday", "t.wfdisc"},
        {"--begin", "2021-01-01T00:00:10", "--end", "2021-01-01T00:00:05", "t.wfdisc"},
        {"--filter", "bp:5:1", "t.wfdisc"},
        {"--svg", "o.svg"},
        {"t.wfdisc", "--filter"},
    };
    for (const QStringList& args : bad)
        EXPECT_EQ(parseCommandLine(args, kCommandLineNow).mode, CommandLine::Error)
            << qPrintable(args.join(' '));
}

// Runs the built program as a process of its own, so the exit code and the files are checked as a
// user would get them.
TEST(VantlerProgram, DrawsAFilteredSpanIntoPngAndSvg) {
    TableFolder folder;
    RowSpec row;
    row.datatype = "i4";
    row.nsamp = 4000;
    std::vector<double> values = sine(4000, 50, 100);
    for (double& v : values)
        v += 50000; // an offset the filter removes
    // appendData() returns where the samples start in the data file. The row must hold that offset
    // before addRow() writes it to the table.
    row.foff = folder.appendData(row.dfile, row.datatype, values);
    folder.addRow(row);
    const QString png = folder.path("out.png"), svg = folder.path("out.svg");
    QProcess process;
    process.start(QStringLiteral(VANTLER_BINARY),
                  {"--png", png, "--svg", svg, "--width", "640", "--height", "320", "--filter",
                   "bp:0.1:5:4:zerophase", "--scale", "robust", "--begin", "2021-01-01T00:00:30",
                   "--end", "2021-01-01T00:01:30", folder.table()});
    // Blocks until the program ends, for two minutes at most; the exit code and the files are
    // looked at only after that.
    process.waitForFinished(120000);
    EXPECT_EQ(process.exitCode(), VANTLER_EXIT_OK) << process.readAllStandardError().data();
    // A file that cannot be decoded gives a null image of size 0 x 0, so this also tells that the
    // PNG is readable.
    EXPECT_EQ(QImage(png).size(), QSize(640, 320));
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Only the first 200 bytes go into the failure message, not the whole picture.
    EXPECT_TRUE(text.contains("<svg")) << text.left(200).data();
    // The label names the filter; the time axis starts at the span asked for.
    EXPECT_TRUE(text.contains("BP 0.1")) << "no filter label";
    EXPECT_TRUE(text.contains("00:00:30")) << "no tick at the span's start";
}

} // namespace
