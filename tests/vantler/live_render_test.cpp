// The live pictures, checked as vantler's file pictures are: the scrolling traces reach the
// right edge at the newest sample, break where samples are missing and keep their scale past a
// single spike; the helicorder puts each extreme in its own row, clipped at the chosen multiple
// of the row spacing, alternates its rows' colours and fills the newest row from the left.
#include "LiveTestSupport.h"
#include "VantlerTestSupport.h"

#include "tests/support/InLanguage.h"
#include "vantler/TraceRenderer.h"
#include "vantler/live/Helicorder.h"
#include "vantler/live/LiveScrollPicture.h"
#include "vantler/live/LiveTraceRenderer.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The scrolling picture of channels showing `span` seconds up to `end`.
Drawing drawScroll(const LiveChannels& channels, double end, double span) {
    Drawing d;
    d.image = QImage(800, 400, QImage::Format_RGB32);
    LiveScrollRequest request;
    request.end = end;
    request.span = span;
    request.now = end + 3;
    QPainter painter(&d.image);
    renderLiveTraces(painter, d.image.rect(), channels, request, liveTexts());
    d.layout = liveLayout(d.image.rect(), channels, request);
    return d;
}

int columnOf(const Drawing& d, double t) {
    return int(std::floor(d.layout.xOf(t)));
}

TEST(LiveScroll, DrawsToTheNewestSampleAndBreaksAtAGap) {
    LiveChannels channels(3600);
    const LiveStream a = liveStream("PAR1"), b = liveStream("PAR2");
    channels.apply(asEvents(liveSeconds(a, kLiveT0, kLiveRate, 300, liveSine(40, 1000))));
    channels.apply(asEvents(liveSeconds(b, kLiveT0, kLiveRate, 100, liveSine(40, 1000))));
    channels.apply(asEvents(liveSeconds(b, kLiveT0 + 200, kLiveRate, 100, liveSine(40, 1000))));
    double newest = 0;
    ASSERT_TRUE(channels.newest(&newest));
    EXPECT_DOUBLE_EQ(newest, kLiveT0 + 300 - 1 / kLiveRate);
    const Drawing d = drawScroll(channels, newest, 300);
    const QRect& plot = d.layout.plot();
    // PAR1: from the left edge to the right edge.
    EXPECT_GE(traceColumns(d, 0, plot.left(), plot.right()), plot.width() - 2);
    int top = 0, bottom = 0;
    EXPECT_TRUE(traceRowsAt(d, 0, plot.right() - 1, &top, &bottom));
    // PAR2: nothing in the gap, everything either side of it.
    const int gapFrom = columnOf(d, kLiveT0 + 101), gapTo = columnOf(d, kLiveT0 + 199);
    EXPECT_EQ(traceColumns(d, 1, gapFrom, gapTo), 0);
    EXPECT_EQ(traceColumns(d, 1, plot.left() + 2, columnOf(d, kLiveT0 + 99)),
              columnOf(d, kLiveT0 + 99) - plot.left() - 1);
    EXPECT_GE(traceColumns(d, 1, columnOf(d, kLiveT0 + 201), plot.right()),
              plot.right() - columnOf(d, kLiveT0 + 201) - 1);
}

// Glitches of one sample, alone or as often as every 25 s: away from them the sine still reaches
// the band's first and last value rows, and each is held at the edge and marked as clipped.
struct SpikeCase {
    const char* name;
    std::vector<int64_t> at; // sample indexes of the glitches
};

class LiveScrollSpikes : public ::testing::TestWithParam<SpikeCase> {};

