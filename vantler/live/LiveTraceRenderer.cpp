/*
 * Words a latency, places the scrolling picture's pixel columns in time and paints that picture
 * once from scratch.
 */
#include "vantler/live/LiveTraceRenderer.h"

#include "vantler/live/LiveScrollPicture.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

// A negative latency counts as 0. Minutes are rounded whole: 99 s gives "99.0 s", 100 s gives "2
// min".
QString latencyText(double seconds, const LiveTexts& texts) {
    constexpr double kHour = 3600, kDay = 24 * kHour, kYear = 365.25 * kDay;
    seconds = std::max(seconds, 0.0);
    if (seconds < 100)
        return texts.seconds.arg(seconds, 0, 'f', 1);
    if (seconds < 2 * kHour)
        return texts.minutes.arg(std::lround(seconds / 60));
    if (seconds < 2 * kDay)
        return texts.hoursUnit.arg(seconds / kHour, 0, 'f', 1);
    if (seconds < kYear)
        return texts.days.arg(seconds / kDay, 0, 'f', 1);
    return texts.years.arg(seconds / kYear, 0, 'f', 1);
}

// The first layout serves only to learn the plot's width. With 600 columns, a span of 300 s and
// end 1000.2, a column is 0.5 s, last is 2000 and the range 700.5 to 1000.5.
PlotLayout liveLayout(const QRect& area, const LiveChannels& channels,
                      const LiveScrollRequest& request) {
    const int count = int(channels.channels().size());
    const int width = PlotLayout(area, count, ViewRange()).plot().width();
    const double seconds = std::max(request.span, 1e-3) / width;
    const double end = std::isfinite(request.end) ? request.end : 0.0;
    const double last = std::floor(end / seconds);
    return PlotLayout(area, count, ViewRange{(last - width + 1) * seconds, (last + 1) * seconds});
}

int renderLiveTraces(QPainter& painter, const QRect& area, const LiveChannels& channels,
                     const LiveScrollRequest& request, const LiveTexts& texts) {
    return LiveScrollPicture().paint(painter, area, channels, request, texts);
}
