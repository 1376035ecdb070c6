// The live window driven as an operator would, fed by a stand-in source: pausing freezes the
// scrolling picture but not the reception, each stream gets a drum, a click on a drum's row
// opens that stretch in vantler's file view, the memory a stream holds stays bounded however
// long it runs, the rings of all streams together stay within a quarter of the physical memory
// (and the window says how many hours each then keeps), the state reaches the status line, and
// closing the window ends the source before anything it feeds is gone.
#include "LiveTestSupport.h"
#include "VantlerTestSupport.h"

#include "config/InterfaceLanguage.h"
#include "tests/support/InLanguage.h"
#include "vantler/TimeAxis.h"
#include "vantler/TraceView.h"
#include "vantler/ValueReadout.h"
#include "vantler/live/HelicorderView.h"
#include "vantler/live/LiveScrollView.h"
#include "vantler/live/LiveTraceRenderer.h"
#include "vantler/live/LiveWindow.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Installs an interface language for as long as it lives (English again afterwards).
struct LanguageGuard {
    explicit LanguageGuard(int lang) { useConfiguredLanguage(lang); }
    ~LanguageGuard() { useConfiguredLanguage(0); }
};

struct Fixture {
    LanguageGuard language;
    FakeLiveSource* source = new FakeLiveSource;
    double now = kLiveT0;
    LiveWindow window;

    explicit Fixture(double keepSeconds = 86400.0, int lang = 0,
                     int64_t physicalMemory = LiveWindowOptions().physicalMemory)
        : language(lang),
          window(QStringLiteral("nrts.example:39136"), std::unique_ptr<LiveSource>(source),
                 LiveWindowOptions{[this] { return now; }, 50, keepSeconds, physicalMemory}) {
        window.start();
    }
    void feed(const LiveStream& s, double start, int seconds) {
        source->feed(liveSeconds(s, start, kLiveRate, seconds, liveSine(40, 1000)));
        now = std::max(now, start + seconds + 2);
        window.drain();
    }
    LiveScrollView* scroll() { return window.findChild<LiveScrollView*>("scrollView"); }
    HelicorderView* helicorder() { return window.findChild<HelicorderView*>("helicorderView"); }
};

TEST(LiveWindow, PausingFreezesThePictureButKeepsReceiving) {
    Fixture f;
    const LiveStream s = liveStream("PAR1");
    f.feed(s, kLiveT0, 60);
    // The first sample lies at kLiveT0, so the last of 60 seconds lies one sample interval before
    // kLiveT0 + 60.
    const double first = kLiveT0 + 60 - 1 / kLiveRate;
    EXPECT_DOUBLE_EQ(f.scroll()->request().end, first);
    auto* pause = f.window.findChild<QPushButton*>("pauseButton");
    QTest::mouseClick(pause, Qt::LeftButton);
    EXPECT_TRUE(f.scroll()->paused());
    EXPECT_EQ(pause->text(), "Resume");
    f.feed(s, kLiveT0 + 60, 60);
    // Both minutes are counted in the ring, though the second came in while the picture stood
    // still.
    EXPECT_EQ(f.window.channels().channels()[0].ring->total(), int64_t(120 * kLiveRate));
    EXPECT_DOUBLE_EQ(f.scroll()->request().end, first);
    QTest::mouseClick(pause, Qt::LeftButton);
    EXPECT_EQ(pause->text(), "Pause");
    // Resuming alone moves the picture to the newest sample; no further packet is needed.
    EXPECT_DOUBLE_EQ(f.scroll()->request().end, kLiveT0 + 120 - 1 / kLiveRate);
}

