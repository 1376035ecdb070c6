// Amplitude axes and scaling: tick steps and labels, robust and common scaling drawn, the
// clipped parts of a spike in their own colour.
#include "VantlerTestSupport.h"

#include "tests/support/InLanguage.h"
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

QString thin(const char* text) {
    return QString::fromUtf8(text).replace(QLatin1Char(' '), kThin);
}

TEST(FormatAmplitude, GroupsThousandsAndKeepsTheStepsDecimals) {
    const LabelCase cases[] = {
        {0, 1000, QStringLiteral("0")},
        {-12345, 5, thin("-12 345")},
        {999999, 1, thin("999 999")},
        {999, 1, QStringLiteral("999")},
        {0.25, 0.05, QStringLiteral("0.25")},
        {-0.00001, 0.01, QStringLiteral("0.00")},
        // Past six digits, and below a thousandth: scaled, with an SI prefix.
        {1234567, 500000, thin("1.2 M")},
        {1234567890, 1, thin("1.234567890 G")},
        {2.5e9, 1e8, thin("2.5 G")},
        {-3e-5, 1e-5, thin("-30 \u00b5")},
        {4.2e21, 1e20, thin("4.2 \u00d710^21")},
    };
    for (const LabelCase& c : cases)
        EXPECT_EQ(formatAmplitude(c.value, c.step).toStdString(), c.label.toStdString()) << c.value;
}

TEST(FormatAmplitude, WritesThePrefixesInTheLanguageInstalled) {
    EXPECT_EQ(inLanguage(1, [] { return formatAmplitude(2.5e9, 1e8); }), thin("2.5 Г"));
    EXPECT_EQ(inLanguage(1, [] { return formatAmplitude(-3e-5, 1e-5); }), thin("-30 мк"));
    EXPECT_EQ(inLanguage(0, [] { return formatAmplitude(3e8, 1e8); }), thin("300 M"));
}

struct AxisCase {
    const char* name;
    double min, max, heightPx;
    std::vector<const char*> labels; // spaces stand for thin spaces
};

// Ticks at least 24 pixels apart, labels 15 pixels high.
const AxisCase kAxes[] = {
    {"thousands", -1234, 5678, 100, {"0", "2 000", "4 000"}},
    // A short trace of about +-17.7k got one tick at 0.
    {"short_band", -17700, 17700, 60, {"-10 000", "0", "10 000"}},
    // 100 million and more: one scaled format, never "1.4e+09" beside "800 000 000".
    {"hundreds_of_millions", 0, 3.1e8, 100, {"0", "100 M", "200 M", "300 M"}},
    {"billions",
     -1e8,
     1.5e9,
     200,
     {"0", "0.2 G", "0.4 G", "0.6 G", "0.8 G", "1.0 G", "1.2 G", "1.4 G"}},
    {"millions_negative", -2.6e6, -1.1e6, 100, {"-2.5 M", "-2.0 M", "-1.5 M"}},
    {"six_digits_plain", 0, 950000, 100, {"0", "500 000"}},
    {"fractions", 0, 1, 100, {"0.0", "0.5", "1.0"}},
    {"micro", 0, 5e-5, 100, {"0", "20 \u00b5", "40 \u00b5"}},
    {"decibels",
     -80,
     20,
     300,
     {"-80", "-70", "-60", "-50", "-40", "-30", "-20", "-10", "0", "10", "20"}},
    {"too_low_for_two_labels", 0, 10, 29, {}},
    {"no_range", 5, 5, 300, {}},
};

class AxisLabels : public ::testing::TestWithParam<AxisCase> {};

TEST_P(AxisLabels, OneFormatAndAtLeastTwoTicksWhereTwoLabelsFit) {
    const AxisCase& c = GetParam();
    QStringList want, got;
    for (const char* label : c.labels)
        want << thin(label);
    for (const AmplitudeTick& tick : amplitudeTicks(c.min, c.max, c.heightPx, 24, 15))
        got << tick.label;
    EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(Axes, AxisLabels, ::testing::ValuesIn(kAxes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AmplitudeTicks, FitTheHeightOnWholeSteps) {
    // 100 pixel rows with ticks at least 20 apart: at most 6 ticks, a 1-2-5 step.
    const auto ticks = amplitudeTicks(-1234, 5678, 100, 20, 15);
    ASSERT_GE(ticks.size(), 2u);
    EXPECT_LE(ticks.size(), 6u);
    EXPECT_EQ(ticks[1].value - ticks[0].value, 2000.0);
    EXPECT_EQ(ticks.front().value, 0.0);
}

// A trace of one segment holding values.
Trace traceOf(const char* sta, const std::vector<double>& values) {
    Trace t;
    t.sta = QString::fromLatin1(sta);
    t.chan = QStringLiteral("BHZ");
    t.samprate = kRate;
    Segment s;
    s.time = kT0;
    s.samprate = kRate;
    s.samples = MinMaxPyramid(SampleVector(values.begin(), values.end()));
    t.segments.push_back(std::move(s));
    return t;
}

// Whether pixel (x, y) holds text: darker than the band lines.
bool inked(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y)).red() < 150;
}

struct PictureSize {
    int width, height;
};

class AmplitudeLabelsDrawn : public ::testing::TestWithParam<PictureSize> {};

TEST_P(AmplitudeLabelsDrawn, NoLabelIsCutAndEveryTraceHasTwo) {
    TraceSet set;
    set.traces = {traceOf("BIG", sine(2000, 200, 1.02e9)), traceOf("SHORT", sine(2000, 50, 17700)),
                  traceOf("SMALL", sine(2000, 100, 3.3e-5)),
                  traceOf("HUNDRED", sine(2000, 100, 2.2e8))};
    RenderRequest request;
    request.range = set.wholeRange();
    const PictureSize size = GetParam();
    const QImage image = renderImage(set, request, size.width, size.height);
    const PlotLayout layout = layoutFor(image.rect(), set, request);
    // The labels' column: from the axes' left edge to the ticks.
    const int left = layout.axisLeft(), right = layout.plot().left() - 9;
    for (int band = 0; band < 4; ++band) {
        const QRect r = layout.band(band);
        int labels = 0;
        bool previous = false;
        for (int y = r.top(); y < r.bottom(); ++y) {
            // A label cut by its box would reach the column's first pixel.
            EXPECT_FALSE(inked(image, left, y)) << "band " << band << " row " << y;
            bool row = false;
            for (int x = left; x <= right; ++x)
                row = row || inked(image, x, y);
            labels += row && !previous ? 1 : 0;
            previous = row;
        }
        EXPECT_GE(labels, 2) << "band " << band;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, AmplitudeLabelsDrawn,
                         ::testing::Values(PictureSize{1600, 900}, PictureSize{800, 400},
                                           PictureSize{420, 300}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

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
