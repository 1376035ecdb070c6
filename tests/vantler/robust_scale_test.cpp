// One robust scale everywhere: a sine with one-sample glitches on 0.5 % of its samples keeps its
// amplitude on screen in vantler's file view at every zoom, in the live window's scrolling view
// at every span, in helicorder drums filling the window or sharing it in a grid, and in the
// window a click on a drum's row opens. Below that, the estimate case by case, its sample, and
// the extents within a fence read from blocks against the samples one by one.
#include "LiveTestSupport.h"
#include "VantlerTestSupport.h"

#include "tools/nrtssim/SimCatalogue.h"

#include "vantler/AmplitudeScaling.h"
#include "vantler/RobustFence.h"
#include "vantler/ScalingChooser.h"
#include "vantler/TraceView.h"
#include "vantler/ViewerWindow.h"
#include "vantler/live/HelicorderView.h"
#include "vantler/live/LiveRing.h"
#include "vantler/live/LiveScrollView.h"
#include "vantler/live/LiveTraceRenderer.h"
#include "vantler/live/LiveWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QEventLoop>
#include <QMouseEvent>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

namespace {

constexpr int kGlitchyPeriod = 20; // samples of the sine
constexpr double kGlitchyAmplitude = 1000;
constexpr int64_t kGlitchEvery = 200; // 0.5 % of the samples
constexpr double kGlitch = 2e9;

bool isGlitch(int64_t i) {
    return i % kGlitchEvery == 37;
}

// The sine, and at every glitch a sample of +2e9 or -2e9 in turn.
double glitchySine(int64_t i) {
    if (isGlitch(i))
        return (i / kGlitchEvery) % 2 ? -kGlitch : kGlitch;
    return kGlitchyAmplitude * std::sin(2 * M_PI * double(i % kGlitchyPeriod) / kGlitchyPeriod);
}

// The first and last pixel row of trace colour in band over the plot's columns that are not
// next to a glitch (at the given times), and how many such columns hold the trace.
struct Reach {
    int top = 1 << 30, bottom = -1, columns = 0;
};

Reach traceReach(const QImage& picture, const PlotLayout& layout, int band,
                 const std::vector<double>& glitchTimes) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    std::set<int> near;
    for (double t : glitchTimes) {
        const int x = int(std::floor(layout.xOf(t)));
        for (int d = -1; d <= 1; ++d)
            near.insert(x + d);
    }
    Reach reach;
    for (int x = layout.plot().left(); x <= layout.plot().right(); ++x) {
        int top = 0, bottom = 0;
        if (near.count(x) || !colourRowsAt(image, layout.band(band), x, kTraceColor, &top, &bottom))
            continue;
        reach.top = std::min(reach.top, top);
        reach.bottom = std::max(reach.bottom, bottom);
        ++reach.columns;
    }
    return reach;
}

// The sine keeps its amplitude: away from the glitches it reaches the band's first and last
// value rows.
void expectFullBand(const QImage& image, const PlotLayout& layout, int band,
                    const std::vector<double>& glitchTimes) {
    const Reach r = traceReach(image, layout, band, glitchTimes);
    EXPECT_GE(r.columns, 20);
    EXPECT_LE(r.top, layout.valueTop(band) + 2);
    EXPECT_GE(r.bottom, layout.valueBottom(band) - 2);
}

std::vector<double> glitchTimes(double start, double rate, int64_t count) {
    std::vector<double> times;
    for (int64_t i = 0; i < count; ++i) {
        if (isGlitch(i))
            times.push_back(start + double(i) / rate);
    }
    return times;
}