// The receive stamps of the packets a scrolling paint shows first, each once; paused, they wait
// for the paint that shows their samples.
TEST(LiveWindow, TellsTheReceiveStampsOfThePacketsEachPaintShows) {
    Fixture f;
    std::vector<std::vector<double>> shown;
    QObject::connect(&f.window, &LiveWindow::packetsShown,
                     [&](const std::vector<double>& received) {
                         // A paint that shows no new packet may report an empty list; leaving
                         // those out makes the result independent of extra repaints.
                         if (!received.empty())
                             shown.push_back(received);
                     });
    const auto feedStamped = [&](double start, std::vector<double> stamps) {
        std::vector<LivePacket> packets =
            liveSeconds(liveStream("PAR1"), start, kRate, int(stamps.size()), liveSine(40, 1000));
        for (size_t i = 0; i < packets.size(); ++i)
            packets[i].received = stamps[i];
        // Goes round Fixture::feed() because the packets need their own stamps, so the drain has
        // to be done here too.
        f.source->feed(packets);
        f.window.drain();
        // repaint() paints before it returns, unlike update(), so each call of this helper has its
        // own paint. It needs a visible window, hence the wait for exposure below.
        f.scroll()->repaint();
    };
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    // Showing the window may already have painted it; the record starts empty from here.
    shown.clear();
    feedStamped(kLiveT0, {11, 12});
    feedStamped(kLiveT0 + 2, {13});
    QTest::mouseClick(f.window.findChild<QPushButton*>("pauseButton"), Qt::LeftButton);
    feedStamped(kLiveT0 + 3, {14});
    // Stamp 14 has been received and drained, but its samples lie past the frozen end, so it is
    // not reported yet.
    EXPECT_EQ(shown, (std::vector<std::vector<double>>{{11, 12}, {13}}));
    QTest::mouseClick(f.window.findChild<QPushButton*>("pauseButton"), Qt::LeftButton);
    f.scroll()->repaint();
    EXPECT_EQ(shown, (std::vector<std::vector<double>>{{11, 12}, {13}, {14}}));
}

TEST(LiveWindow, SpanChoiceSetsTheScrollingSpan) {
    Fixture f;
    auto* span = f.window.findChild<QComboBox*>("spanChoice");
    ASSERT_EQ(span->count(), 4);
    const double minutes[] = {1, 5, 15, 60};
    for (int i = 0; i < 4; ++i) {
        span->setCurrentIndex(i);
        EXPECT_DOUBLE_EQ(f.scroll()->span(), minutes[i] * 60);
        // arg() writes a whole double without decimals, so 15 gives "15 min".
        EXPECT_EQ(span->itemText(i), QStringLiteral("%1 min").arg(minutes[i]));
    }
}

TEST(LiveWindow, GivesEachStreamADrumInOrderAndKeepsTheOneShown) {
    Fixture f;
    f.feed(liveStream("PAR2"), kLiveT0, 1);
    auto* drums = f.window.findChild<QTabBar*>("drums");
    ASSERT_EQ(drums->count(), 1);
    f.feed(liveStream("PAR1"), kLiveT0, 1);
    ASSERT_EQ(drums->count(), 2);
    EXPECT_EQ(drums->tabText(0), "PAR1.BHZ");
    EXPECT_EQ(drums->tabText(1), "PAR2.BHZ");
    // PAR1 sorts before PAR2 and takes tab 0, so the drum on show moves from index 0 to 1. Both
    // the tab bar and the view have to follow the stream, not the old index.
    EXPECT_EQ(drums->currentIndex(), 1);
    EXPECT_EQ(f.helicorder()->channel(), 1);
    drums->setCurrentIndex(0);
    EXPECT_EQ(f.helicorder()->channel(), 0);
}

