// Reading values in the window: traces in station, location, channel order; the readout of
// the sample under the pointer and the measurements of a Shift-dragged span (in a panel of their
// own, gone with the table) against values computed from the samples written; spectrum and
// spectrogram of that span; the scaling choice applied and remembered.
#include "VantlerTestSupport.h"

#include "tests/support/InLanguage.h"
#include "vantler/Measurement.h"
#include "vantler/ProcessingTexts.h"
#include "vantler/ScalingChooser.h"
#include "vantler/SpectrogramWindow.h"
#include "vantler/SpectrumWindow.h"
#include "vantler/TimeAxis.h"
#include "vantler/TraceView.h"
#include "vantler/ValueReadout.h"
#include "vantler/ViewerWindow.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Samples in each trace; the measurements test walks the same count to work out its expected
// values.
constexpr int kCount = 4000;

// Sample i of the trace with number k: a sine plus a ramp, all different.
double valueOf(int k, int i) {
    // The step of 1000 for each k keeps the traces apart, so a value read from the wrong one
    // shows. For k = 3 and i = 7 this is 3000 + 21 + 336.6 = 3357.6, written as 3358.
    return 1000.0 * k + 3.0 * i + 400.0 * std::sin(i / 7.0);
}

// Writes four traces in an order other than the one shown, and a window that has not opened them
// yet. The samples come from valueOf(), so the tests can work out each expected value without
// reading the files back.
class ReadoutWindowTest : public ::testing::Test {
protected:
    ReadoutWindowTest() : window(0) {
        // In table order PAR2.HHZ.00, PAR1.HHZ.10, PAR1.HHE.00, PAR1.HHZ.00.
        const std::pair<const char*, const char*> rows[] = {
            {"PAR2", "HHZ00"}, {"PAR1", "HHZ10"}, {"PAR1", "HHE00"}, {"PAR1", "HHZ00"}};
        // Counts rows as written, not as shown. The window sorts them, so its traces 0 to 3 are k
        // = 2, 3, 1, 0.
        int k = 0;
        for (const auto& [sta, chan] : rows) {
            RowSpec row;
            row.sta = sta;
            row.chan = chan;
            row.nsamp = kCount;
            row.samprate = kRate;
            row.datatype = "i4";
            row.dfile = QByteArray(sta) + chan + ".w";
            std::vector<double> values(kCount);
            // The i4 format holds whole numbers, so the values are rounded here; the tests round
            // valueOf() in the same way before they compare.
            for (int i = 0; i < kCount; ++i)
                values[size_t(i)] = std::round(valueOf(k, i));
            // The offset must be in the row before addRow() writes it to the table.
            row.foff = folder.appendData(row.dfile, row.datatype, values);
            folder.addRow(row);
            ++k;
        }
        window.resize(1200, 700);
        window.show();
    }

    // Returns the flag that loaded() carries, or false when the signal does not come within 60
    // seconds. It is connected before openFile(), so it cannot be missed.
    bool open() {
        bool read = false;
        QEventLoop loop;
        QObject::connect(&window, &ViewerWindow::loaded, &loop, [&](bool r, const QStringList&) {
            read = r;
            loop.quit();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit); // only ends a hang
        window.openFile(folder.table());
        loop.exec();
        return read;
    }

    // Sends the view one mouse event, handled before this returns, so the effect can be checked on
    // the next line. On a release no button is held any more, so the held buttons are then none; a
    // move with NoButton is plain hovering.
    void mouse(QEvent::Type type, Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers mods) {
        TraceView* view = window.traceView();
        QMouseEvent event(type, at, view->mapToGlobal(QPointF(at)), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button, mods);
        QApplication::sendEvent(view, &event);
    }

    // The label must exist under that object name, as its text is read straight away.
    QString label(const char* name) { return window.findChild<QLabel*>(name)->text(); }

    // Made before the window and removed after it, so the files last as long as the window may
    // read them.
    TableFolder folder;
    ViewerWindow window;
};

TEST_F(ReadoutWindowTest, TracesStandInStationLocationChannelOrder) {
    ASSERT_TRUE(open());
    const QStringList expected = {"PAR1.HHE.00", "PAR1.HHZ.00", "PAR1.HHZ.10", "PAR2.HHZ.00"};
    QListWidget* list = window.channelList();
    ASSERT_EQ(list->count(), 4);
    // List row and trace index must agree, since a row number is also used to name a trace.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list->item(i)->text(), expected[i]);
        EXPECT_EQ(window.traceView()->traceSet()->traces[size_t(i)].name(), expected[i]);
    }
}

