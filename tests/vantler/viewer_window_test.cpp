// The window driven as an operator would: open through the file chooser, hide a channel, zoom
// with the wheel and a dragged span, pan, show everything again, export a PNG; the keys and
// the View menu; a spectrum's export; each sample marked when zoomed in to single samples.
#include "VantlerTestSupport.h"

#include "config/InterfaceLanguage.h"
#include "output/MiniSeedFileSink.h"
#include "output/MiniSeedStream.h"
#include "tests/support/InLanguage.h"
#include "vantler/Spectrum.h"
#include "vantler/SpectrumWindow.h"
#include "vantler/TraceRenderer.h"
#include "vantler/TraceView.h"
#include "vantler/ViewerWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Answers the window's dialogs from fields that a test sets beforehand and records what it was
// asked, so that no real dialog blocks the event loop.
class ScriptedChooser : public FileChooser {
public:
    QStringList openFiles(QWidget*, const QString& caption, const QString&) override {
        captions << caption;
        // An unset path gives an empty list, as a cancelled dialog does, and not a list holding
        // one empty name.
        return toOpen.isEmpty() ? QStringList() : QStringList{toOpen};
    }
    QString openFolder(QWidget*, const QString& caption) override {
        captions << caption;
        return folderToOpen;
    }
    QString saveFile(QWidget*, const QString& caption, const QString&,
                     const QString& offered) override {
        captions << caption;
        proposed = offered;
        return toSave;
    }
    // Offers the size the window proposes unless the test chose one; cancels with answerSize false.
    bool pictureSize(QWidget*, QSize* size) override {
        // The proposal is recorded before it is overwritten, since the same QSize carries the
        // offer in and the answer out. A default QSize is invalid, which is how an unset
        // chosenSize is told from a chosen one.
        offeredSize = *size;
        if (chosenSize.isValid())
            *size = chosenSize;
        return answerSize;
    }
    // Left empty, folderToOpen and toSave answer as a cancelled dialog would. proposed holds the
    // name offered by the last save dialog only.
    QString toOpen, folderToOpen, toSave, proposed;
    QStringList captions; // of every dialog asked for, in order
    QSize offeredSize, chosenSize;
    bool answerSize = true;
};

// Gives each test a shown window and a table of three good rows, one channel each, with a
// malformed fourth line. The table is only written here; a test that needs it loaded calls
// openAndWait.
class ViewerWindowTest : public ::testing::Test {
protected:
    ViewerWindowTest() : window(0) {
        for (const char* sta : {"PAR1", "PAR2", "PAR3"}) {
            RowSpec row;
            row.sta = sta;
            row.chan = "HHZ00";
            row.nsamp = 2000;
            row.dfile = QByteArray(sta) + ".w";
            row.foff = folder.appendData(row.dfile, "i4", sine(2000, 100, 500));
            folder.addRow(row);
        }
        // As the fourth line of the table, this is the one that the message "row 4 (broken)"
        // refers to.
        folder.addLine("broken\n");
        window.setFileChooser(&chooser);
        window.resize(1000, 600);
        window.show();
    }