// Right-drags towards [from, to] (seconds after the first sample) until the view shows it, each
// drag at most thirty times closer, so that every drag spans pixels enough.
void zoomTo(TraceView* view, double from, double to) {
    for (int pass = 0; pass < 8; ++pass) {
        const PlotLayout l = view->layout();
        const double span = std::max(to - from, l.range().span() / 30);
        const double middle = kT0 + 0.5 * (from + to);
        const int y = l.band(0).center().y();
        const QPointF a(l.xOf(middle - span / 2), y), b(l.xOf(middle + span / 2), y);
        QMouseEvent press(QEvent::MouseButtonPress, a, view->mapToGlobal(a), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(view, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, b, view->mapToGlobal(b), Qt::RightButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &release);
    }
}

constexpr int64_t kGlitchyFileSamples = 20 * 60 * 20; // 20 minutes at 20 sps

struct ZoomCase {
    const char* name;
    double from, to; // seconds after the first sample; whole when equal
};

class RobustFileView : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(RobustFileView, KeepsTheSinesAmplitudeAtEveryZoom) {
    TableFolder folder;
    RowSpec row;
    row.datatype = "i4";
    row.nsamp = kGlitchyFileSamples;
    std::vector<double> values(static_cast<size_t>(kGlitchyFileSamples));
    for (int64_t i = 0; i < kGlitchyFileSamples; ++i)
        values[size_t(i)] = glitchySine(i);
    row.foff = folder.appendData(row.dfile, row.datatype, values);
    folder.addRow(row);
    ViewerWindow window;
    window.resize(1200, 700);
    window.show();
    QEventLoop loop;
    QObject::connect(&window, &ViewerWindow::loaded, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit); // only ends a hang
    window.openFile(folder.table());
    loop.exec();
    window.findChild<QAction*>("scale_robust")->trigger();
    // The traces alone, as wide as the window.
    for (const char* panel : {"channelDock", "processingDock", "measurementDock"})
        window.findChild<QDockWidget*>(panel)->hide();
    QApplication::processEvents();
    TraceView* view = window.traceView();
    if (GetParam().to > GetParam().from)
        zoomTo(view, GetParam().from, GetParam().to);
    if (GetParam().to > GetParam().from) {
        EXPECT_NEAR(view->range().span(), GetParam().to - GetParam().from,
                    0.05 * (GetParam().to - GetParam().from));
    }
    expectFullBand(view->grab().toImage(), view->layout(), 0,
                   glitchTimes(kT0, kRate, kGlitchyFileSamples));
}

INSTANTIATE_TEST_SUITE_P(Zooms, RobustFileView,
                         ::testing::Values(ZoomCase{"Whole", 0, 0},
                                           ZoomCase{"FiveMinutes", 300, 600},
                                           ZoomCase{"AMinute", 600, 660},
                                           ZoomCase{"TenSeconds", 600, 610},
                                           ZoomCase{"TwoSeconds", 600, 602}),
                         [](const auto& info) { return std::string(info.param.name); });

// A live window fed `seconds` of the glitchy sine up to kLiveT0 under each name.
struct GlitchyLive {
    FakeLiveSource* source = new FakeLiveSource;
    LiveWindow window{QStringLiteral("nrts.example:39136"), std::unique_ptr<LiveSource>(source),
                      LiveWindowOptions{[] { return kLiveT0 + 2; }, 50, 86400.0}};

    GlitchyLive(const std::vector<std::string>& stations, int seconds) {
        window.start();
        window.resize(1600, 1200);
        for (const std::string& station : stations) {
            source->feed(liveSeconds(liveStream(station), kLiveT0 - seconds, kLiveRate, seconds,
                                     [](int64_t i) { return int32_t(glitchySine(i)); }));
            window.drain(); // within the queue's bound
        }
        window.show();
    }
    template <typename T> T* find(const char* name) { return window.findChild<T*>(name); }
};

class RobustScrolling : public ::testing::TestWithParam<int> {};

TEST_P(RobustScrolling, KeepsTheSinesAmplitudeAtEverySpan) {
    constexpr int kSeconds = 20 * 60;
    GlitchyLive live({"PAR1"}, kSeconds);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&live.window));
    live.find<QComboBox>("spanChoice")->setCurrentIndex(GetParam());
    auto* scroll = live.find<LiveScrollView>("scrollView");
    const QImage image = scroll->grab().toImage();
    const PlotLayout layout = liveLayout(scroll->rect(), live.window.channels(), scroll->request());
    expectFullBand(image, layout, 0,
                   glitchTimes(kLiveT0 - kSeconds, kLiveRate, int64_t(kSeconds * kLiveRate)));
}