TEST_F(ReadoutWindowTest, ReadoutAndMeasurementsMatchTheSamplesWritten) {
    ASSERT_TRUE(open());
    TraceView* view = window.traceView();
    const PlotLayout layout = view->layout();
    // Band 1 is PAR1.HHZ.00, the fourth row written (k = 3).
    const int y = layout.band(1).center().y();
    // Makes sure that the height chosen hits the trace meant, before values are compared with it.
    ASSERT_EQ(view->traceAt(y), 1);
    const int k = 3;

    const int x = layout.plot().left() + 333;
    mouse(QEvent::MouseMove, Qt::NoButton, QPoint(x, y), Qt::NoModifier);
    // From pixel to time to the nearest sample. The readout must show that sample's own time, not
    // the time under the pointer, so the expected text is built from the index.
    const int index = int(std::lround((layout.timeAt(x) - kT0) * kRate));
    const QString expected = formatUtc(kT0 + index / kRate) +
                             QStringLiteral(" UTC   PAR1.HHZ.00   sample ") +
                             QString::number(index) + QStringLiteral(": ") +
                             ValueReadout::formatValue(std::round(valueOf(k, index)));
    EXPECT_EQ(label("readout"), expected);

    const int from = layout.plot().left() + 100, to = layout.plot().left() + 260;
    // A Shift-drag takes all three events: the press sets one end, the move stretches the span and
    // the release finishes it.
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(from, y), Qt::ShiftModifier);
    mouse(QEvent::MouseMove, Qt::LeftButton, QPoint(to, y), Qt::ShiftModifier);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(to, y), Qt::ShiftModifier);
    int trace = -1;
    double tFrom = 0, tTo = 0;
    // The expected values use the ends the view reports, not ones worked out again from pixels, so
    // rounding cannot add or drop a sample at an edge.
    ASSERT_TRUE(view->selection(&trace, &tFrom, &tTo));
    EXPECT_EQ(trace, 1);
    // Directly from the values written: every sample whose time lies in the span.
    double lo = 1e300, hi = -1e300, sum = 0, squares = 0;
    int n = 0;
    for (int i = 0; i < kCount; ++i) {
        const double t = kT0 + i / kRate;
        // Both ends count: a sample exactly on tFrom or tTo is measured.
        if (t < tFrom || t > tTo)
            continue;
        const double v = std::round(valueOf(k, i));
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        sum += v;
        squares += v * v;
        ++n;
    }
    // A span with few samples would prove little, and the mean and RMS below divide by n.
    ASSERT_GT(n, 100);
    // In the measurements panel, a value a line, in full; gone when another table is opened.
    const auto f = &ValueReadout::formatValue;
    // RMS is taken about zero, not about the mean, so the ramp and the 3000 of this trace are part
    // of it.
    const std::pair<const char*, QString> shown[] = {
        {"measureTrace", "PAR1.HHZ.00"},
        {"measureFrom", formatUtc(tFrom)},
        {"measureTo", formatUtc(tTo)},
        {"measureDuration", QString::number(tTo - tFrom, 'f', 3) + " s"},
        {"measureMin", f(lo)},
        {"measureMax", f(hi)},
        {"measurePeakToPeak", f(hi - lo)},
        {"measureMean", f(sum / n)},
        {"measureRms", f(std::sqrt(squares / n))}};
    auto* panel = window.findChild<QDockWidget*>("measurementDock");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    for (const auto& [name, text] : shown) {
        auto* value = panel->findChild<QLabel*>(name);
        ASSERT_NE(value, nullptr) << name;
        EXPECT_EQ(value->text(), text) << name;
        EXPECT_TRUE(value->isVisible()) << name;
        EXPECT_LE(value->sizeHint().width(), value->width()) << name; // not cut off
    }
    // The measurements belong to the panel only; the status bar must not have a label for them.
    EXPECT_FALSE(window.statusBar()->findChild<QLabel*>("measurement"));
    // Opening a table again, even the same one, must clear the values and drop the selection.
    ASSERT_TRUE(open());
    for (const auto& [name, text] : shown)
        EXPECT_EQ(panel->findChild<QLabel*>(name)->text(), "") << name;
    EXPECT_FALSE(view->selection(&trace, &tFrom, &tTo));
}