    // Runs the event loop until the window has shown a table (the guard only ends a hang).
    bool openAndWait(const QString& path) {
        // Stays false when the table could not be read and also when the timer ends the wait, so a
        // caller sees both as a failed opening.
        bool tableRead = false;
        QEventLoop loop;
        // Connected before the action is triggered, so the signal cannot be missed. quit acts only
        // on a running loop, so this relies on loaded arriving after the trigger has returned.
        QObject::connect(&window, &ViewerWindow::loaded, &loop, [&](bool read, const QStringList&) {
            tableRead = read;
            loop.quit();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        chooser.toOpen = path;
        triggerAction("&Open...");
        loop.exec();
        return tableRead;
    }

    // Finds the action by its exact text, with the mnemonic mark and the dots. When none matches,
    // the failure is recorded but the calling test goes on.
    void triggerAction(const QString& text) {
        for (QAction* a : window.findChildren<QAction*>()) {
            if (a->text() == text) {
                a->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no action " << qPrintable(text);
    }

    // Sends one mouse event at half the height of the view, which lies on the middle one of three
    // traces. A drag is a press, a move and a release in separate calls. sendEvent delivers at
    // once, so the view can be checked right after. On a release the button is no longer among
    // those held down, as Qt reports it.
    void mouse(QEvent::Type type, Qt::MouseButton button, int x, Qt::KeyboardModifiers mods = {}) {
        TraceView* view = window.traceView();
        const QPointF at(x, view->height() / 2);
        QMouseEvent event(type, at, view->mapToGlobal(at), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button, mods);
        QApplication::sendEvent(view, &event);
    }

    // The order matters: members are destroyed in reverse, so the window goes first, while the
    // chooser it points to and the folder with its files still exist.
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
    // Lets the pending layout events run, so that the dock has its final width when it is measured
    // against the widest channel name and a margin of 40 pixels.
    QApplication::processEvents();
    EXPECT_LE(window.findChild<QDockWidget*>("channelDock")->width(),
              list->sizeHintForColumn(0) + 40);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    EXPECT_TRUE(window.messageView()->toPlainText().contains("row 4 (broken): malformed line"));

    // A table that cannot be read leaves the one shown.
    EXPECT_FALSE(openAndWait(folder.path("gone.wfdisc")));
    // The failed opening changes neither the list nor its three channels; only the message view
    // tells of it.
    EXPECT_EQ(list->count(), 3);
    EXPECT_TRUE(window.messageView()->toPlainText().contains("gone.wfdisc"));
}

TEST_F(ViewerWindowTest, UncheckingAChannelHidesItsTrace) {
    ASSERT_TRUE(openAndWait(folder.table()));
    window.channelList()->item(1)->setCheckState(Qt::Unchecked);
    const RenderRequest& request = window.traceView()->request();
    EXPECT_FALSE(request.isShown(1));
    EXPECT_TRUE(request.isShown(0));
    // Taken after the channel was hidden, since the layout depends on which traces are shown. With
    // three bands, band 1 would be the middle one and end above the bottom of the plot.
    const PlotLayout layout = window.traceView()->layout();
    // Two bands share the plot now.
    EXPECT_EQ(layout.band(1).bottom(), layout.plot().bottom());
}

TEST_F(ViewerWindowTest, WheelSpanDragPanAndHomeChangeTheViewAsExpected) {
    ASSERT_TRUE(openAndWait(folder.table()));
    TraceView* view = window.traceView();
    const ViewRange whole = view->range();
    const PlotLayout layout = view->layout();
    // A quarter of the way across and not the middle: a zoom about the centre would also keep the
    // middle in place, but it would shift the time at this point.
    const int x = layout.plot().left() + layout.plot().width() / 4;
    const double anchor = layout.timeAt(x);

    // An angle delta of 120 is one notch of a usual wheel. One notch leaves 0.8 of the span, with
    // the time under the pointer unmoved.
    QWheelEvent wheel(QPointF(x, 50), view->mapToGlobal(QPointF(x, 50)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    EXPECT_NEAR(view->range().span(), whole.span() * 0.8, 1e-6);
    EXPECT_NEAR(view->layout().timeAt(x), anchor, 1e-6);

    // Home also makes the layout taken at the start valid again: the span drag below turns pixels
    // into times with it, which is right only while the view shows the whole range.
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QApplication::sendEvent(view, &home);
    EXPECT_DOUBLE_EQ(view->range().begin, whole.begin);
    EXPECT_DOUBLE_EQ(view->range().end, whole.end);

    // Right-drag over a span zooms to it.
    const int from = layout.plot().left() + 100, to = layout.plot().left() + 300;
    const double tFrom = layout.timeAt(from), tTo = layout.timeAt(to);
    // Dragged from right to left, so the view has to put the two ends in order; taken as they
    // come, the range would begin after its end.
    mouse(QEvent::MouseButtonPress, Qt::RightButton, to);
    mouse(QEvent::MouseMove, Qt::RightButton, from);
    mouse(QEvent::MouseButtonRelease, Qt::RightButton, from);
    EXPECT_NEAR(view->range().begin, tFrom, 1e-6);
    EXPECT_NEAR(view->range().end, tTo, 1e-6);

    // Dragging with the left button moves the data with the pointer.
    const ViewRange before = view->range();
    // The scale is that of the zoomed view, in which the 200 pixels just dragged over now fill the
    // plot. Moving the pointer 50 pixels to the right brings earlier times into view, so the
    // beginning falls by 50 times this value.
    const double secondsPerPixel = before.span() / layout.plot().width();
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, 400);
    mouse(QEvent::MouseMove, Qt::LeftButton, 450);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, 450);
    EXPECT_NEAR(view->range().begin, before.begin - 50 * secondsPerPixel, 1e-6);
    EXPECT_NEAR(view->range().span(), before.span(), 1e-6);

    // Shift + left drag selects a span of the trace under the pointer and leaves the view;
    // Escape shows everything again.
    const ViewRange panned = view->range();
    // The same two pixel positions now stand for other times than in the zoom above, so the
    // selection is checked by its length: 200 pixels at the present scale.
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
    // A name without a suffix gets .png, while one that has a suffix is kept, even an unknown one.
    // What is written is PNG each time: the image is read back with the format named, whatever the
    // suffix says.
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {{"trial2-view", "trial2-view.png"},
                 {"shown.png", "shown.png"},
                 {"other.image", "other.image"}};
    for (const auto& c : cases) {
        chooser.toSave = folder.path(c.typed);
        triggerAction("&Export as PNG...");
        // The offer is the table's own name with its suffix replaced, t.wfdisc to t.png, in the
        // folder of the table.
        EXPECT_EQ(chooser.proposed, folder.path("t.png"));
        EXPECT_FALSE(QImage(folder.path(c.written), "PNG").isNull()) << c.typed;
        // Where a suffix was added, the bare name must not have been written as well.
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
    // The size offered is that of the view, although the answer is another one; the picture then
    // follows the answer.
    EXPECT_EQ(chooser.offeredSize, window.traceView()->size());
    EXPECT_EQ(QImage(folder.path("small.png"), "PNG").size(), QSize(640, 360));

    chooser.toSave = folder.path("drawing");
    triggerAction("Export as &SVG...");
    EXPECT_EQ(chooser.proposed, folder.path("t.svg"));
    QFile svg(folder.path("drawing.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray text = svg.readAll();
    EXPECT_TRUE(text.contains("<svg")) << text.left(200).constData();
    // The chosen size is also the coordinate system of the drawing, so one unit in the SVG is one
    // pixel of the size asked for.
    EXPECT_TRUE(text.contains("viewBox=\"0 0 640 360\"")) << text.left(400).constData();
    EXPECT_TRUE(text.contains("<polyline") || text.contains("<path")) << "no trace drawn";

    // A file name is given but the size dialog is cancelled, and that alone must keep the file
    // from being written.
    chooser.answerSize = false;
    chooser.toSave = folder.path("cancelled.png");
    triggerAction("&Export as PNG...");
    EXPECT_FALSE(QFile::exists(folder.path("cancelled.png")));
}

// The dialogs of the menu commands are titled with the command's words alone: no mnemonic
// marks, no dots.
TEST_F(ViewerWindowTest, DialogTitlesCarryNoMenuMarks) {
    // No table is open and the chooser has no answers, so each command goes as far as its dialog
    // and ends there as if cancelled. The captions come in the order of the commands.
    for (const char* command :
         {"&Open...", "Open &folder...", "&Export as PNG...", "Export &data as miniSEED..."})
        triggerAction(QString::fromLatin1(command));
    EXPECT_EQ(chooser.captions,
              QStringList({"Open", "Open folder", "Export as PNG", "Export data as miniSEED"}));
}

TEST(DialogTitle, DropsTheMarksAndTheDotsOfAMenuText) {
    // A doubled & is a literal one in a menu text and must survive as a single &. The dots go both
    // as three full stops and as the one character U+2026.
    const std::pair<const char*, const char*> cases[] = {
        {"Open &folder...", "Open folder"},
        {"Открыть &папку...", "Открыть папку"},
        {"Stations && Channels", "Stations & Channels"},
        {"&Quit", "Quit"},
        {"Export\u2026", "Export"},
    };
    for (const auto& [menu, title] : cases)
        EXPECT_EQ(dialogTitle(QString::fromUtf8(menu)), QString::fromUtf8(title)) << menu;
}

TEST_F(ViewerWindowTest, OpensAFolderOfMiniSeedFilesByItsStreams) {
    const QString out = folder.path("mseed");
    QDir().mkpath(out);
    // Written with PAR2 first, while the list is expected to begin with PAR1: the order of the
    // channels does not follow that in which the files were made.
    for (const char* sta : {"PAR2", "PAR1"}) {
        MiniSeedFileSink sink(out + "/XX." + sta + ".00.BHZ.mseed");
        MiniSeedStream stream({"XX", sta, "00", "BHZ"}, MiniSeedFormat(), &sink);
        const std::vector<int32_t> values(1000, 7);
        ASSERT_TRUE(stream.addIntegers(kT0, 0.05, values.data(), 1000));
        // flush comes before commit, so that samples still held by the stream reach the sink
        // before the file is finished; && keeps that order and skips the commit when the flush
        // fails.
        ASSERT_TRUE(stream.flush() && sink.commit());
    }
    // The same wait as in openAndWait, written out because the folder is opened by another command
    // and another answer of the chooser.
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
        // A QMainWindow shows a status tip as a temporary message in its status bar, and the bar
        // hides its ordinary widgets while such a message stands. The empty tip clears it. Both
        // the text and the visibility of the label are therefore checked afterwards.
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
    // Counts the pixels of exactly the trace colour, which PNG keeps since it is lossless. A
    // picture with only axes and labels would stay far below the limit.
    int traced = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            traced += QColor(image.pixel(x, y)) == kTraceColor ? 1 : 0;
    EXPECT_GT(traced, 1000);
}

// The keys people expect, from the traces or from wherever the focus is (Home), and the View
// menu's entries doing the same.
struct KeyCase {
    // One step of the table below: where the focus is, what is pressed or triggered, and the range
    // and current trace that must follow. The range is a function because it depends on the view
    // that the step before left behind.
    const char* name;
    const char* focus; // "view", "channels", "filter" (a combo box of the processing panel)
    Qt::Key key;       // or, with Qt::Key_unknown, the View menu's action `action`
    const char* action;
    // The span expected from the one before (begin, end), and the current trace expected.
    std::function<ViewRange(const ViewRange& before, const ViewRange& whole)> range;
    // Index of the current trace after the step; -1 while none has been chosen.
    int current;
};

// Shifts a range by a share of its own span, to earlier times when the share is negative: 0 to 80
// by 0.1 gives 8 to 88.
ViewRange moved(const ViewRange& r, double share) {
    return {r.begin + share * r.span(), r.end + share * r.span()};
}

// Changes the span about the middle, which stays in place: 0 to 100 by 0.8 gives 10 to 90. The
// factor 1.25 is the inverse of 0.8 and leads back to 0 to 100.
ViewRange scaled(const ViewRange& r, double factor) {
    const double middle = 0.5 * (r.begin + r.end);
    return {middle - 0.5 * factor * r.span(), middle + 0.5 * factor * r.span()};
}

TEST_F(ViewerWindowTest, KeysAndViewMenuMoveTheViewAndTheCurrentTrace) {
    const auto same = [](const ViewRange& r, const ViewRange&) { return r; };
    const auto whole = [](const ViewRange&, const ViewRange& w) { return w; };
    // The steps share one window and run in this order, so each starts from the view and the
    // current trace of the one before. A step put in between or moved changes what the later ones
    // must expect, as with Down, Down, Up giving 0, 1, 0.
    const KeyCase cases[] = {
        {"Right pans right", "view", Qt::Key_Right, "", [](auto r, auto) { return moved(r, 0.1); },
         -1},
        {"Left pans left", "view", Qt::Key_Left, "", [](auto r, auto) { return moved(r, -0.1); },
         -1},
        {"+ zooms in", "view", Qt::Key_Plus, "", [](auto r, auto) { return scaled(r, 0.8); }, -1},
        {"= (+ unshifted) zooms in", "view", Qt::Key_Equal, "",
         [](auto r, auto) { return scaled(r, 0.8); }, -1},
        {"- zooms out", "view", Qt::Key_Minus, "", [](auto r, auto) { return scaled(r, 1.25); },
         -1},
        {"Down: the first trace", "view", Qt::Key_Down, "", same, 0},
        {"Down again: the next", "view", Qt::Key_Down, "", same, 1},
        {"Up: the one before", "view", Qt::Key_Up, "", same, 0},
        {"Home in the traces", "view", Qt::Key_Home, "", whole, 0},
        {"Home in the channel list", "channels", Qt::Key_Home, "", whole, 0},
        {"Home in a combo box", "filter", Qt::Key_Home, "", whole, 0},
        {"View, Zoom in", "view", Qt::Key_unknown, "zoomIn",
         [](auto r, auto) { return scaled(r, 0.8); }, 0},
        {"View, Pan right", "channels", Qt::Key_unknown, "panRight",
         [](auto r, auto) { return moved(r, 0.1); }, 0},
        {"View, Next trace", "view", Qt::Key_unknown, "nextTrace", same, 1},
        {"View, Previous trace", "view", Qt::Key_unknown, "previousTrace", same, 0},
    };
    ASSERT_TRUE(openAndWait(folder.table()));
    // Keyboard focus is given only within the active window, so without this wait the setFocus
    // calls below might have no effect.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    TraceView* view = window.traceView();
    const ViewRange all = view->range();
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // From a zoomed view, so that Home has something to undo.
        if (std::abs(view->range().span() - all.span()) < 1e-9) {
            // This happens at the first step and after each Home, when the whole range is shown.
            // The focus goes to the traces for it and is moved to the widget of the step
            // afterwards.
            view->setFocus();
            QTest::keyClick(view, Qt::Key_Plus);
        }
        QWidget* focus = view;
        if (QLatin1String(c.focus) == QLatin1String("channels"))
            focus = window.channelList();
        else if (QLatin1String(c.focus) == QLatin1String("filter"))
            focus = window.findChild<QComboBox*>("filterKind");
        ASSERT_NE(focus, nullptr);
        // A list and a combo box have a use of their own for Home, going to their first entry. The
        // window has to take the key before they do.
        focus->setFocus();
        // Read after the extra zoom and the change of focus, so that only the step itself lies
        // between this range and the one checked.
        const ViewRange before = view->range();
        if (c.key == Qt::Key_unknown)
            window.findChild<QAction*>(c.action)->trigger();
        else
            QTest::keyClick(focus, c.key);
        const ViewRange expected = c.range(before, all);
        EXPECT_NEAR(view->range().begin, expected.begin, 1e-6 * all.span());
        EXPECT_NEAR(view->range().end, expected.end, 1e-6 * all.span());
        EXPECT_EQ(view->currentTrace(), c.current);
        // The selected row of the channel list follows the current trace, and -1 means no row just
        // as it means no trace.
        EXPECT_EQ(window.channelList()->currentRow(), c.current);
    }
    // Ctrl + wheel zooms in time as the wheel does.
    const ViewRange before = view->range();
    const QPointF at = view->rect().center();
    QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    EXPECT_NEAR(view->range().span(), 0.8 * before.span(), 1e-5 * before.span());
    // The menu names each key beside its entry.
    EXPECT_TRUE(window.findChild<QAction*>("panLeft")->text().endsWith(
        "\t" + QKeySequence(Qt::Key_Left).toString(QKeySequence::NativeText)));
}

TEST_F(ViewerWindowTest, TheViewMenuShowsAndHidesEveryPanelAndTheToolbar) {
    ASSERT_TRUE(openAndWait(folder.table()));
    QMenu* menu = window.findChild<QMenu*>("viewMenu");
    ASSERT_NE(menu, nullptr);
    QStringList panels;
    // The panels are collected from the window itself, so a new dock is tested without being named
    // here. The expected total, four docks and the toolbar, makes sure that the search found them.
    for (QDockWidget* dock : window.findChildren<QDockWidget*>())
        panels << dock->objectName();
    panels << "toolBar";
    EXPECT_EQ(panels.size(), 5);
    for (const QString& name : panels) {
        QWidget* panel = window.findChild<QWidget*>(name);
        QAction* toggle = window.findChild<QAction*>("toggle_" + name);
        ASSERT_NE(toggle, nullptr) << name.toStdString();
        EXPECT_TRUE(menu->actions().contains(toggle)) << name.toStdString();
        EXPECT_FALSE(toggle->text().isEmpty()) << name.toStdString();
        // Compared with its own first state, because a panel may start out hidden. The second
        // trigger must bring that state back, which also leaves the window unchanged for the next
        // panel.
        const bool shown = panel->isVisible();
        toggle->trigger();
        EXPECT_EQ(panel->isVisible(), !shown) << name.toStdString();
        toggle->trigger();
        EXPECT_EQ(panel->isVisible(), shown) << name.toStdString();
    }
}

// A spectrum window names both axes and exports what it shows through the file chooser.
TEST(SpectrumWindowExport, WritesPngAndSvgWithBothAxesNamed) {
    const std::vector<double> x = sine(4096, 16, 100);
    ScriptedChooser chooser;
    TableFolder folder;
    // Once in English and once in Russian, as the axis names below show; the file name carries the
    // number, so the second run does not find the files of the first.
    for (const int lang : {0, 1}) {
        auto* w = inLanguage(lang, [&] {
            return new SpectrumWindow(amplitudeSpectrum(x, 20), "PAR1.BHZ", &chooser);
        });
        // Set for the rest of the round too, because showing and exporting the window happen
        // outside the inLanguage call above.
        useConfiguredLanguage(lang);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        chooser.toSave = folder.path(QStringLiteral("s%1").arg(lang)); // no suffix given
        QTest::mouseClick(w->findChild<QPushButton*>("exportSpectrumSvg"), Qt::LeftButton);
        // The offered name is made from the trace's name and has no folder; the suffix follows the
        // button pressed.
        EXPECT_EQ(chooser.proposed, "spectrum-PAR1.BHZ.svg");
        QFile svg(chooser.toSave + ".svg");
        ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(svg.readAll());
        EXPECT_TRUE(text.contains(lang ? QString::fromUtf8("Амплитуда") : "Amplitude"));
        EXPECT_TRUE(text.contains(lang ? QString::fromUtf8("Частота, Гц") : "Frequency, Hz"));
        QTest::mouseClick(w->findChild<QPushButton*>("exportSpectrumPng"), Qt::LeftButton);
        const QImage png(chooser.toSave + ".png");
        ASSERT_FALSE(png.isNull());
        EXPECT_EQ(png.size(), w->pictureRect().size());
        // The amplitude axis' name, upright at the left edge beside the plot.
        const QRect plot = w->plotRect();
        // Counts the pixels that are not white in the leftmost 20 columns, over the height of the
        // plot only, so that text above or below it cannot stand in for the name of the axis.
        int written = 0;
        for (int y = plot.top(); y <= plot.bottom(); ++y)
            for (int x = 0; x < 20; ++x)
                written += QColor(png.pixel(x, y)) != Qt::white ? 1 : 0;
        EXPECT_GT(written, 30);
        // The language is shared by the whole program, so it is put back before the next round and
        // the tests that follow.
        useConfiguredLanguage(0);
        delete w;
    }
}

// Zoomed in until the samples stand apart, each is marked by a small square: a flat trace is a
// line one pixel high between its samples and three pixels high at each.
TEST(SampleMarks, MarkEachSampleWhenZoomedToSingleSamples) {
    Trace trace;
    Segment s;
    s.time = kT0;
    s.samprate = kRate;
    // Forty equal samples make the curve a level line, so any extra height in a column comes from
    // a mark and not from the signal.
    s.samples = MinMaxPyramid(SampleVector(40, 7.0f));
    trace.segments.push_back(std::move(s));
    TraceSet set;
    set.traces.push_back(std::move(trace));
    RenderRequest request;
    // Twenty sample periods across a picture 800 pixels wide, which leaves tens of pixels between
    // neighbouring samples.
    request.range = {kT0 + 10 / kRate, kT0 + 30 / kRate};
    Drawing d;
    d.image = renderImage(set, request, 800, 300);
    // Built from the same rectangle, set and request as the picture; with any of them different,
    // xOf would point at other columns than those drawn.
    d.layout = layoutFor(d.image.rect(), set, request);
    // Samples 10 and 30 lie on the very edges of the range, where a mark may be cut off, so only
    // those from 11 to 29 are looked at.
    for (int i = 11; i < 30; ++i) {
        const int x = int(std::lround(d.layout.xOf(kT0 + i / kRate)));
        int top = 0, bottom = 0;
        ASSERT_TRUE(traceRowsAt(d, 0, x, &top, &bottom)) << i;
        // Both rows are included, so a difference of 2 is a height of three pixels. Halfway to the
        // next sample the difference is 0, the line alone.
        EXPECT_EQ(bottom - top, 2) << i;
        ASSERT_TRUE(traceRowsAt(d, 0, int(d.layout.xOf(kT0 + (i + 0.5) / kRate)), &top, &bottom));
        EXPECT_EQ(bottom, top) << i;
    }
}

// Ends the test program with a message when not disarmed within the limit: a hang shows as a
// failure, not as a stuck run.
class HangGuard {
public:
    explicit HangGuard(std::chrono::seconds limit)
        : m_thread([this, limit] {
              std::unique_lock<std::mutex> lock(m_mutex);
              // The predicate guards against wakeups without cause and against a destructor that
              // ran before this thread began to wait. wait_for returns its value, so false means
              // that the limit passed while still armed.
              if (!m_done.wait_for(lock, limit, [this] { return m_disarmed; })) {
                  std::fprintf(stderr, "hang: the window did not close within %d s\n",
                               int(limit.count()));
                  // Ends the process at once, without destructors or exit handlers: the main
                  // thread is the one that hangs, and an orderly exit could get stuck behind it.
                  std::_Exit(1);
              }
          }) {}
    ~HangGuard() {
        {
            // The flag changes under the mutex, so the notification cannot fall between the
            // thread's look at the flag and its going to sleep, where it would be lost.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_disarmed = true;
        }
        m_done.notify_one();
        // The thread uses the members of this object, so it must have ended before they are
        // destroyed.
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_disarmed = false;
    // Declared last because it starts running in the constructor: members are built in this order,
    // so the mutex, the condition and the flag exist before the thread touches them.
    std::thread m_thread;
};

// Closing the window while a table is being read gives the reading up at its next block: the
// window does not wait for terabytes of samples.
TEST(ViewerQuit, ClosingWhileATableIsReadDoesNotWaitForTheReading) {
    TableFolder folder;
    {
        QFile data(folder.path("huge.w"));
        ASSERT_TRUE(data.open(QIODevice::WriteOnly));
        // 4 x 2^40 bytes at four bytes a sample. The cast comes before the shift, which would
        // overflow an int. The file is closed at the end of this block, before the window opens
        // it.
        ASSERT_TRUE(data.resize(int64_t(4) << 40)); // sparse: 2^40 samples of zero
    }
    RowSpec row;
    row.nsamp = int64_t(1) << 40;
    row.dfile = "huge.w";
    folder.addRow(row);
    // Held by pointer so that the test decides when the window is destroyed, while the guard is
    // still armed.
    auto window = std::make_unique<ViewerWindow>();
    window->openFile(folder.table());
    HangGuard guard(std::chrono::seconds(120));
    // The destruction is what is being timed. The guard is disarmed only at the end of the scope,
    // after this line has returned; if it takes longer than 120 s, the program ends with the
    // message.
    window.reset();
}

} // namespace