TEST(LiveWindow, AClickOnADrumRowOpensThatStretch) {
    Fixture f;
    const LiveStream s = liveStream("PAR1");
    // Three hours fill about twelve rows of 15 minutes, the lower half of the 24 rows that six
    // hours make.
    f.feed(s, kLiveT0 - 3 * 3600, 3 * 3600);
    f.window.findChild<QTabWidget*>("views")->setCurrentIndex(1);
    f.window.findChild<QComboBox*>("rowChoice")->setCurrentIndex(0);   // 15 minutes
    f.window.findChild<QComboBox*>("hoursChoice")->setCurrentIndex(0); // 6 hours
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    const HelicorderLayout layout = f.helicorder()->layout();
    ASSERT_EQ(layout.rows(), 24);
    const int row = 20; // well inside the data
    QTest::mouseClick(f.helicorder(), Qt::LeftButton, {},
                      QPoint(layout.plot().center().x(), int(layout.baseline(row))));
    // The click has returned with the dialog still open, so opening it must not block.
    auto* dialog = f.window.findChild<QDialog*>("stretchDialog");
    ASSERT_NE(dialog, nullptr);
    auto* view = dialog->findChild<TraceView*>("stretchView");
    ASSERT_NE(view, nullptr);
    const TraceSet* set = view->traceSet();
    ASSERT_EQ(set->traces.size(), 1u);
    EXPECT_EQ(set->traces[0].name(), "PAR1.BHZ");
    ASSERT_EQ(set->traces[0].segments.size(), 1u);
    const Segment& seg = set->traces[0].segments[0];
    // The click was in the middle of the row, yet the stretch begins at the row's start: the row
    // decides the span, not the exact point.
    EXPECT_NEAR(seg.time, layout.rowStart(row), 1e-6);
    // Both ends of the span are included, so 900 seconds hold one sample more than 900 *
    // kLiveRate.
    EXPECT_EQ(seg.samples.size(), int64_t(15 * 60 * kLiveRate) + 1);
    // The samples are the stream's own: sample i of the stretch is sample k + i of the feed.
    const int64_t k =
        int64_t(std::lround((layout.rowStart(row) - (kLiveT0 - 3 * 3600)) * kLiveRate));
    // k is rounded rather than cut off, because the difference of two large times can fall just
    // below a whole sample number.
    EXPECT_EQ(seg.samples.samples()[7], float(liveSine(40, 1000)(k + 7)));
    EXPECT_TRUE(dialog->windowTitle().startsWith("PAR1.BHZ from "));
    dialog->close();
}

// "Drums: Tabs" shows a tab per stream from the first paint of the helicorder page, however the
// streams arrive: while the scrolling page is shown, while the drums are, or before the window
// is on screen; a click on a tab shows that stream's drum.
TEST(LiveWindow, ShowsATabPerStreamAsTheStreamsArrive) {
    const struct {
        const char* name;
        int pageWhileArriving; // -1: the window not yet shown
    } cases[] = {{"behind the scrolling page", 0}, {"on the drums", 1}, {"before showing", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        auto* views = f.window.findChild<QTabWidget*>("views");
        auto* drums = f.window.findChild<QTabBar*>("drums");
        if (c.pageWhileArriving >= 0) {
            views->setCurrentIndex(c.pageWhileArriving);
            f.window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
        }
        int streams = 0;
        for (const char* station : {"PAR1", "PAR2", "PAR3"}) {
            f.feed(liveStream(station), kLiveT0 - 60, 60);
            ++streams;
            views->setCurrentIndex(1);
            f.window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
            QCoreApplication::processEvents();
            ASSERT_EQ(drums->count(), streams);
            EXPECT_TRUE(drums->isVisible());
            EXPECT_GE(drums->height(), drums->sizeHint().height()) << streams;
            for (int i = 0; i < streams; ++i)
                EXPECT_TRUE(drums->rect().contains(drums->tabRect(i))) << i;
            if (c.pageWhileArriving == 0)
                views->setCurrentIndex(0);
        }
        views->setCurrentIndex(1);
        QCoreApplication::processEvents();
        QTest::mouseClick(drums, Qt::LeftButton, {}, drums->tabRect(2).center());
        EXPECT_EQ(f.helicorder()->channel(), 2);
        EXPECT_EQ(f.helicorder()->request(2).title.left(8), "PAR3.BHZ");
    }
}

// Pixels of a drum's trace colours within r.
int drumPixels(const QImage& picture, const QRect& area) {
    // In this format every pixel is a QRgb with full alpha, as QColor::rgb() gives, so the colours
    // can be compared as plain numbers. Blended edge pixels match neither colour and are not
    // counted.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    // An area outside the image leaves an empty rectangle, for which the loops do not run and the
    // count is 0.
    const QRect r = area & image.rect();
    const QRgb a = kHelicorderColors[0].rgb(), b = kHelicorderColors[1].rgb();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            n += line[x] == a || line[x] == b ? 1 : 0;
    }
    return n;
}

