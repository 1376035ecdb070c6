// Processing driven from the window's panel: the traces shown are a processed copy, the span
// and hidden traces stay, a corner past a trace's Nyquist frequency is reported and that trace
// stays unfiltered, Reset brings back the traces as read.
#include "VantlerTestSupport.h"

#include "vantler/ProcessingRunner.h"
#include "vantler/TraceView.h"
#include "vantler/ViewerWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Writes a table of two channels and shows a window, but opens nothing: each test calls open()
// first. The shared offset of 20000 is what the tests look at to tell a processed trace from one
// as read.
class ProcessingWindowTest : public ::testing::Test {
protected:
    ProcessingWindowTest() : window(0) {
        // A 100 sps and a 10 sps channel, each a sine on an offset.
        for (const auto& [sta, rate] : {std::pair<const char*, double>{"PAR1", 100.0},
                                        std::pair<const char*, double>{"PAR2", 10.0}}) {
            RowSpec row;
            row.sta = sta;
            // Channel and location in one field; the window names this trace PAR1.HHZ.00 or
            // PAR2.HHZ.00.
            row.chan = "HHZ00";
            row.nsamp = 3000;
            // The rate sets the Nyquist frequency, 50 Hz for PAR1 and 5 Hz for PAR2, so one corner
            // can suit the first and be too high for the second.
            row.samprate = rate;
            row.datatype = "i4";
            row.dfile = QByteArray(sta) + ".w";
            std::vector<double> values = sine(3000, 50, 500);
            for (double& v : values)
                v += 20000;
            row.foff = folder.appendData(row.dfile, "i4", values);
            folder.addRow(row);
        }
        window.resize(1200, 700);
        window.show();
    }

    // Runs an event loop until the signal comes, and returns false if it has not come after 60
    // seconds. The connection is made only here, so a signal sent before the call is missed: what
    // causes it must happen later, from the event loop.
    template <typename Signal>
    bool waitFor(const typename QtPrivate::FunctionPointer<Signal>::Object* sender, Signal signal) {
        bool seen = false;
        QEventLoop loop;
        // The loop is the connection's context, so the connection ends with it. Otherwise a later
        // signal would write to `seen` after this function has returned.
        QObject::connect(sender, signal, &loop, [&] {
            seen = true;
            loop.quit();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit); // only ends a hang
        loop.exec();
        return seen;
    }

    // The wait starts after openFile() has returned, which relies on loaded() being sent later
    // from the event loop.
    bool open() {
        window.openFile(folder.table());
        return waitFor(&window, &ViewerWindow::loaded);
    }

    // Finds a control by its object name. A missing one is reported by name here, before the
    // caller uses the null pointer.
    template <typename W> W* child(const char* name) {
        W* w = window.findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Presses Apply and waits for the processed traces.
    bool applyAndWait() {
        // The click is queued, not made at once, so it runs inside the loop of waitFor(), when the
        // signal is already connected.
        QTimer::singleShot(0, child<QPushButton>("applyProcessing"), &QPushButton::click);
        return waitFor(window.processing(), &ProcessingRunner::processed);
    }

    // Reads the set shown at the moment, processed or as read. The index counts the traces of the
    // set, hidden ones included.
    float firstSample(size_t trace) const {
        return window.traceView()->traceSet()->traces[trace].segments[0].samples.samples()[0];
    }

    // Declared before the window, so the folder is made first and outlives the window that reads
    // from it.
    TableFolder folder;
    ViewerWindow window;
};

TEST_F(ProcessingWindowTest, FiltersACopyReportsTheNyquistAndResets) {
    ASSERT_TRUE(open());
    // Kept to show later that processing made a new set and left this one, still alive, as it was.
    const TraceSet* asRead = window.traceView()->traceSet();
    // Hides the second trace, to see that it is still hidden once the processed set replaces the
    // first.
    window.channelList()->item(1)->setCheckState(Qt::Unchecked);
    window.traceView()->showAll();
    const ViewRange span = window.traceView()->range();

    // The entries of the list stand in the order of FilterSpec::Kind, so the enum value serves as
    // the index.
    child<QComboBox>("filterKind")->setCurrentIndex(FilterSpec::BandPass);
    child<QDoubleSpinBox>("lowCorner")->setValue(0.5);
    child<QDoubleSpinBox>("highCorner")->setValue(8.0);
    child<QSpinBox>("filterOrder")->setValue(4);
    child<QCheckBox>("zeroPhase")->setChecked(true);
    std::vector<int> progress;
    // Connected before Apply, so the 0 at the start is recorded too.
    QObject::connect(window.processing(), &ProcessingRunner::progress,
                     [&](int percent) { progress.push_back(percent); });
    ASSERT_TRUE(applyAndWait());

    const TraceSet* shown = window.traceView()->traceSet();
    ASSERT_NE(shown, asRead);
    // The 100 sps trace lost its offset; the 10 sps one (Nyquist 5 Hz < 8 Hz) kept it.
    EXPECT_LT(std::abs(firstSample(0)), 600.0f);
    EXPECT_FLOAT_EQ(firstSample(1), 20000.0f);
    EXPECT_EQ(asRead->traces[0].segments[0].samples.samples()[0], 20000.0f);
    EXPECT_TRUE(shown->traces[0].processing.startsWith(QString::fromUtf8("BP 0.5\u20138 Hz")));
    // An empty processing text marks the trace left as read.
    EXPECT_TRUE(shown->traces[1].processing.isEmpty());
    EXPECT_TRUE(window.messageView()->toPlainText().contains(QStringLiteral(
        "PAR2.HHZ.00: corner 8 Hz is not between 0 and the Nyquist frequency 5 Hz")));
    // Span and hidden traces stay; progress started at 0 and ended with -1.
    EXPECT_EQ(window.traceView()->range().begin, span.begin);
    EXPECT_FALSE(window.traceView()->request().isShown(1));
    // Stops the test here if nothing was recorded, since front() and back() need an element.
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), -1);

