/*
 * Picks the amplitudes that scale a trace, the time each pixel column covers and the wording of a
 * latency, and hands the drawing to a LiveScrollPicture that lives for one call.
 */
#include "vantler/live/LiveTraceRenderer.h"

#include "vantler/live/IsolatedSpikes.h"
#include "vantler/live/LiveScrollPicture.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

MinMax spikeRobustExtent(const TraceSketch& sketch) {
    std::vector<float> lows, highs;
    forEachSteadyValue(sketch, sketchCentre(sketch), [&](float lo, float hi) {
        lows.push_back(lo);
        highs.push_back(hi);
    });
    MinMax extent;
    if (lows.empty())
        return extent;
    // Trim only where most values stay: a short trace keeps its extremes.
    const size_t trim = std::min(kSpikeTrim, (lows.size() - 1) / 8);
    // With 17 values trim is 2, with 8 or fewer it is 0. nth_element puts just the wanted value in
    // its place, which costs less than a full sort.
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
    const int count = int(channels.channels().size());
    const int width = PlotLayout(area, count, ViewRange()).plot().width();
    const double seconds = std::max(request.span, 1e-3) / width;
    const double end = std::isfinite(request.end) ? request.end : 0.0;
    // Whole columns counted from 1970 keep the range still while end moves within one column: with
    // 300 s over 600 pixels a column is 0.5 s, an end of 100.7 falls in column 201, and the range
    // is -199 to 101.
    const double last = std::floor(end / seconds);
    return PlotLayout(area, count, ViewRange{(last - width + 1) * seconds, (last + 1) * seconds});
}

int renderLiveTraces(QPainter& painter, const QRect& area, const LiveChannels& channels,
                     const LiveScrollRequest& request, const LiveTexts& texts) {
    return LiveScrollPicture().paint(painter, area, channels, request, texts);
}