TEST(ScalingChoice, IsAppliedAndRemembered) {
    // Without a settings file the window starts with its default scaling. The file is removed
    // again at the end, so the choice made here does not reach other tests.
    QFile::remove(ScalingChooser::settingsPath());
    ViewerWindow first;
    EXPECT_EQ(first.traceView()->request().scaling, Scaling::Trace);
    first.findChild<QAction*>("scale_robust")->trigger();
    EXPECT_EQ(first.traceView()->request().scaling, Scaling::Robust);
    // The second window is built with the Russian texts while the first still exists. It can know
    // the choice only from the settings, and its actions are found by object name, which does not
    // depend on the language.
    const auto next = inLanguage(1, [] { return std::make_unique<ViewerWindow>(); });
    EXPECT_EQ(next->traceView()->request().scaling, Scaling::Robust);
    EXPECT_TRUE(next->findChild<QAction*>("scale_robust")->isChecked());
    EXPECT_EQ(next->findChild<QAction*>("scale_common")->text(),
              QString::fromUtf8("Общий масштаб"));
    QFile::remove(ScalingChooser::settingsPath());
}

// Both take the span selected and its trace, whatever row the channel list has; without a
// selection the measurements panel says what to do.
TEST_F(ReadoutWindowTest, SpectrumAndSpectrogramOfTheSelection) {
    ASSERT_TRUE(open());
    TraceView* view = window.traceView();
    auto* dock = window.findChild<QDockWidget*>("measurementDock");
    ASSERT_NE(dock, nullptr);
    auto* hint = dock->findChild<QLabel*>("analysisHint");
    ASSERT_NE(hint, nullptr);
    // Closed first, so the action has to bring the panel back to show its hint.
    dock->close();
    for (const char* action : {"showSpectrum", "showSpectrogram"}) {
        window.findChild<QAction*>(action)->trigger();
        EXPECT_TRUE(dock->isVisible()) << action;
        EXPECT_TRUE(hint->isVisible()) << action;
        EXPECT_EQ(hint->text(), "Select a span of a trace with Shift + drag first") << action;
    }
    EXPECT_EQ(inLanguage(1, [] { return processingTexts().needSelection; }),
              QString::fromUtf8("Сначала выделите интервал трассы: Shift + перетаскивание"));
    EXPECT_EQ(window.findChild<QAction*>("showSpectrogram")->text(),
              "Spectro&gram of the selection");

    // 2000 samples of PAR1.HHZ.10 (band 2) selected, the channel list on another row.
    const PlotLayout layout = view->layout();
    const int y = layout.band(2).center().y();
    // Samples 1000 to 2999, both included, make 2000.
    const double from = kT0 + 1000 / kRate, to = kT0 + 2999 / kRate;
    // Pixels are whole, so the start is rounded up and the end down: the drag stays inside the
    // span and may select a few samples fewer than 2000.
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(int(std::ceil(layout.xOf(from))), y),
          Qt::ShiftModifier);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(int(std::floor(layout.xOf(to))), y),
          Qt::ShiftModifier);
    EXPECT_FALSE(hint->isVisible());
    // Row 3 is PAR2.HHZ.00, while the selection is on trace 2. The titles below must name the
    // selected trace.
    window.channelList()->setCurrentRow(3);
    window.findChild<QAction*>("showSpectrum")->trigger();
    auto* spectrum = window.findChild<SpectrumWindow*>("spectrumWindow");
    ASSERT_NE(spectrum, nullptr);
    EXPECT_EQ(spectrum->windowTitle(), "Amplitude spectrum: PAR1.HHZ.10");
    const QRect plot = spectrum->plotRect();
    // Hovers over the middle of the spectrum. The readout must then start with the frequency
    // there, to four significant digits.
    QMouseEvent move(QEvent::MouseMove, QPointF(plot.center()),
                     spectrum->mapToGlobal(QPointF(plot.center())), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(spectrum, &move);
    const QString f = QString::number(spectrum->frequencyAt(plot.center().x()), 'g', 4);
    EXPECT_TRUE(spectrum->findChild<QLabel*>("frequencyReadout")->text().startsWith(f + " Hz: "));

    window.findChild<QAction*>("showSpectrogram")->trigger();
    auto* gram = window.findChild<SpectrogramWindow*>("spectrogramWindow");
    ASSERT_NE(gram, nullptr);
    EXPECT_EQ(gram->windowTitle(), "Spectrogram: PAR1.HHZ.10");
    // Connected after the action was triggered, so the test relies on computed() coming later,
    // from the event loop.
    QEventLoop loop;
    QObject::connect(gram, &SpectrogramWindow::computed, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit); // only ends a hang
    loop.exec();
    // The samples selected (about 2000) in 1024-sample windows at half overlap.
    int trace = -1;
    double tFrom = 0, tTo = 0;
    ASSERT_TRUE(view->selection(&trace, &tFrom, &tTo));
    // Counts the whole sample numbers between both ends. For ends at 1000.4 and 2998.7 that is
    // 2998 - 1001 + 1 = 1998.
    const int selected =
        int(std::floor((tTo - kT0) * kRate)) - int(std::ceil((tFrom - kT0) * kRate)) + 1;
    // 1536 = 1024 + 512 is the least that holds two windows, so the overlap is tested as well.
    ASSERT_GE(selected, 1536);
    // A new window starts every 512 samples as long as 1024 remain: for 1998 samples, 974 / 512 +
    // 1 = 2 in whole numbers.
    EXPECT_EQ(gram->spectrogram().times.size(), size_t((selected - 1024) / 512 + 1));
    // 1024 / 2 + 1 frequencies, from 0 up to and including the Nyquist frequency.
    EXPECT_EQ(gram->spectrogram().bins, 513);
}

