// The window driven as an operator would: open through the file chooser, hide a channel, zoom
// with the wheel and a dragged span, pan, show everything again, export a PNG.
#include "VantlerTestSupport.h"

#include "output/MiniSeedFileSink.h"
#include "output/MiniSeedStream.h"
#include "vantler/TraceRenderer.h"
#include "vantler/TraceView.h"
#include "vantler/ViewerWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Drives a ViewerWindow through its menu actions and through events sent to it, with the file
// dialogs answered from a script. A test sets the chooser's answers before it triggers an action
// and can afterwards read what the window offered. The fixture writes a table of three readable
// rows and one broken line, and openAndWait runs an event loop until the window emits loaded,
// which has to happen before a test looks at channels, range or picture. The last test works
// without the fixture and closes a window during a read, under a HangGuard.
class ScriptedChooser : public FileChooser {
public:
    QStringList openFiles(QWidget*, const QString&, const QString&) override {
        return toOpen.isEmpty() ? QStringList() : QStringList{toOpen};
    }
    QString openFolder(QWidget*, const QString&) override { return folderToOpen; }
    QString saveFile(QWidget*, const QString&, const QString&, const QString& offered) override {
        proposed = offered;
        return toSave;
    }
    // Offers the size the window proposes unless the test chose one; cancels with answerSize false.
    bool pictureSize(QWidget*, QSize* size) override {
        // Recorded before it may be overwritten, so a test can see the window's own proposal. A
        // default QSize is invalid, which leaves that proposal in place.
        offeredSize = *size;
        if (chosenSize.isValid())
            *size = chosenSize;
        return answerSize;
    }
    QString toOpen, folderToOpen, toSave, proposed;
    QSize offeredSize, chosenSize;
    bool answerSize = true;
};

class ViewerWindowTest : public ::testing::Test {
protected:
    ViewerWindowTest() : window(0) {
        for (const char* sta : {"PAR1", "PAR2", "PAR3"}) {
            RowSpec row;
            row.sta = sta;
            // The channel list shows these five characters as two parts, as in PAR2.HHZ.00 for the
            // second station.
            row.chan = "HHZ00";
            row.nsamp = 2000;
            row.dfile = QByteArray(sta) + ".w";
            row.foff = folder.appendData(row.dfile, "i4", sine(2000, 100, 500));
            folder.addRow(row);
        }
        // This is the fourth line of the table, so its message speaks of row 4. It adds no
        // channel: the list holds three.
        folder.addLine("broken\n");
        window.setFileChooser(&chooser);
        window.resize(1000, 600);
        window.show();
    }