// 1, 5 and 15 minutes.
INSTANTIATE_TEST_SUITE_P(Spans, RobustScrolling, ::testing::Values(0, 1, 2));

// How far above its baseline row's colour reaches in most columns, in row spacings: the median
// over the plot's columns. Only the upper half is looked at: the row below, drawn later, reaches
// over the lower half with its glitches.
double rowReach(const QImage& picture, const HelicorderLayout& l, int row) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb colour = kHelicorderColors[std::llround(l.rowStart(row) / l.rowSeconds()) & 1].rgb();
    const int baseline = int(std::lround(l.baseline(row)));
    std::vector<double> reach;
    for (int x = l.plot().left(); x <= l.plot().right(); ++x) {
        for (int y = std::max(baseline - int(1.2 * l.spacing()), 0); y <= baseline; ++y) {
            if (image.pixel(x, y) == colour) {
                reach.push_back((l.baseline(row) - y) / l.spacing());
                break;
            }
        }
    }
    if (reach.empty())
        return 0;
    std::nth_element(reach.begin(), reach.begin() + std::ptrdiff_t(reach.size() / 2), reach.end());
    return reach[reach.size() / 2];
}

struct DrumCase {
    const char* name;
    int streams; // more than one: in the grid
};

class RobustDrums : public ::testing::TestWithParam<DrumCase> {};

// Rows of 30 minutes, 6 hours a drum, traces clipped at one row spacing: in every full row the
// sine reaches half a row spacing up and down, and no further, whatever the drum's width.
TEST_P(RobustDrums, KeepTheSinesAmplitudeWhateverTheirWidth) {
    std::vector<std::string> stations;
    for (int i = 0; i < GetParam().streams; ++i)
        stations.push_back("S" + std::to_string(10 + i));
    GlitchyLive live(stations, 2 * 3600);
    live.find<QTabWidget>("views")->setCurrentIndex(1);
    live.find<QComboBox>("hoursChoice")->setCurrentIndex(0);
    live.find<QComboBox>("clipChoice")->setCurrentIndex(0);
    live.find<QComboBox>("drumLayoutChoice")->setCurrentIndex(GetParam().streams > 1 ? 1 : 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&live.window));
    auto* view = live.find<HelicorderView>("helicorderView");
    const QImage image = view->grab().toImage();
    for (size_t k = 0; k < size_t(GetParam().streams); ++k) {
        const HelicorderLayout l = view->layout(k);
        ASSERT_GE(l.spacing(), 12.0);
        // The rows wholly within the two hours fed.
        for (int row = 0; row < l.rows(); ++row) {
            if (l.rowStart(row) < kLiveT0 - 2 * 3600 || l.rowStart(row) + l.rowSeconds() > kLiveT0)
                continue;
            EXPECT_NEAR(rowReach(image, l, row), 0.5, 1.5 / l.spacing())
                << "drum " << k << " row " << row;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, RobustDrums,
                         ::testing::Values(DrumCase{"FillingTheWindow", 1},
                                           DrumCase{"FourInAGrid", 4},
                                           DrumCase{"SixteenInAGrid", 16}),
                         [](const auto& info) { return std::string(info.param.name); });

// A click on a row opens it robustly scaled, with the file view's choice of scaling.
TEST(RobustRowWindow, OpensOnTheWaveformNotTheGlitches) {
    const auto forget = [] {
        QSettings(ScalingChooser::settingsPath(), QSettings::IniFormat)
            .remove(ScalingChooser::kStretchKey);
    };
    forget();
    GlitchyLive live({"PAR1"}, 2 * 3600);
    live.find<QTabWidget>("views")->setCurrentIndex(1);
    live.find<QComboBox>("rowChoice")->setCurrentIndex(0); // 15 minutes
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&live.window));
    auto* drums = live.find<HelicorderView>("helicorderView");
    const HelicorderLayout l = drums->layout();
    const int row = l.rows() - 3;
    QTest::mouseClick(drums, Qt::LeftButton, {},
                      QPoint(l.plot().center().x(), int(l.baseline(row))));
    auto* dialog = live.find<QDialog>("stretchDialog");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    auto* view = dialog->findChild<TraceView*>("stretchView");
    EXPECT_EQ(view->request().scaling, Scaling::Robust);
    ASSERT_NE(dialog->findChild<QAction*>("scale_trace"), nullptr);
    const Segment& s = view->traceSet()->traces[0].segments[0];
    const int64_t first = std::llround((s.time - (kLiveT0 - 2 * 3600)) * kLiveRate);
    std::vector<double> times;
    for (int64_t i = 0; i < s.samples.size(); ++i) {
        if (isGlitch(first + i))
            times.push_back(s.time + double(i) / kLiveRate);
    }
    ASSERT_FALSE(times.empty());
    expectFullBand(view->grab().toImage(), view->layout(), 0, times);
    dialog->findChild<QAction*>("scale_trace")->trigger();
    EXPECT_EQ(view->request().scaling, Scaling::Trace);
    dialog->close();
    forget();
}