TEST_P(LiveScrollSpikes, DoNotSquashTheTrace) {
    const std::vector<int64_t>& at = GetParam().at;
    LiveChannels channels(3600);
    const LiveStream a = liveStream("PAR1");
    const auto spiky = [&](int64_t i) {
        return std::count(at.begin(), at.end(), i) ? 1000000 : liveSine(40, 1000)(i);
    };
    channels.apply(asEvents(liveSeconds(a, kLiveT0, kLiveRate, 300, spiky)));
    const Drawing d = drawScroll(channels, kLiveT0 + 300, 300);
    std::vector<int> spikeColumns;
    for (int64_t i : at)
        spikeColumns.push_back(columnOf(d, kLiveT0 + double(i) / kLiveRate));
    const auto nearASpike = [&](int x) {
        return std::any_of(spikeColumns.begin(), spikeColumns.end(),
                           [x](int c) { return std::abs(x - c) <= 5; });
    };
    int highest = d.layout.valueBottom(0), lowest = d.layout.valueTop(0);
    for (int x = d.layout.plot().left(); x < d.layout.plot().right(); ++x) {
        int top = 0, bottom = 0;
        if (!nearASpike(x) && traceRowsAt(d, 0, x, &top, &bottom)) {
            highest = std::min(highest, top);
            lowest = std::max(lowest, bottom);
        }
    }
    EXPECT_LE(highest, d.layout.valueTop(0) + 2);
    EXPECT_GE(lowest, d.layout.valueBottom(0) - 2);
    for (int spike : spikeColumns) {
        int top = 0, bottom = 0;
        ASSERT_TRUE(colourRowsAt(d.image, d.layout.band(0), spike, kClipColor, &top, &bottom) ||
                    colourRowsAt(d.image, d.layout.band(0), spike + 1, kClipColor, &top, &bottom))
            << spike;
        EXPECT_LT(bottom, d.layout.valueTop(0));
    }
}

std::vector<int64_t> every(int64_t step, int64_t from, int64_t to) {
    std::vector<int64_t> at;
    for (int64_t i = from; i < to; i += step)
        at.push_back(i);
    return at;
}