struct NearestCase {
    const char* name;
    double t;
    // Counts samples through all segments and skips the gap, so the second segment starts at 10.
    int64_t traceIndex;
    size_t segment;
};

TEST(NearestSample, FindsTheClosestSampleAcrossSegments) {
    // Segments at 0..9 s and 20..29 s, 1 sps, values 10 * index in the trace.
    Trace trace;
    for (double start : {0.0, 20.0}) {
        Segment s;
        s.time = start;
        s.samprate = 1.0;
        SampleVector v;
        // start / 2 is 0 or 10, the index of the segment's first sample, so the values run 0 to 90
        // and then 100 to 190.
        for (int i = 0; i < 10; ++i)
            v.push_back(float(10 * (start / 2 + i)));
        s.samples = MinMaxPyramid(std::move(v));
        trace.segments.push_back(std::move(s));
    }
    // In the gap the closer edge wins: 12 s is 3 s after sample 9 but 8 s before sample 10, while
    // 18 s is only 2 s before sample 10. Times outside the trace give its first or last sample.
    const NearestCase cases[] = {
        {"before everything", -5.0, 0, 0},
        {"inside, rounds down", 3.4, 3, 0},
        {"inside, rounds up", 3.6, 4, 0},
        {"in the gap, nearer the first", 12.0, 9, 0},
        {"in the gap, nearer the second", 18.0, 10, 1},
        {"after everything", 99.0, 19, 1},
    };
    for (const NearestCase& c : cases) {
        const SampleAt at = nearestSample(trace, c.t);
        ASSERT_TRUE(at.found) << c.name;
        EXPECT_EQ(at.traceIndex, c.traceIndex) << c.name;
        EXPECT_EQ(at.segment, c.segment) << c.name;
        EXPECT_EQ(at.value, float(10 * c.traceIndex)) << c.name;
    }
    // A trace without segments has no nearest sample, and `found` says so.
    EXPECT_FALSE(nearestSample(Trace(), 0.0).found);
    // A span over the gap measures both segments' samples in it: 8, 9 and 20, 21 s.
    const SpanStats s = measureSpan(trace, 21.5, 7.5);
    // The ends were passed later one first, so measureSpan() must take them in either order. The
    // gap adds no samples.
    EXPECT_EQ(s.count, 4);
    EXPECT_EQ(s.min, 80.0);
    EXPECT_EQ(s.max, 110.0);
    // The mean is 380 / 4 = 95. The RMS is the root of 36600 / 4 = 9150, about 95.7, a little
    // above it.
    EXPECT_DOUBLE_EQ(s.mean, (80.0 + 90 + 100 + 110) / 4);
    EXPECT_DOUBLE_EQ(s.rms, std::sqrt((80.0 * 80 + 90 * 90 + 100 * 100 + 110 * 110) / 4));
}

} // namespace