// A trace of the given values at 1 sps from 0 s.
Trace oneSegmentTrace(const std::vector<float>& values) {
    Segment s;
    s.time = 0;
    s.samprate = 1;
    SampleVector v(values.begin(), values.end());
    s.samples = MinMaxPyramid(std::move(v));
    Trace trace;
    trace.segments.push_back(std::move(s));
    return trace;
}

std::vector<float> generated(int64_t count, const std::function<double(int64_t)>& value) {
    std::vector<float> v(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i)
        v[size_t(i)] = float(value(i));
    return v;
}

struct EstimateCase {
    const char* name;
    std::function<double(int64_t)> value;
    double from, to; // the view, seconds
    float min, max;  // the extent expected
};

TEST(RobustExtent, LeavesOutGlitchesAndKeepsTheRest) {
    const double nan = std::nan("");
    const EstimateCase cases[] = {
        {"a ramp keeps all of it", [](int64_t i) { return double(i); }, -1, 10000, 0, 9999},
        {"a part of the ramp", [](int64_t i) { return double(i); }, 5000, 5999, 5000, 5999},
        {"a sine with 0.5 % glitches", glitchySine, -1, 100000, -1000, 1000},
        {"the same zoomed to a glitch", glitchySine, 30, 45, -1000, 1000},
        {"glitches on 40 % of the samples",
         [](int64_t i) {
             return i % 5 == 1 || i % 5 == 2 ? (i % 5 == 1 ? kGlitch : -kGlitch) : glitchySine(i);
         },
         -1, 100000, -1000, 1000},
        {"a quiet channel of a few counts",
         [](int64_t i) {
             return isGlitch(i) ? kGlitch : i % 10 == 3 ? 1.0 : i % 10 == 7 ? -1 : 0;
         },
         -1, 100000, -1, 1},
        {"a dead channel with glitches", [](int64_t i) { return isGlitch(i) ? kGlitch : 5.0; }, -1,
         100000, 5, 5},
        {"gaps (NaN) left out", [nan](int64_t i) { return i % 7 == 0 ? nan : glitchySine(i); }, -1,
         100000, -1000, 1000},
    };
    for (const EstimateCase& c : cases) {
        const int64_t count = c.to > 50000 ? 100000 : 10000;
        const MinMax e =
            robustExtent(oneSegmentTrace(generated(count, c.value)), ViewRange{c.from, c.to});
        EXPECT_EQ(e.min, c.min) << c.name;
        EXPECT_EQ(e.max, c.max) << c.name;
    }
    EXPECT_TRUE(robustExtent(oneSegmentTrace({1, 2, 3}), ViewRange{10, 20}).empty());
}