    // Runs the event loop until the window has shown a table (the guard only ends a hang).
    bool openAndWait(const QString& path) {
        bool tableRead = false;
        QEventLoop loop;
        // The loop is the context object of this connection and of the timer, so both end with it;
        // a later loaded signal cannot write to the locals captured here by reference.
        QObject::connect(&window, &ViewerWindow::loaded, &loop, [&](bool read, const QStringList&) {
            tableRead = read;
            loop.quit();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        chooser.toOpen = path;
        // The action is triggered before the loop runs, so loaded has to arrive through the event
        // loop: a quit sent before exec has no effect. If the 60 s guard ends the wait, the result
        // is still false.
        triggerAction("&Open...");
        loop.exec();
        return tableRead;
    }

    // Finds the action by its exact text, mnemonic ampersand and dots included, so a reworded menu
    // entry fails here by name instead of leaving a later check to fail.
    void triggerAction(const QString& text) {
        for (QAction* a : window.findChildren<QAction*>()) {
            if (a->text() == text) {
                a->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no action " << qPrintable(text);
    }

    void mouse(QEvent::Type type, Qt::MouseButton button, int x, Qt::KeyboardModifiers mods = {}) {
        TraceView* view = window.traceView();
        const QPointF at(x, view->height() / 2);
        // The buttons argument is the state after the event, so a release reports none held. The
        // pointer stays at half the view's height, which decides the trace a selection lands on.
        QMouseEvent event(type, at, view->mapToGlobal(at), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button, mods);
        QApplication::sendEvent(view, &event);
    }

    // Members are destroyed in reverse order, so the window goes first, while the chooser it was
    // given a pointer to and the folder with the data files still exist.
    TableFolder folder;
    ScriptedChooser chooser;
    ViewerWindow window;
};

TEST_F(ViewerWindowTest, OpensATableWithItsChannelsAndMessages) {
    ASSERT_TRUE(openAndWait(folder.table()));
    EXPECT_TRUE(window.windowTitle().contains("Vantler"));
    EXPECT_TRUE(window.windowTitle().contains("t.wfdisc"));
    EXPECT_EQ(window.statusBar()->currentMessage(), QString()) << "the loading message stays";
    QListWidget* list = window.channelList();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->text(), "PAR2.HHZ.00");
    // Lets pending layout work run before the dock's width is compared with the width the channel
    // names ask for plus 40 pixels.
    QApplication::processEvents();
    EXPECT_LE(window.findChild<QDockWidget*>("channelDock")->width(),
              list->sizeHintForColumn(0) + 40);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    EXPECT_TRUE(window.messageView()->toPlainText().contains("row 4 (broken): malformed line"));

    // A table that cannot be read leaves the one shown.
    EXPECT_FALSE(openAndWait(folder.path("gone.wfdisc")));
    EXPECT_EQ(list->count(), 3);
    EXPECT_TRUE(window.messageView()->toPlainText().contains("gone.wfdisc"));
}

TEST_F(ViewerWindowTest, UncheckingAChannelHidesItsTrace) {
    ASSERT_TRUE(openAndWait(folder.table()));
    window.channelList()->item(1)->setCheckState(Qt::Unchecked);
    const RenderRequest& request = window.traceView()->request();
    EXPECT_FALSE(request.isShown(1));
    EXPECT_TRUE(request.isShown(0));
    // Fetched after the change, since hiding a trace lays the bands out anew. They are numbered
    // among the shown traces: with PAR2 hidden, band 1 is the last one and ends at the bottom of
    // the plot.
    const PlotLayout layout = window.traceView()->layout();
    // Two bands share the plot now.
    EXPECT_EQ(layout.band(1).bottom(), layout.plot().bottom());
}

TEST_F(ViewerWindowTest, WheelSpanDragPanAndHomeChangeTheViewAsExpected) {
    ASSERT_TRUE(openAndWait(folder.table()));
    TraceView* view = window.traceView();
    const ViewRange whole = view->range();
    const PlotLayout layout = view->layout();
    const int x = layout.plot().left() + layout.plot().width() / 4;
    const double anchor = layout.timeAt(x);

    // An angle delta of 120 is one notch of a usual wheel. It shrinks the span to 0.8 of its value
    // while the time under column x stays where it was.
    QWheelEvent wheel(QPointF(x, 50), view->mapToGlobal(QPointF(x, 50)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    EXPECT_NEAR(view->range().span(), whole.span() * 0.8, 1e-6);
    EXPECT_NEAR(view->layout().timeAt(x), anchor, 1e-6);

    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QApplication::sendEvent(view, &home);
    EXPECT_DOUBLE_EQ(view->range().begin, whole.begin);
    EXPECT_DOUBLE_EQ(view->range().end, whole.end);

    // Right-drag over a span zooms to it.
    const int from = layout.plot().left() + 100, to = layout.plot().left() + 300;
    // layout is a copy from before the wheel turned, and it applies again because Home has just
    // restored that range. The drag runs from right to left, yet the range must come out with
    // begin before end.
    const double tFrom = layout.timeAt(from), tTo = layout.timeAt(to);
    mouse(QEvent::MouseButtonPress, Qt::RightButton, to);
    mouse(QEvent::MouseMove, Qt::RightButton, from);
    mouse(QEvent::MouseButtonRelease, Qt::RightButton, from);
    EXPECT_NEAR(view->range().begin, tFrom, 1e-6);
    EXPECT_NEAR(view->range().end, tTo, 1e-6);

    // Dragging with the left button moves the data with the pointer.
    const ViewRange before = view->range();
    const double secondsPerPixel = before.span() / layout.plot().width();
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, 400);
    mouse(QEvent::MouseMove, Qt::LeftButton, 450);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, 450);
    EXPECT_NEAR(view->range().begin, before.begin - 50 * secondsPerPixel, 1e-6);
    EXPECT_NEAR(view->range().span(), before.span(), 1e-6);

    // Shift + left drag selects a span of the trace under the pointer and leaves the view;
    // Escape shows everything again.
    const ViewRange panned = view->range();
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, from, Qt::ShiftModifier);
    mouse(QEvent::MouseMove, Qt::LeftButton, to, Qt::ShiftModifier);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, to, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(view->range().span(), panned.span());
    int trace = -1;
    double selFrom = 0, selTo = 0;
    ASSERT_TRUE(view->selection(&trace, &selFrom, &selTo));
    EXPECT_EQ(trace, view->traceAt(view->height() / 2));
    EXPECT_NEAR(selTo - selFrom, (to - from) * secondsPerPixel, 1e-6);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(view, &escape);
    EXPECT_DOUBLE_EQ(view->range().span(), whole.span());
    EXPECT_GT(whole.begin, kT0 - 1);
}

TEST_F(ViewerWindowTest, ExportOffersTheTablesNameAndWritesAPngName) {
    ASSERT_TRUE(openAndWait(folder.table()));
    // A name without a suffix gets .png, while one that has a suffix is kept as typed, even an
    // unfamiliar one.
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {{"trial2-view", "trial2-view.png"},
                 {"shown.png", "shown.png"},
                 {"other.image", "other.image"}};
    for (const auto& c : cases) {
        chooser.toSave = folder.path(c.typed);
        triggerAction("&Export as PNG...");
        EXPECT_EQ(chooser.proposed, folder.path("t.png"));
        // Naming the format makes Qt read the file as PNG whatever its suffix, which other.image
        // needs.
        EXPECT_FALSE(QImage(folder.path(c.written), "PNG").isNull()) << c.typed;
        if (QString(c.typed) != c.written) {
            EXPECT_FALSE(QFile::exists(folder.path(c.typed))) << c.typed;
        }
    }
}

TEST_F(ViewerWindowTest, ExportAtAChosenSizeAsPngOrSvgAndNothingWhenCancelled) {
    ASSERT_TRUE(openAndWait(folder.table()));
    chooser.chosenSize = QSize(640, 360);
    chooser.toSave = folder.path("small");
    triggerAction("&Export as PNG...");
    EXPECT_EQ(chooser.offeredSize, window.traceView()->size());
    EXPECT_EQ(QImage(folder.path("small.png"), "PNG").size(), QSize(640, 360));

    chooser.toSave = folder.path("drawing");
    triggerAction("Export as &SVG...");
    EXPECT_EQ(chooser.proposed, folder.path("t.svg"));
    QFile svg(folder.path("drawing.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray text = svg.readAll();
    EXPECT_TRUE(text.contains("<svg")) << text.left(200).constData();
    EXPECT_TRUE(text.contains("viewBox=\"0 0 640 360\"")) << text.left(400).constData();
    EXPECT_TRUE(text.contains("<polyline") || text.contains("<path")) << "no trace drawn";

    // toSave below is a usable path, so the refused size is what has to stop the export.
    chooser.answerSize = false;
    chooser.toSave = folder.path("cancelled.png");
    triggerAction("&Export as PNG...");
    EXPECT_FALSE(QFile::exists(folder.path("cancelled.png")));
}

TEST_F(ViewerWindowTest, OpensAFolderOfMiniSeedFilesByItsStreams) {
    const QString out = folder.path("mseed");
    QDir().mkpath(out);
    // Written in the opposite order to the one expected in the list, so the order of creation
    // cannot give the right result by chance.
    for (const char* sta : {"PAR2", "PAR1"}) {
        MiniSeedFileSink sink(out + "/XX." + sta + ".00.BHZ.mseed");
        MiniSeedStream stream({"XX", sta, "00", "BHZ"}, MiniSeedFormat(), &sink);
        const std::vector<int32_t> values(1000, 7);
        ASSERT_TRUE(stream.addIntegers(kT0, 0.05, values.data(), 1000));
        ASSERT_TRUE(stream.flush() && sink.commit());
    }
    bool read = false;
    QEventLoop loop;
    QObject::connect(&window, &ViewerWindow::loaded, &loop,
                     [&](bool tableRead, const QStringList&) {
                         read = tableRead;
                         loop.quit();
                     });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    chooser.folderToOpen = out;
    triggerAction("Open &folder...");
    loop.exec();
    ASSERT_TRUE(read);
    QListWidget* list = window.channelList();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "XX.PAR1.00.BHZ");
    EXPECT_EQ(list->item(1)->text(), "XX.PAR2.00.BHZ");
    EXPECT_TRUE(window.windowTitle().contains("mseed"));
}

TEST_F(ViewerWindowTest, TheSpanStaysInTheStatusBarWhenAMenuPassesOverIt) {
    ASSERT_TRUE(openAndWait(folder.table()));
    auto* span = window.findChild<QLabel*>("spanLabel");
    ASSERT_NE(span, nullptr);
    const QString shown = span->text();
    EXPECT_TRUE(shown.contains(" - ")) << qPrintable(shown);
    // What hovering a menu does: a status tip, then an empty one.
    for (const QString& tip : {QStringLiteral("Open a table"), QString()}) {
        // The empty tip clears the message of the first. While a temporary message shows,
        // QStatusBar hides widgets added with addWidget but not those added with
        // addPermanentWidget.
        QStatusTipEvent event(tip);
        QApplication::sendEvent(&window, &event);
    }
    EXPECT_EQ(span->text(), shown);
    EXPECT_FALSE(span->isHidden());
}

TEST_F(ViewerWindowTest, ExportWritesThePictureAsShown) {
    ASSERT_TRUE(openAndWait(folder.table()));
    chooser.toSave = folder.path("shown.png");
    triggerAction("&Export as PNG...");
    const QImage image(chooser.toSave);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), window.traceView()->size());
    int traced = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            traced += QColor(image.pixel(x, y)) == kTraceColor ? 1 : 0;
    EXPECT_GT(traced, 1000);
}

// Ends the test program with a message when not disarmed within the limit: a hang shows as a
// failure, not as a stuck run.
class HangGuard {
public:
    explicit HangGuard(std::chrono::seconds limit)
        : m_thread([this, limit] {
              std::unique_lock<std::mutex> lock(m_mutex);
              // wait_for returns the predicate's value: true once disarmed, even if that happened
              // before the wait began, and false when the limit passes first. Spurious wakeups go
              // back to waiting.
              if (!m_done.wait_for(lock, limit, [this] { return m_disarmed; })) {
                  std::fprintf(stderr, "hang: the window did not close within %d s\n",
                               int(limit.count()));
                  // The guarded code has not returned, so the process ends without running
                  // destructors or exit handlers, which might wait for it too.
                  std::_Exit(1);
              }
          }) {}
    ~HangGuard() {
        {
            // Setting the flag under the mutex keeps the change from falling between the thread's
            // test of it and its going to sleep, where the notification would be lost.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_disarmed = true;
        }
        m_done.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_disarmed = false;
    // Declared last so that the mutex, the condition variable and the flag exist before the thread
    // starts to use them.
    std::thread m_thread;
};

// Closing the window while a table is being read gives the reading up at its next block: the
// window does not wait for terabytes of samples.
TEST(ViewerQuit, ClosingWhileATableIsReadDoesNotWaitForTheReading) {
    TableFolder folder;
    {
        QFile data(folder.path("huge.w"));
        ASSERT_TRUE(data.open(QIODevice::WriteOnly));
        ASSERT_TRUE(data.resize(int64_t(4) << 40)); // sparse: 2^40 samples of zero
    }
    RowSpec row;
    row.nsamp = int64_t(1) << 40;
    row.dfile = "huge.w";
    folder.addRow(row);
    auto window = std::make_unique<ViewerWindow>();
    window->openFile(folder.table());
    // Armed just before the closing, so the 120 s cover little else. reset destroys the window
    // during the read, and the guard is disarmed when it leaves scope after that.
    HangGuard guard(std::chrono::seconds(120));
    window.reset();
}

} // namespace
