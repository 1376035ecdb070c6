// New windows open on the screen: every window and dialog of the viewer, as it is shown, fits
// into the screen's available area (here a fake one handed in), shrunk where it is larger and
// moved in where it reaches beyond; the rule case by case below.
#include "LiveTestSupport.h"
#include "VantlerTestSupport.h"

#include "vantler/ScreenFit.h"
#include "vantler/SpectrogramWindow.h"
#include "vantler/SpectrumWindow.h"
#include "vantler/TraceView.h"
#include "vantler/ViewerWindow.h"
#include "vantler/live/HelicorderView.h"
#include "vantler/live/LiveWindow.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// One window rectangle, the area it has to fit, the smallest size it may be shrunk to, and the
// rectangle expected back. A default QSize() stands for no minimum and a default QRect() for an
// area that is not known.
struct FitCase {
    const char* name;
    QRect frame, available;
    QSize minimum;
    QRect fitted;
};

TEST(ScreenFit, MovesAndShrinksAWindowIntoTheAvailableArea) {
    const QRect hd(0, 0, 1920, 1040); // a 1080 screen less a 40-pixel panel
    // In "below the bottom" the window would end at 395 + 700 = 1095, past 1040, so its top goes
    // to 1040 - 700 = 340 and its size stays. With a minimum height of 1200 the window cannot
    // shrink to 1040: it keeps its top at 0 and reaches 160 pixels below the area.
    const FitCase cases[] = {
        {"inside stays", QRect(100, 100, 800, 600), hd, QSize(), QRect(100, 100, 800, 600)},
        {"below the bottom moves up", QRect(0, 395, 1200, 700), hd, QSize(),
         QRect(0, 340, 1200, 700)},
        {"beyond the right moves left", QRect(1500, 10, 600, 400), hd, QSize(),
         QRect(1320, 10, 600, 400)},
        {"above and left moves in", QRect(-50, -20, 600, 400), hd, QSize(), QRect(0, 0, 600, 400)},
        {"taller than the area is shrunk", QRect(10, 300, 1200, 1400), hd, QSize(),
         QRect(10, 0, 1200, 1040)},
        {"not below its minimum", QRect(10, 300, 1200, 1400), hd, QSize(100, 1200),
         QRect(10, 0, 1200, 1200)},
        {"a second screen", QRect(0, 395, 1200, 700), QRect(1920, 0, 1280, 1024), QSize(),
         QRect(1920, 324, 1200, 700)},
        {"no area known", QRect(0, 395, 1200, 700), QRect(), QSize(), QRect(0, 395, 1200, 700)},
    };
    for (const FitCase& c : cases)
        EXPECT_EQ(ScreenFit::fitted(c.frame, c.available, c.minimum), c.fitted) << c.name;
}

// The fake screen: 1280 x 680 available from (100, 50).
const QRect kScreen(100, 50, 1280, 680);

// Installs the filter on the application, where it receives the events of every window, so the
// tests only show their windows and never call the fitting themselves. The destructor takes it off
// again, which keeps the fake screen out of other tests in the same process.
class ScreenFitWindows : public ::testing::Test {
protected:
    ScreenFitWindows() : fit([](const QWidget&) { return kScreen; }) {
        qApp->installEventFilter(&fit);
    }
    ~ScreenFitWindows() override { qApp->removeEventFilter(&fit); }

    // Checks the frame geometry, so a title bar or border off the screen fails too. A failed
    // ASSERT leaves only this helper, and the calling test runs on.
    static void expectOnScreen(QWidget* w, const char* what) {
        ASSERT_NE(w, nullptr) << what;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w)) << what;
        EXPECT_TRUE(kScreen.contains(w->frameGeometry()))
            << what << ": " << w->frameGeometry().x() << "," << w->frameGeometry().y() << " "
            << w->frameGeometry().width() << "x" << w->frameGeometry().height();
    }

    ScreenFit fit;
};

// The viewer would span y 395 to 1095 while the fake screen ends at 50 + 680 = 730. Its 700 pixels
// exceed the 680 available, so it must be shrunk as well as moved.
TEST_F(ScreenFitWindows, TheViewerAndItsAnalysisWindowsOpenOnTheScreen) {
    TableFolder folder;
    RowSpec row;
    row.nsamp = 4000;
    row.foff = folder.appendData(row.dfile, "s4", sine(4000, 40, 1000));
    folder.addRow(row);
    ViewerWindow window;
    window.move(100, 395);
    window.resize(1200, 700);
    window.show();
    expectOnScreen(&window, "the viewer");
    EXPECT_EQ(window.frameGeometry().height(), 680);
    QEventLoop loop;
    // Connected before openFile, so that the signal has its receiver by the time loading starts.
    QObject::connect(&window, &ViewerWindow::loaded, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit); // only ends a hang
    window.openFile(folder.table());
    loop.exec();
    TraceView* view = window.traceView();
    const PlotLayout l = view->layout();
    // Ten pixels inside the plot's edges, so that the drag starts and ends on the plot itself.
    const QPoint from(l.plot().left() + 10, l.band(0).center().y()),
        to(l.plot().right() - 10, l.band(0).center().y());
    QTest::mousePress(view, Qt::LeftButton, Qt::ShiftModifier, from);
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::ShiftModifier, to);
    window.findChild<QAction*>("showSpectrogram")->trigger();
    expectOnScreen(window.findChild<SpectrogramWindow*>("spectrogramWindow"), "the spectrogram");
    window.findChild<QAction*>("showSpectrum")->trigger();
    expectOnScreen(window.findChild<SpectrumWindow*>("spectrumWindow"), "the spectrum");
}

TEST_F(ScreenFitWindows, TheLiveWindowAndARowsWindowOpenOnTheScreen) {
    // The window owns the source through the unique_ptr; this plain pointer is for feeding it and
    // is valid only while the window lives.
    auto* source = new FakeLiveSource;
    LiveWindow window(QStringLiteral("h:1"), std::unique_ptr<LiveSource>(source),
                      LiveWindowOptions{[] { return kLiveT0; }, 50, 86400.0});
    window.start();
    source->feed(
        liveSeconds(liveStream("PAR1"), kLiveT0 - 3600, kLiveRate, 3600, liveSine(40, 1000)));
    window.drain();
    // Its left edge at 0 also lies outside the screen, which starts at x = 100, so it has to move
    // right as well.
    window.move(0, 395); // 1200 x 800: taller than the screen
    window.show();
    expectOnScreen(&window, "the live window");
    window.findChild<QTabWidget*>("views")->setCurrentIndex(1);
    auto* drums = window.findChild<HelicorderView*>("helicorderView");
    // Read after the switch to the drums' tab and the fitting, since the click below is placed by
    // this layout.
    const HelicorderLayout l = drums->layout();
    QTest::mouseClick(drums, Qt::LeftButton, {},
                      QPoint(l.plot().center().x(), int(l.baseline(l.rows() - 1))));
    expectOnScreen(window.findChild<QDialog*>("stretchDialog"), "a row's window");
}

} // namespace