// The simulator's PAR1.BHN (40 sps), its one-sample glitches of 1e9 and more a tenth of a per
// cent of its samples: at every zoom the extent is that of the samples that are not glitches.
TEST(RobustExtent, OfTheSimulatorsChannelIsThatOfItsWaveformAtEveryZoom) {
    constexpr int64_t kCount = 3 * 3600 * 40;
    const std::vector<float> values =
        generated(kCount, [](int64_t i) { return nrtssim::simSampleValue("PAR1", "BHN", "", i); });
    const Trace trace = oneSegmentTrace(values);
    const struct {
        int64_t from, to; // samples
    } views[] = {{0, kCount - 1}, {100000, 220000}, {4286, 5486}, {4286, 4400}, {4300, 4330}};
    for (const auto& v : views) {
        MinMax waveform;
        for (int64_t i = v.from; i <= v.to; ++i) {
            if (std::fabs(values[size_t(i)]) < 1e9f)
                waveform.add(values[size_t(i)]);
        }
        const MinMax e = robustExtent(trace, ViewRange{double(v.from), double(v.to)});
        EXPECT_EQ(e.min, waveform.min) << v.from << " " << v.to;
        EXPECT_EQ(e.max, waveform.max) << v.from << " " << v.to;
    }
}

TEST(RobustSample, TakesOneSampleInEachBlockAtVaryingPlacesTheSameForEverySpan) {
    const int64_t count = 10000000;
    const int64_t stride = robustStride(count);
    EXPECT_EQ(stride, 4096);
    std::vector<int64_t> taken;
    forEachSampled(0, count, stride, [&](int64_t i) { taken.push_back(i); });
    EXPECT_LE(int64_t(taken.size()), kRobustSamples);
    std::set<int64_t> places;
    for (size_t k = 0; k < taken.size(); ++k) {
        EXPECT_EQ(taken[k] / stride, int64_t(k));
        places.insert(taken[k] % 16);
    }
    EXPECT_EQ(places.size(), 16u); // no phase of a period of 16 samples is favoured
    // A span moved on keeps the numbers it shares with the span before.
    std::vector<int64_t> moved;
    forEachSampled(123456, count + 123456, stride, [&](int64_t i) {
        if (i < count)
            moved.push_back(i);
    });
    std::vector<int64_t> shared;
    for (int64_t i : taken) {
        if (i >= 123456)
            shared.push_back(i);
    }
    EXPECT_EQ(moved, shared);
    EXPECT_EQ(robustStride(kRobustSamples), 1);
}

// Extents within fences read from blocks, against the samples one by one, over spans that
// start and end anywhere; for the ring, after it has wrapped round.
TEST(RangeWithin, IsTheExtentOfTheSamplesWithinTheFence) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-100, 100);
    std::vector<float> values(70000);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = isGlitch(int64_t(i)) ? float(glitchySine(int64_t(i))) : noise(random);
    const MinMaxPyramid pyramid{SampleVector(values.begin(), values.end())};
    LiveRing ring(50000);
    ring.append(0, 1, values.data(), int64_t(values.size()));
    const MinMax fences[] = {{-1e6f, 1e6f}, {-50, 50}, {-100, 100}, {200, 300}, {-3e9f, 3e9f}};
    for (int k = 0; k < 200; ++k) {
        int64_t begin = int64_t(random() % values.size()), end = int64_t(random() % values.size());
        if (begin > end)
            std::swap(begin, end);
        const MinMax& fence = fences[k % 5];
        MinMax expected, held;
        for (int64_t i = begin; i < end; ++i) {
            if (values[size_t(i)] >= fence.min && values[size_t(i)] <= fence.max) {
                expected.add(values[size_t(i)]);
                if (i >= 20000)
                    held.add(values[size_t(i)]);
            }
        }
        const MinMax p = pyramid.rangeWithin(begin, end, fence);
        const MinMax r = ring.rangeWithin(begin, end, fence);
        EXPECT_TRUE(p.empty() == expected.empty() &&
                    (p.empty() || (p.min == expected.min && p.max == expected.max)))
            << begin << " " << end << " fence " << k % 5;
        EXPECT_TRUE(r.empty() == held.empty() &&
                    (r.empty() || (r.min == held.min && r.max == held.max)))
            << begin << " " << end << " fence " << k % 5;
    }
}

} // namespace
