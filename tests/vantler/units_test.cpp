// Traces in nanometres: calib x counts where every row of a trace has a calibration, counts
// (and a word saying why) where one has none; from the processing, the command line, the
// toolbar and the readout.
#include "VantlerTestSupport.h"

#include "tests/support/InLanguage.h"
#include "vantler/CommandLine.h"
#include "vantler/Processing.h"
#include "vantler/ProcessingRunner.h"
#include "vantler/TraceView.h"
#include "vantler/ValueReadout.h"
#include "vantler/ViewerWindow.h"

#include <QAction>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Two rows of one channel with calib 0.5 and 2 at period 1 s, and a channel with none.
void writeTable(TableFolder& folder) {
    RowSpec row;
    row.datatype = "i4";
    row.nsamp = 100;
    row.calib = 0.5;
    row.calper = 1.0;
    // The samples are appended first, because the offset that appendData returns is what the row
    // stores to find them again.
    row.foff = folder.appendData(row.dfile, row.datatype, sine(100, 20, 1000));
    folder.addRow(row);
    // The same RowSpec goes on with its station and channel, so this row becomes a second segment
    // of the first trace, 60 s later and with another calib.
    row.time += 60;
    row.calib = 2.0;
    row.foff = folder.appendData(row.dfile, row.datatype, sine(100, 20, 1000));
    folder.addRow(row);
    // The copy keeps the time and calper of the second row; the new station makes it a trace of
    // its own, and calib 0 stands for no calibration.
    RowSpec none = row;
    none.sta = "PAR2";
    none.calib = 0.0;
    none.foff = folder.appendData(none.dfile, none.datatype, sine(100, 20, 1000));
    folder.addRow(none);
}

float sampleAt(const Trace& t, size_t segment, size_t i) {
    return t.segments[segment].samples.samples()[i];
}

TEST(Units, NanometresAreCalibTimesCountsRowByRow) {
    TableFolder folder;
    writeTable(folder);
    const auto set = loadTraceSet(folder.table());
    ASSERT_EQ(set->traces.size(), 2u);
    ProcessingSpec nm;
    nm.units = Units::Nanometres;
    // One spec for each trace, in the order of the set. The language is fixed around the call
    // because the unit texts are stored in the traces while they are processed.
    const auto out = inLanguage(0, [&] { return processTraceSet(*set, {nm, nm}); });
    const Trace& calibrated = out->traces[0];
    ASSERT_EQ(calibrated.segments.size(), 2u);
    EXPECT_TRUE(calibrated.nanometres);
    // Both rows are filled by the same sine call, so only the factors 0.5 and 2 tell them apart: a
    // single calib taken for the whole trace would fail one of the two lines.
    EXPECT_FLOAT_EQ(sampleAt(calibrated, 0, 5), 0.5f * sampleAt(set->traces[0], 0, 5));
    EXPECT_FLOAT_EQ(sampleAt(calibrated, 1, 5), 2.0f * sampleAt(set->traces[0], 1, 5));
    EXPECT_EQ(calibrated.units, QStringLiteral("nm at 1 s"));
    // No calibration: counts, and said so; never 0 nm.
    const Trace& counts = out->traces[1];
    EXPECT_FALSE(counts.nanometres);
    EXPECT_FLOAT_EQ(sampleAt(counts, 0, 5), sampleAt(set->traces[1], 0, 5));
    EXPECT_EQ(counts.units, QStringLiteral("counts: no calibration"));
    // Only the trace left in counts has a message; the calibrated one adds none.
    ASSERT_EQ(out->messages.size(), 1);
    EXPECT_TRUE(out->messages[0].startsWith(QStringLiteral("PAR2.BHZ: ")));
    // In Russian.
    const auto ru = inLanguage(1, [&] { return processTraceSet(*set, {nm, nm}); });
    EXPECT_EQ(ru->traces[0].units, QString::fromUtf8("нм при 1 с"));
    EXPECT_EQ(ru->traces[1].units, QString::fromUtf8("отсчёты: нет калибровки"));
}

TEST(Units, TheReadoutShowsCountsBesideNanometres) {
    Trace t;
    t.nanometres = true;
    Segment s;
    // The readout divides by the calib of the segment to get back to counts: 1500 nm / 0.5 = 3000
    // counts. The thousands are set apart by a thin space, U+2009.
    s.calib = 0.5;
    t.segments.push_back(s);
    SampleAt at;
    at.found = true;
    at.value = 1500.0f;
    EXPECT_EQ(inLanguage(0, [&] { return ValueReadout::valueText(t, at); }),
              QStringLiteral("1") + QChar(0x2009) + QStringLiteral("500 nm (3") + QChar(0x2009) +
                  QStringLiteral("000 counts)"));
    // The segment still has its calib of 0.5, but without the flag the value is taken as counts
    // already and shown alone.
    t.nanometres = false;
    EXPECT_EQ(ValueReadout::valueText(t, at),
              QStringLiteral("1") + QChar(0x2009) + QStringLiteral("500"));
}

TEST(Units, TheCommandLineChoosesThem) {
    EXPECT_EQ(parseCommandLine({"--units", "nm", "t.wfdisc"}, kCommandLineNow).processing.units,
              Units::Nanometres);
    EXPECT_EQ(parseCommandLine({"t.wfdisc"}, kCommandLineNow).processing.units, Units::Counts);
    // A choice of units counts as processing by itself, with no filter or other option beside it.
    EXPECT_FALSE(parseCommandLine({"--units", "nm"}, kCommandLineNow).processing.isNone());
    const CommandLine bad = parseCommandLine({"--units", "m/s", "t.wfdisc"}, kCommandLineNow);
    EXPECT_EQ(bad.mode, CommandLine::Error);
    EXPECT_TRUE(bad.error.contains(QStringLiteral("counts or nm")));
}

TEST(Units, TheToolbarShowsTheTracesInNanometresAndBack) {
    TableFolder folder;
    writeTable(folder);
    ViewerWindow window;
    // Returns true once the signal has come and false when the timer ended the wait. The signal
    // must be emitted after the connection is made, or it is missed. The local loop is the context
    // object, so the connection ends with it.
    const auto wait = [](const auto* sender, auto signal) {
        bool seen = false;
        QEventLoop loop;
        QObject::connect(sender, signal, &loop, [&] {
            seen = true;
            loop.quit();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit); // only ends a hang
        loop.exec();
        return seen;
    };
    window.openFile(folder.table());
    ASSERT_TRUE(wait(&window, &ViewerWindow::loaded));
    const float counts = sampleAt(window.traceView()->traceSet()->traces[0], 0, 5);
    QAction* nm = window.findChild<QAction*>(QStringLiteral("units_nm"));
    ASSERT_NE(nm, nullptr);
    // The trigger is put off until the loop inside wait runs, so that processed cannot be emitted
    // before wait has connected to it.
    QTimer::singleShot(0, nm, &QAction::trigger);
    ASSERT_TRUE(wait(window.processing(), &ProcessingRunner::processed));
    EXPECT_FLOAT_EQ(sampleAt(window.traceView()->traceSet()->traces[0], 0, 5), 0.5f * counts);
    QTimer::singleShot(0, window.findChild<QAction*>(QStringLiteral("units_counts")),
                       &QAction::trigger);
    ASSERT_TRUE(wait(window.processing(), &ProcessingRunner::processed));
    // Back in counts the sample equals the one read before the switch, so the factor 0.5 has not
    // stayed in the data.
    EXPECT_FLOAT_EQ(sampleAt(window.traceView()->traceSet()->traces[0], 0, 5), counts);
}

} // namespace