INSTANTIATE_TEST_SUITE_P(Glitches, LiveScrollSpikes,
                         ::testing::Values(SpikeCase{"One", {3000}},
                                           SpikeCase{"Every25Seconds", every(500, 250, 6000)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LiveScroll, OrdersStreamsByStationLocationAndChannel) {
    LiveChannels channels(60);
    for (const LiveStream& s : {liveStream("PAR2", "BHZ"), liveStream("PAR1", "BHZ", "10"),
                                liveStream("PAR1", "BHN"), liveStream("PAR1", "BHZ")})
        channels.apply(asEvents(liveSeconds(s, kLiveT0, kLiveRate, 1, liveSine(40, 10))));
    QStringList names;
    for (const LiveChannel& c : channels.channels())
        names << c.name();
    EXPECT_EQ(names, QStringList({"PAR1.BHN", "PAR1.BHZ", "PAR1.BHZ.10", "PAR2.BHZ"}));
}

TEST(LiveScroll, WritesLatenciesInTheLargestUnitTheyFill) {
    const LiveTexts russian = inLanguage(1, [] { return liveTexts(); });
    const struct {
        double seconds;
        const char* english;
        const char* russian;
    } cases[] = {
        {0.04, "0.0 s", "0.0 с"},
        {4.24, "4.2 s", "4.2 с"},
        {-3, "0.0 s", "0.0 с"},
        {99, "99.0 s", "99.0 с"},
        {600, "10 min", "10 мин"},
        {9000, "2.5 h", "2.5 ч"},
        {47 * 3600, "47.0 h", "47.0 ч"},
        {350.4 * 3600, "14.6 d", "14.6 сут"},
        {364 * 86400, "364.0 d", "364.0 сут"},
        {52643.3 * 3600, "6.0 years", "6.0 г."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(latencyText(c.seconds, liveTexts()), QString::fromUtf8(c.english)) << c.seconds;
        EXPECT_EQ(latencyText(c.seconds, russian), QString::fromUtf8(c.russian)) << c.seconds;
    }
}

// A stream whose newest sample is six years old, in a narrow picture of many bands: its name,
// rate and latency stand on three lines, none wrapped over two, in either language.
TEST(LiveScroll, WritesEachDetailOfAStreamOnOneLine) {
    LiveChannels channels(60);
    for (int i = 0; i < 6; ++i)
        channels.apply(asEvents(liveSeconds(liveStream("PAR" + std::to_string(i)), kLiveT0,
                                            kLiveRate, 10, liveSine(40, 1000))));
    for (const int lang : {0, 1}) {
        QImage image(500, 600, QImage::Format_RGB32);
        LiveScrollRequest request;
        ASSERT_TRUE(channels.newest(&request.end));
        request.now = request.end + 52643.3 * 3600;
        QPainter painter(&image);
        const LiveTexts texts = inLanguage(lang, [] { return liveTexts(); });
        renderLiveTraces(painter, image.rect(), channels, request, texts);
        const int line = painter.fontMetrics().height();
        painter.end();
        const PlotLayout layout = liveLayout(image.rect(), channels, request);
        for (int band = 0; band < 6; ++band) {
            const QRect r = layout.band(band);
            int top = r.bottom(), bottom = r.top();
            for (int y = r.top(); y < r.bottom(); ++y) {
                for (int x = 0; x < layout.axisLeft(); ++x) {
                    if (QColor(image.pixel(x, y)) != Qt::white) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                }
            }
            EXPECT_GT(bottom - top, 2 * line) << "lang " << lang << " band " << band;
            EXPECT_LE(bottom - top, 3 * line) << "lang " << lang << " band " << band;
        }
    }
}

// A picture kept from paint to paint, fed a second at a time, against a fresh one each time, at
// a plain, a doubled and a fractional pixel ratio: streams at the edge, one lagging behind, one
// too sparse for columns, a spike that rescales its band, a gap, a stream that joins and moves
// the bands, a ring letting samples in view go, a paint with nothing new and a jump further than
// the picture is wide.
TEST(LiveScroll, APictureKeptBetweenPaintsIsTheFreshOne) {
    for (const qreal ratio : {1.0, 2.0, 1.5}) {
        LiveChannels channels(40);
        const LiveStream edge = liveStream("PAR1"), late = liveStream("PAR2"),
                         sparse = liveStream("PAR3", "LHZ"), joining = liveStream("PAR0");
        const auto feed = [&](const LiveStream& s, double start, double rate, int32_t spike) {
            channels.apply(asEvents(liveSeconds(s, start, rate, 1, [&](int64_t i) {
                return i == 7 && spike ? spike : liveSine(37, 1000)(int64_t(start * rate) + i);
            })));
        };
        const auto image = [ratio] {
            QImage i(int(800 * ratio), int(400 * ratio), QImage::Format_RGB32);
            i.setDevicePixelRatio(ratio);
            return i;
        };
        LiveScrollPicture kept;
        QImage keptImage = image();
        const QRect area(0, 0, 800, 400);
        for (int second = 0; second < 70; ++second) {
            const double t = kLiveT0 + (second < 60 ? second : second + 200);
            if (second != 30) {
                feed(edge, t, 50, second == 12 ? 30000 : 0);
                feed(sparse, t, 1, 0);
            }
            if (second < 20 || second > 26)
                feed(late, t - 3, 50, 0);
            if (second >= 40)
                feed(joining, t, 50, 0);
            LiveScrollRequest request;
            double newest = 0;
            ASSERT_TRUE(channels.newest(&newest));
            request.end = newest;
            request.span = 60;
            request.now = newest + 1;
            QPainter keptPainter(&keptImage);
            const int keptDrawn = kept.paint(keptPainter, area, channels, request, liveTexts());
            QImage fresh = image();
            QPainter freshPainter(&fresh);
            EXPECT_EQ(renderLiveTraces(freshPainter, area, channels, request, liveTexts()),
                      keptDrawn);
            EXPECT_TRUE(keptImage == fresh) << "after second " << second << " at " << ratio;
        }
    }
}

// A drum of 8 rows of 15 minutes at 10 sps: a quiet sine, a spike 400 s into row 5, and data up
// to the middle of the last row.
struct Drum {
    static constexpr double kRowSeconds = 900;
    static constexpr int kSpikeRow = 5;
    LiveRing ring{100000};
    HelicorderRequest request;
    QImage image{800, 600, QImage::Format_RGB32};
    double start = std::floor(kLiveT0 / kRowSeconds) * kRowSeconds;

    explicit Drum(double clip) {
        const auto quiet = liveSine(20, 10);
        const int64_t spikeAt = int64_t((kSpikeRow * kRowSeconds + 400) * 10);
        std::vector<float> v;
        for (int64_t i = 0; i < int64_t(7.5 * kRowSeconds * 10); ++i)
            v.push_back(float(i == spikeAt ? 100000 : quiet(i)));
        ring.append(start, 0.1, v.data(), int64_t(v.size()));
        request.rowSeconds = kRowSeconds;
        request.rows = 8;
        request.newest = ring.newest();
        request.clip = clip;
        QPainter painter(&image);
        renderHelicorder(painter, image.rect(), &ring, request, liveTexts().minutes);
    }
    HelicorderLayout layout() {
        QPainter painter(&image);
        return HelicorderLayout(image.rect(), helicorderTitleHeight(painter), request);
    }
    QColor colour(int row) {
        return kHelicorderColors[int64_t(layout().rowStart(row) / kRowSeconds) & 1];
    }
    // The band a row's quiet trace stays in (half a spacing either side of its baseline).
    QRect ownBand(int row) {
        const HelicorderLayout l = layout();
        const int half = int(l.spacing() / 2);
        return QRect(l.plot().left(), int(l.baseline(row)) - half, l.plot().width(), 2 * half);
    }
};

TEST(Helicorder, PutsEachExtremeInItsRowClippedAtTheChosenSpacing) {
    for (const double clip : {1.0, 3.0}) {
        Drum drum(clip);
        const HelicorderLayout l = drum.layout();
        EXPECT_DOUBLE_EQ(l.rowStart(0), drum.start);
        const int x =
            int(std::floor(l.window(Drum::kSpikeRow).xOf(l.rowStart(Drum::kSpikeRow) + 400)));
        // The spike rises from its row's baseline, drawn over the rows above it.
        int top = int(l.baseline(Drum::kSpikeRow));
        for (int column = x - 1; column <= x + 1; ++column) {
            int y = int(l.baseline(Drum::kSpikeRow));
            while (y > 0 && QColor(drum.image.pixel(column, y - 1)) == drum.colour(Drum::kSpikeRow))
                --y;
            top = std::min(top, y);
        }
        EXPECT_NEAR(l.baseline(Drum::kSpikeRow) - top, clip * l.spacing(), 2.0) << clip;
        int bottom = 0;
        // Rows out of the spike's reach stay within their own band at that time of their span.
        for (int row : {0, 1, 6}) {
            const QRect around(l.plot().left(), int(l.baseline(row) - l.spacing()),
                               l.plot().width(), int(2 * l.spacing()));
            ASSERT_TRUE(colourRowsAt(drum.image, around, x, drum.colour(row), &top, &bottom));
            EXPECT_GE(top, drum.ownBand(row).top() - 1) << row;
            EXPECT_LE(bottom, drum.ownBand(row).bottom() + 1) << row;
        }
    }
}

TEST(Helicorder, AlternatesColoursAndFillsTheNewestRowFromTheLeft) {
    Drum drum(2.0);
    const HelicorderLayout l = drum.layout();
    EXPECT_NE(drum.colour(0), drum.colour(1));
    EXPECT_EQ(drum.colour(0), drum.colour(2));
    int top = 0, bottom = 0;
    const int last = l.rows() - 1;
    const int newestX = int(std::floor(l.window(last).xOf(drum.ring.newest())));
    for (int row = 0; row < l.rows(); ++row) {
        int drawn = 0;
        for (int x = l.plot().left() + 1; x < newestX - 1; ++x)
            drawn +=
                colourRowsAt(drum.image, drum.ownBand(row), x, drum.colour(row), &top, &bottom);
        EXPECT_GE(drawn, newestX - 3 - l.plot().left()) << row;
    }
    int after = 0;
    for (int x = newestX + 2; x <= l.plot().right(); ++x)
        after += colourRowsAt(drum.image, drum.ownBand(last), x, drum.colour(last), &top, &bottom);
    EXPECT_EQ(after, 0);
    EXPECT_GT(newestX, l.plot().left() + l.plot().width() * 2 / 5);
    EXPECT_LT(newestX, l.plot().left() + l.plot().width() * 3 / 5);
}

TEST(Helicorder, TellsTheRowUnderAPoint) {
    Drum drum(2.0);
    const HelicorderLayout l = drum.layout();
    for (int row = 0; row < l.rows(); ++row)
        EXPECT_EQ(l.rowAt(int(l.baseline(row))), row);
    EXPECT_EQ(l.rowAt(l.plot().top() - 1), -1);
    EXPECT_EQ(l.rowAt(l.plot().bottom() + 1), -1);
}

} // namespace