TEST(LiveWindow, LaysTheMarkedStreamsDrumsOutInAGrid) {
    Fixture f;
    const std::vector<LiveStream> streams = {liveStream("PAR1"), liveStream("PAR2"),
                                             liveStream("PAR3")};
    for (const LiveStream& s : streams)
        f.feed(s, kLiveT0 - 1800, 1800);
    f.window.findChild<QTabWidget*>("views")->setCurrentIndex(1);
    auto* layoutChoice = f.window.findChild<QComboBox*>("drumLayoutChoice");
    EXPECT_EQ(layoutChoice->itemText(1), "Grid");
    EXPECT_EQ(inLanguage(1, [] { return liveTexts().grid; }), QString::fromUtf8("Сетка"));
    layoutChoice->setCurrentIndex(1);
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    EXPECT_FALSE(f.window.findChild<QTabBar*>("drums")->isVisible());
    HelicorderView* view = f.helicorder();
    EXPECT_EQ(view->shown(), (std::vector<int>{0, 1, 2}));
    QImage image = view->grab().toImage();
    for (size_t k = 0; k < 3; ++k) {
        // k is a position in the grid, while shown() gives the channel at that position; the two
        // differ once a stream is unmarked.
        EXPECT_TRUE(view->rect().contains(view->cell(k))) << k;
        for (size_t j = 0; j < k; ++j)
            EXPECT_FALSE(view->cell(k).intersects(view->cell(j))) << k << " " << j;
        EXPECT_GT(drumPixels(image, view->layout(k).plot()), 100) << k;
    }
    // PAR2 unmarked: PAR3 takes its cell; a click there opens PAR3's stretch.
    const QList<QAction*> marks =
        f.window.findChild<QToolButton*>("markedChannels")->menu()->actions();
    ASSERT_EQ(marks.size(), 3);
    // setChecked() emits toggled() but not triggered(), so the window has to react to the changed
    // mark itself.
    marks[1]->setChecked(false);
    EXPECT_EQ(view->shown(), (std::vector<int>{0, 2}));
    image = view->grab().toImage();
    for (size_t k = 0; k < 2; ++k)
        EXPECT_GT(drumPixels(image, view->layout(k).plot()), 100) << k;
    // With two drums left the grid is laid out anew, and the last cell reaches the bottom of the
    // view.
    EXPECT_EQ(view->cell(1).bottom(), view->rect().bottom());
    const HelicorderLayout second = view->layout(1);
    // The last row is the newest one, where the fed data ends.
    QTest::mouseClick(view, Qt::LeftButton, {},
                      QPoint(second.plot().center().x(), int(second.baseline(second.rows() - 1))));
    auto* dialog = f.window.findChild<QDialog*>("stretchDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->windowTitle().startsWith("PAR3.BHZ from "));
    dialog->close();
    // Back to tabs: the drum of the current tab alone.
    layoutChoice->setCurrentIndex(0);
    EXPECT_EQ(view->shown().size(), 1u);
}

// The sample under the pointer is read out beside the views' tabs, over the scrolling traces
// and over a drum's rows: its time, stream and value, in either language.
TEST(LiveWindow, ReadsOutTheSampleUnderThePointer) {
    for (const int lang : {0, 1}) {
        Fixture f(86400.0, lang);
        f.feed(liveStream("PAR1"), kLiveT0 - 600, 600);
        f.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
        auto* readout = f.window.findChild<QLabel*>("liveReadout");
        ASSERT_NE(readout, nullptr);
        const auto expected = [&](double t) {
            const int64_t i = std::llround((t - (kLiveT0 - 600)) * kLiveRate);
            return formatUtc(kLiveT0 - 600 + double(i) / kLiveRate) +
                   " UTC   PAR1.BHZ: " + ValueReadout::formatValue(liveSine(40, 1000)(i));
        };
        LiveScrollView* scroll = f.scroll();
        const PlotLayout l = liveLayout(scroll->rect(), f.window.channels(), scroll->request());
        const QPoint at(l.plot().left() + 3 * l.plot().width() / 4, l.band(0).center().y());
        QTest::mouseMove(scroll, at);
        EXPECT_EQ(readout->text(), expected(l.timeAt(at.x())));
        EXPECT_TRUE(readout->isVisible());
        QTest::mouseMove(scroll, QPoint(2, 2)); // over no trace
        EXPECT_EQ(readout->text(), "");

        f.window.findChild<QTabWidget*>("views")->setCurrentIndex(1);
        HelicorderView* drums = f.helicorder();
        const HelicorderLayout h = drums->layout();
        const int row = h.rows() - 1;
        const QPoint over(h.plot().left() + 3 * h.plot().width() / 10, int(h.baseline(row)));
        QTest::mouseMove(drums, over);
        EXPECT_EQ(readout->text(), expected(h.window(row).timeAt(over.x())));
        EXPECT_TRUE(readout->isVisible());
    }
    EXPECT_EQ(inLanguage(1, [] { return liveTexts().readout; }), "%1 UTC   %2: %3");
}

TEST(LiveWindow, HoldsNoMoreThanTheLongestSpanShownHowLongItRuns) {
    Fixture f(600.0); // ten minutes kept
    const LiveStream s = liveStream("PAR1");
    // 900 seconds are more than the 600 kept, so the ring is already full when its bytes are
    // measured below.
    f.feed(s, kLiveT0, 900);
    // The reference is used after more feeding, which relies on the ring staying in place while
    // its stream goes on.
    const LiveRing& ring = *f.window.channels().channels()[0].ring;
    const int64_t bytes = f.window.channels().bytes();
    for (int hour = 0; hour < 4; ++hour)
        f.feed(s, kLiveT0 + 900 + hour * 3600, 3600);
    // total() counts what was ever received, 900 + 14400 = 15300 seconds, while held() counts only
    // what is still there.
    EXPECT_EQ(ring.total(), int64_t((900 + 4 * 3600) * kLiveRate));
    // The extra sample makes the oldest and newest exactly 600 seconds apart, since n samples span
    // n - 1 intervals.
    EXPECT_EQ(ring.held(), int64_t(600 * kLiveRate) + 1);
    EXPECT_EQ(f.window.channels().bytes(), bytes);
    EXPECT_DOUBLE_EQ(ring.oldest(), ring.newest() - 600);
}

constexpr int64_t kGiB = int64_t(1) << 30;
constexpr double kHundred = 100.0; // samples per second of each of many streams

// count different streams: three channels of each station.
std::vector<LiveStream> manyStreams(int from, int to) {
    const char* channels[] = {"BHZ", "BHN", "BHE"};
    std::vector<LiveStream> streams;
    for (int i = from; i < to; ++i)
        streams.push_back(liveStream("S" + std::to_string(i / 3), channels[i % 3]));
    return streams;
}

// `seconds` of each stream at 100 sps from start, taken in ten seconds at a time.
void feedAll(Fixture& f, const std::vector<LiveStream>& streams, double start, int seconds) {
    for (int s = 0; s < seconds; s += 10) {
        for (const LiveStream& stream : streams)
            f.source->feed(liveSeconds(stream, start + s, kHundred, std::min(10, seconds - s),
                                       liveSine(40, 1000)));
        f.window.drain();
    }
}

// The bytes the rings of the window take once they are full.
int64_t reserved(const LiveWindow& window) {
    int64_t sum = 0;
    for (const LiveChannel& c : window.channels().channels())
        sum += LiveRing::bytesFor(c.ring->capacity());
    return sum;
}

// A ring of 100 sps takes 4 bytes a sample and 8 bytes for the min/max of every 16 and of every
// 256 samples: 453.125 bytes a second. 200 of them in a quarter of 24 GiB could keep 71089 s
// (19.7 h), in a quarter of 4 GiB 11848 s (3.3 h); they keep the longest of the spans a day
// times (15/16)^k below that: 66742 s (k = 4) and 11685 s (k = 31). 3 of them keep the whole
// day.
TEST(LiveWindow, KeepsTheRingsOfAllStreamsWithinAQuarterOfThePhysicalMemory) {
    const struct {
        int streams;
        int64_t physical;
        int lang;
        const char* said; // in the status line and on the program's stderr; empty: nothing
    } cases[] = {
        {3, 24 * kGiB, 0, ""},
        {200, 24 * kGiB, 0, "Memory budget 6144 MiB: each stream keeps the last 18.5 hours"},
        {200, 24 * kGiB, 1, "Бюджет памяти 6144 МиБ: каждый поток хранит последние 18.5 ч"},
        {200, 4 * kGiB, 0, "Memory budget 1024 MiB: each stream keeps the last 3.2 hours"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.streams << " streams, lang " << c.lang);
        Fixture f(86400.0, c.lang, c.physical);
        QSignalSpy said(&f.window, &LiveWindow::budgetMessage);
        feedAll(f, manyStreams(0, c.streams), kLiveT0, 1);
        ASSERT_EQ(f.window.channels().channels().size(), size_t(c.streams));
        EXPECT_LE(reserved(f.window), c.physical / 4);
        const QString expected = QString::fromUtf8(c.said);
        auto* label = f.window.findChild<QLabel*>("budgetLabel");
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), expected);
        EXPECT_EQ(label->isHidden(), expected.isEmpty());
        ASSERT_EQ(said.count(), expected.isEmpty() ? 0 : 1);
        if (!expected.isEmpty()) {
            EXPECT_EQ(said.at(0).at(0).toString(), expected);
        }
        // Every ring keeps the hours said (the whole day when nothing was said).
        for (const LiveChannel& ch : f.window.channels().channels()) {
            const double hours = double(ch.ring->capacity() - 1) / kHundred / 3600;
            if (expected.isEmpty()) {
                EXPECT_DOUBLE_EQ(hours, 24.0);
            } else {
                EXPECT_TRUE(expected.contains(QString::number(hours, 'f', 1))) << hours;
            }
        }
    }
}

