#include "vantler/live/LiveTraceRenderer.h"

#include "vantler/live/LiveScrollPicture.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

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
    const double last = std::floor(end / seconds);
    return PlotLayout(area, count, ViewRange{(last - width + 1) * seconds, (last + 1) * seconds});
}

int renderLiveTraces(QPainter& painter, const QRect& area, const LiveChannels& channels,
                     const LiveScrollRequest& request, const LiveTexts& texts) {
    return LiveScrollPicture().paint(painter, area, channels, request, texts);
}
