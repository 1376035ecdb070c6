// The spectrogram window's labels: the frequencies at the left and the colour bar's decibels at
// the right, wide ones (a 20000 sps trace, a loud one) in a large font and in a small window:
// drawn with room around the picture, no label reaches beyond it, and there are at least two
// of each.
#include "vantler/SpectrogramWindow.h"

#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr double kLoudRate = 20000.0; // labels up to "10 000"

std::shared_ptr<const TraceSet> loudTrace() {
    auto set = std::make_shared<TraceSet>();
    Trace t;
    t.sta = QStringLiteral("LOUD");
    t.chan = QStringLiteral("HHZ");
    t.samprate = kLoudRate;
    Segment s;
    s.time = 1609459200.0;
    s.samprate = kLoudRate;
    SampleVector v;
    for (int i = 0; i < 200000; ++i)
        v.push_back(float(2e9 * std::sin(i * 0.37) + 4e8 * std::sin(i * 0.011)));
    s.samples = MinMaxPyramid(std::move(v));
    t.segments.push_back(std::move(s));
    set->traces.push_back(std::move(t));
    set->tableRead = true;
    return set;
}

// Whether pixel (x, y) holds text.
bool holdsText(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y)).lightness() < 160;
}

// The labels (runs of rows holding ink) in columns [left, right] over rows [top, bottom].
int labelRunsIn(const QImage& image, int left, int right, int top, int bottom) {
    int labels = 0;
    bool previous = false;
    for (int y = top; y <= bottom; ++y) {
        bool row = false;
        for (int x = left; x <= right && !row; ++x)
            row = holdsText(image, x, y);
        labels += row && !previous ? 1 : 0;
        previous = row;
    }
    return labels;
}

struct GramLabelCase {
    const char* name;
    int width, height;
    int fontPixels; // 0: the default font
};

class SpectrogramLabels : public ::testing::TestWithParam<GramLabelCase> {};

TEST_P(SpectrogramLabels, EachLabelStaysWithinThePicture) {
    const GramLabelCase& c = GetParam();
    const auto set = loudTrace();
    SpectrogramWindow gram(set, 0, set->wholeRange());
    gram.setAttribute(Qt::WA_DeleteOnClose, false);
    QFont font = gram.font();
    if (c.fontPixels > 0)
        font.setPixelSize(c.fontPixels);
    gram.resize(c.width, c.height);
    QEventLoop loop;
    QObject::connect(&gram, &SpectrogramWindow::computed, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit); // only ends a hang
    loop.exec();
    ASSERT_FALSE(gram.spectrogram().times.empty());
    // The picture drawn with room around it, where any part of a label too wide would land.
    constexpr int kRoom = 60;
    QImage image(c.width + 2 * kRoom, c.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    const QRect area(kRoom, 0, c.width, c.height);
    gram.paintPicture(painter, area);
    painter.end();
    const QRect plot = gram.plotRect().translated(kRoom, 0);
    // Below the axis title, down to the lowest label's half under the plot.
    const int top = plot.top() - 2, bottom = std::min(plot.bottom() + 20, image.height() - 1);
    EXPECT_EQ(labelRunsIn(image, 0, area.left() - 1, top, bottom), 0) << "frequency labels";
    EXPECT_EQ(labelRunsIn(image, area.right() + 1, image.width() - 1, top, bottom), 0)
        << "colour bar labels";
    // Each kind is there, at least twice: from the area's edge to the frequency ticks, and
    // from the colour bar's ticks to the other edge.
    EXPECT_GE(labelRunsIn(image, area.left(), plot.left() - 6, top, bottom), 2)
        << "frequency labels";
    EXPECT_GE(labelRunsIn(image, plot.right() + 12 + 16 + 6, area.right(), top, bottom), 2)
        << "colour bar labels";
}

INSTANTIATE_TEST_SUITE_P(Windows, SpectrogramLabels,
                         ::testing::Values(GramLabelCase{"default", 900, 500, 0},
                                           GramLabelCase{"large_font", 900, 500, 22},
                                           GramLabelCase{"small_window", 420, 300, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