// Half the streams fill their rings first; when the other half arrive, the rings already full
// give back what the newcomers need, and once all are full the bytes they hold (not merely
// those they reckon with) are within the budget and every ring keeps the same span, near all
// that the budget allows: a quarter of 96 MiB over 200 x 453.125 bytes a second is 277.7 s, of
// which at least 15/16 (260.3 s) are kept.
TEST(LiveWindow, StreamsArrivingLateShortenTheRingsAlreadyFull) {
    const int64_t physical = 100 << 20;
    Fixture f(86400.0, 0, physical);
    const std::vector<LiveStream> first = manyStreams(0, 100);
    std::vector<LiveStream> all = first;
    for (const LiveStream& s : manyStreams(100, 200))
        all.push_back(s);
    feedAll(f, first, kLiveT0, 300);
    feedAll(f, all, kLiveT0 + 300, 300);
    ASSERT_EQ(f.window.channels().channels().size(), 200u);
    EXPECT_LE(f.window.channels().bytes(), physical / 4);
    for (const LiveChannel& c : f.window.channels().channels()) {
        EXPECT_EQ(c.ring->held(), c.ring->capacity()) << c.name().toStdString();
        const double kept = c.ring->newest() - c.ring->oldest();
        EXPECT_NEAR(kept, 276.67, 0.01) << c.name().toStdString();
        EXPECT_DOUBLE_EQ(c.ring->newest(), kLiveT0 + 600 - 1 / kHundred);
        EXPECT_EQ(c.ring->capacity(), f.window.channels().channels()[0].ring->capacity());
    }
    EXPECT_EQ(f.window.findChild<QLabel*>("budgetLabel")->text(),
              "Memory budget 25 MiB: each stream keeps the last 0.1 hours");
    // One stream more still fits that span: the rings are left as they are.
    const int64_t capacity = f.window.channels().channels()[0].ring->capacity();
    feedAll(f, manyStreams(200, 201), kLiveT0 + 600, 1);
    ASSERT_EQ(f.window.channels().channels().size(), 201u);
    EXPECT_EQ(f.window.channels().channels()[0].ring->capacity(), capacity);
    EXPECT_LE(reserved(f.window), physical / 4);
}