    // Only the picked trace: demean the second, the first loses its filter.
    child<QComboBox>("filterKind")->setCurrentIndex(FilterSpec::None);
    child<QCheckBox>("demean")->setChecked(true);
    // Entry 1 applies to the current row of the channel list only; entry 0 is what the panel opens
    // with.
    child<QComboBox>("applyTo")->setCurrentIndex(1);
    window.channelList()->setCurrentRow(1);
    ASSERT_TRUE(applyAndWait());
    // The first sample as read equals the offset, so taking the mean off leaves about 0.
    EXPECT_NEAR(firstSample(1), 0.0f, 1.0f);
    // The trace that was not picked still carries a processing text.
    EXPECT_FALSE(window.traceView()->traceSet()->traces[0].processing.isEmpty());

    // Moved away from the defaults, so that the checks below can tell that Reset put them back.
    child<QCheckBox>("zeroPhase")->setChecked(true);
    child<QSpinBox>("filterOrder")->setValue(7);
    // Queued for the same reason as in applyAndWait(): Reset also ends with processed().
    QTimer::singleShot(0, child<QPushButton>("resetProcessing"), &QPushButton::click);
    ASSERT_TRUE(waitFor(window.processing(), &ProcessingRunner::processed));
    EXPECT_FLOAT_EQ(firstSample(0), 20000.0f);
    EXPECT_FLOAT_EQ(firstSample(1), 20000.0f);
    // The controls are back as the panel opened: no processing, the default corners and order.
    EXPECT_FALSE(child<QCheckBox>("demean")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("detrend")->isChecked());
    EXPECT_EQ(child<QComboBox>("filterKind")->currentIndex(), int(FilterSpec::None));
    EXPECT_EQ(child<QDoubleSpinBox>("lowCorner")->value(), 1.0);
    EXPECT_EQ(child<QDoubleSpinBox>("highCorner")->value(), 5.0);
    EXPECT_EQ(child<QSpinBox>("filterOrder")->value(), 4);
    EXPECT_FALSE(child<QCheckBox>("zeroPhase")->isChecked());
    EXPECT_EQ(child<QComboBox>("applyTo")->currentIndex(), 0);
}

TEST_F(ProcessingWindowTest, ABandWithCornersReversedIsRefused) {
    ASSERT_TRUE(open());
    for (FilterSpec::Kind kind : {FilterSpec::BandPass, FilterSpec::BandStop}) {
        child<QComboBox>("filterKind")->setCurrentIndex(kind);
        child<QDoubleSpinBox>("lowCorner")->setValue(5);
        child<QDoubleSpinBox>("highCorner")->setValue(1);
        // Clicked directly, with no wait: the refusal must be there when click() returns, and no
        // processing may have started.
        child<QPushButton>("applyProcessing")->click();
        EXPECT_FALSE(window.processing()->busy()) << kind;
        EXPECT_FALSE(child<QLabel>("processingProblem")->text().isEmpty()) << kind;
        // Emptied so that the second kind has to set the message itself.
        child<QLabel>("processingProblem")->clear();
    }
}

TEST_F(ProcessingWindowTest, AZeroPhaseFilterStartsFromZeroWhenAsked) {
    ASSERT_TRUE(open());
    child<QComboBox>("filterKind")->setCurrentIndex(FilterSpec::HighPass);
    child<QDoubleSpinBox>("lowCorner")->setValue(1);
    // Starting from zero belongs to zero-phase filtering, so the box stays disabled until that is
    // checked.
    EXPECT_FALSE(child<QCheckBox>("fromZero")->isEnabled());
    child<QCheckBox>("zeroPhase")->setChecked(true);
    ASSERT_TRUE(child<QCheckBox>("fromZero")->isEnabled());
    child<QCheckBox>("fromZero")->setChecked(true);
    ASSERT_TRUE(applyAndWait());
    // From zero, the offset of 20000 rings at the start instead of being gone.
    EXPECT_GT(std::abs(firstSample(0)), 1000.0f);
    EXPECT_TRUE(window.traceView()->traceSet()->traces[0].processing.endsWith(
        QStringLiteral("zero-phase from 0")));
}

// A band stop needs both corners. 3 Hz is below the Nyquist frequency of both channels, and the
// order left at its default shows as the 4 at the end of the text.
TEST_F(ProcessingWindowTest, TheBandStopIsOffered) {
    ASSERT_TRUE(open());
    child<QComboBox>("filterKind")->setCurrentIndex(FilterSpec::BandStop);
    EXPECT_TRUE(child<QDoubleSpinBox>("lowCorner")->isEnabled());
    EXPECT_TRUE(child<QDoubleSpinBox>("highCorner")->isEnabled());
    child<QDoubleSpinBox>("lowCorner")->setValue(1);
    child<QDoubleSpinBox>("highCorner")->setValue(3);
    ASSERT_TRUE(applyAndWait());
    EXPECT_TRUE(window.traceView()->traceSet()->traces[0].processing.startsWith(
        QString::fromUtf8("BS 1\u20133 Hz \u00d74")));
}

} // namespace
