#include "vantler/live/LiveTraceRenderer.h"

#include "vantler/TraceRenderer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QColor kBandLine(170, 170, 170);

} // namespace

MinMax spikeRobustExtent(const TraceSketch& sketch) {
    std::vector<float> lows, highs;
    for (const MinMax& c : sketch.columns) {
        if (!c.empty()) {
            lows.push_back(c.min);
            highs.push_back(c.max);
        }
    }
    for (const auto& run : sketch.runs) {
        for (const SketchPoint& p : run) {
            lows.push_back(p.value);
            highs.push_back(p.value);
        }
    }
    MinMax extent;
    if (lows.empty())
        return extent;
    // Trim only where most values stay: a short trace keeps its extremes.
    const size_t trim = std::min(kSpikeTrim, (lows.size() - 1) / 8);
    std::nth_element(lows.begin(), lows.begin() + std::ptrdiff_t(trim), lows.end());
    std::nth_element(highs.begin(), highs.end() - 1 - std::ptrdiff_t(trim), highs.end(),
                     std::less<float>());
    extent.add(lows[trim]);
    extent.add(highs[highs.size() - 1 - trim]);
    return extent;
}

QString latencyText(double seconds, const LiveTexts& texts) {
    if (seconds < 100)
        return texts.seconds.arg(std::max(seconds, 0.0), 0, 'f', 1);
    if (seconds < 7200)
        return texts.minutes.arg(std::lround(seconds / 60));
    return texts.hoursUnit.arg(seconds / 3600, 0, 'f', 1);
}

PlotLayout liveLayout(const QRect& area, const LiveChannels& channels,
                      const LiveScrollRequest& request) {
    return PlotLayout(area, int(channels.channels().size()),
                      ViewRange{request.end - request.span, request.end});
}

int renderLiveTraces(QPainter& painter, const QRect& area, const LiveChannels& channels,
                     const LiveScrollRequest& request, const LiveTexts& texts) {
    const PlotLayout layout = liveLayout(area, channels, request);
    const QRect& plot = layout.plot();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(area, Qt::white);
    drawTimeGrid(painter, layout);
    const SketchWindow window{layout.range().begin, layout.range().end, double(plot.left()),
                              plot.width()};
    int drawn = 0;
    int band = 0;
    for (const LiveChannel& c : channels.channels()) {
        const QRect r = layout.band(band);
        painter.setPen(kBandLine);
        painter.drawLine(area.left(), r.bottom(), plot.right(), r.bottom());
        QStringList details;
        if (!c.ring->empty())
            details << QString::number(c.rate(), 'g', 6) + QLatin1Char(' ') + request.rateUnit
                    << texts.latency.arg(latencyText(request.now - c.ring->newest(), texts));
        drawTraceLabel(painter, layout, r, c.name(), details);
        const TraceSketch sketch = c.ring->sketch(window);
        drawn += drawSketch(painter, layout, band, sketch, spikeRobustExtent(sketch)) ? 1 : 0;
        ++band;
    }
    if (drawn == 0) {
        painter.setPen(Qt::darkGray);
        painter.drawText(plot, Qt::AlignCenter, texts.noData);
    }
    drawTimeAxis(painter, layout);
    painter.restore();
    return drawn;
}