TEST(LiveWindow, ShowsTheSessionStateInTheStatusLine) {
    const struct {
        LiveState state;
        const char* message;
        int lang;
        const char* shown;
    } cases[] = {
        {LiveState::Connecting, "", 0, "Connecting..."},
        {LiveState::Receiving, "", 0, "Receiving"},
        {LiveState::Reconnecting, "link lost", 0, "Reconnecting...: link lost"},
        {LiveState::Failed, "refused", 0, "Failed: refused"},
        {LiveState::Failed, "refused", 1, "Ошибка: refused"},
        {LiveState::Ended, "", 1, "Завершено"},
    };
    for (const auto& c : cases) {
        // A new window for each case, because the language has to be set before the window is
        // built.
        Fixture f(60.0, c.lang);
        f.source->sink()->state(c.state, c.message);
        f.window.drain();
        EXPECT_EQ(f.window.findChild<QLabel*>("stateLabel")->text(), QString::fromUtf8(c.shown));
    }
    // Without a source the window must still start and say why nothing comes. The fixtures above
    // are gone, so the language is English again.
    LiveWindow alone(QStringLiteral("h:1"), nullptr);
    alone.start();
    EXPECT_EQ(alone.findChild<QLabel*>("stateLabel")->text(),
              "Live data is not available in this build of vantler");
}

