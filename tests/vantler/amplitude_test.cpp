// Amplitude axes and scaling: tick steps and labels, robust and common scaling drawn, the
// clipped parts of a spike in their own colour.
#include "VantlerTestSupport.h"

#include "vantler/AmplitudeAxis.h"
#include "vantler/AmplitudeScaling.h"
#include "vantler/TraceRenderer.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QString kThin(QChar(0x2009));

struct LabelCase {
    double value, step;
    QString label;
};

TEST(FormatAmplitude, GroupsThousandsAndKeepsTheStepsDecimals) {
    const LabelCase cases[] = {
        {0, 1000, QStringLiteral("0")},
        {-12345, 5, QStringLiteral("-12") + kThin + QStringLiteral("345")},
        {1234567, 500000,
         QStringLiteral("1") + kThin + QStringLiteral("234") + kThin + QStringLiteral("567")},
        {999, 1, QStringLiteral("999")},
        {0.25, 0.05, QStringLiteral("0.25")},
        {-0.00001, 0.01, QStringLiteral("0.00")},
        {2.5e9, 1e9, QStringLiteral("2.5e+09")},
        {3e-5, 1e-5, QStringLiteral("3e-05")},
    };
    for (const LabelCase& c : cases)
        EXPECT_EQ(formatAmplitude(c.value, c.step), c.label) << c.value;
}

TEST(AmplitudeTicks, FitTheHeightOnWholeSteps) {
    // 100 pixel rows with ticks at least 20 apart: at most 6 ticks, a 1-2-5 step.
    const auto ticks = amplitudeTicks(-1234, 5678, 100, 20);
    ASSERT_GE(ticks.size(), 2u);
    EXPECT_LE(ticks.size(), 6u);
    const double step = ticks[1].value - ticks[0].value;
    EXPECT_EQ(step, 2000.0);
    EXPECT_EQ(ticks.front().value, 0.0);
    EXPECT_EQ(ticks.back().label, QStringLiteral("4") + kThin + QStringLiteral("000"));
    // Too low a band, or no range, gets none.
    EXPECT_TRUE(amplitudeTicks(0, 10, 30, 20).empty());
    EXPECT_TRUE(amplitudeTicks(5, 5, 300, 20).empty());
}

// Pixels of colour in band i.
int colourPixels(const Drawing& d, int band, const QColor& colour) {
    const QRect r = d.layout.band(band);
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += QColor(d.image.pixel(x, y)) == colour ? 1 : 0;
    return n;
}

// A sine of amplitude 100 with one sample of 1e6 in the middle.
Drawing spikyDrawing(Scaling scaling) {
    TableFolder folder;
    RowSpec row;
    row.datatype = "i4";
    row.nsamp = 4000;
    std::vector<double> values = sine(4000, 200, 100);
    values[2000] = 1e6;
    row.foff = folder.appendData(row.dfile, row.datatype, values);
    folder.addRow(row);
    RowSpec quiet = row;
    quiet.sta = "PAR2";
    quiet.dfile = "b.w";
    quiet.foff = folder.appendData(quiet.dfile, quiet.datatype, sine(4000, 200, 10));
    folder.addRow(quiet);
    Drawing d;
    d.set = loadTraceSet(folder.table());
    RenderRequest request;
    request.range = d.set->wholeRange();
    request.scaling = scaling;
    d.image = renderImage(*d.set, request, 800, 400);
    d.layout = layoutFor(d.image.rect(), *d.set, request);
    return d;
}

// The rows the sine (away from the spike) spans in band 0, as a share of the band's value rows.
double sineHeightShare(const Drawing& d, int band) {
    int top = 0, bottom = 0, lowest = 1 << 30, highest = -1;
    const int left = d.layout.plot().left();
    for (int x = left + 20; x < left + 200; ++x) {
        if (traceRowsAt(d, band, x, &top, &bottom)) {
            lowest = std::min(lowest, top);
            highest = std::max(highest, bottom);
        }
    }
    return double(highest - lowest) / (d.layout.valueBottom(band) - d.layout.valueTop(band));
}

TEST(Scaling, RobustKeepsASineVisibleUnderASpikeAndMarksTheSpikeClipped) {
    const Drawing perTrace = spikyDrawing(Scaling::Trace);
    EXPECT_LT(sineHeightShare(perTrace, 0), 0.05);
    EXPECT_EQ(colourPixels(perTrace, 0, kClipColor), 0);

    const Drawing robust = spikyDrawing(Scaling::Robust);
    EXPECT_GT(sineHeightShare(robust, 0), 0.9);
    EXPECT_GT(colourPixels(robust, 0, kClipColor), 0);
}

TEST(Scaling, CommonPutsAllTracesOnOneScale) {
    // Per trace, the quiet sine fills its band; on the common scale it is a tenth of the loud.
    const Drawing perTrace = spikyDrawing(Scaling::Trace);
    EXPECT_GT(sineHeightShare(perTrace, 1), 0.9);
    const Drawing common = spikyDrawing(Scaling::Common);
    EXPECT_LT(sineHeightShare(common, 1), 0.01);
}

} // namespace