// The packets the session refused reach the status line: a count per stream, with the reason
// of the last one, in the language installed.
TEST(LiveWindow, CountsThePacketsTheSessionRefusedPerStream) {
    const struct {
        int lang;
        const char* shown;
    } cases[] = {
        {0, "Receiving; PAR1.BHZ: packets refused: 2 (its sample rate is not the stream's); "
            "PAR2.BHZ.00: packets refused: 1 (its time lies ahead of the clock)"},
        {1, "Приём данных; PAR1.BHZ: отброшено пакетов: 2 (частота отсчётов не та, что у потока); "
            "PAR2.BHZ.00: отброшено пакетов: 1 (время пакета впереди часов)"},
    };
    for (const auto& c : cases) {
        Fixture f(60.0, c.lang);
        LiveSink* sink = f.source->sink();
        sink->state(LiveState::Receiving, "");
        sink->refused(liveStream("PAR2", "BHZ", "00"), kLiveT0 + 86400, kLiveT0 + 86405,
                      kLiveRefusedAhead);
        sink->refused(liveStream("PAR1"), kLiveT0 + 86400, kLiveT0 + 86405, kLiveRefusedAhead);
        f.window.drain();
        sink->refused(liveStream("PAR1"), kLiveT0, kLiveT0 + 2, kLiveRefusedRate);
        f.window.drain();
        EXPECT_EQ(f.window.findChild<QLabel*>("stateLabel")->text(), QString::fromUtf8(c.shown));
        EXPECT_TRUE(f.window.channels().channels().empty()); // nothing of them is drawn
    }
}

// Delivers packets from a thread of its own as fast as it can until stopped.
class RunningSource : public LiveSource {
public:
    explicit RunningSource(std::atomic<int>* stops) : m_stops(stops) {}
    // Destroying a std::thread that is still joinable ends the program, so the source joins it
    // here if nobody has stopped it before.
    ~RunningSource() override { stop(); }
    void start(LiveSink* sink) override {
        m_thread = std::thread([this, sink] {
            for (int64_t i = 0; !m_stop; ++i)
                sink->packet(livePacket(liveStream("PAR1"), kLiveT0 + double(i), kLiveRate, 20,
                                        [](int j) { return j; }));
        });
    }
    void stop() override {
        // The thread reads the flag only between packets, so the join below also waits for a
        // packet() call in progress. The sink has to stay alive until then.
        m_stop = true;
        // Makes a second stop() harmless: after the join the thread is no longer joinable, so the
        // count goes up once for each thread that has ended.
        if (m_thread.joinable()) {
            m_thread.join();
            ++*m_stops;
        }
    }

private:
    std::atomic<int>* m_stops;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST(LiveWindow, EndsItsSourceBeforeItsQueueIsGone) {
    std::atomic<int> stops{0};
    {
        LiveWindow window(QStringLiteral("h:1"), std::make_unique<RunningSource>(&stops),
                          LiveWindowOptions{});
        window.start();
        // Waits until a packet has come through, so the window is destroyed while the thread is
        // really delivering.
        while (window.channels().channels().empty())
            window.drain();
    }
    // The counter outlives the window and is raised only after the join, so 1 means the thread had
    // ended by the time the window was gone.
    EXPECT_EQ(stops.load(), 1);
}

} // namespace
