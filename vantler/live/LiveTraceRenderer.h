#ifndef PARVANE_VANTLER_LIVE_LIVETRACERENDERER_H
#define PARVANE_VANTLER_LIVE_LIVETRACERENDERER_H

#include "vantler/PlotLayout.h"
#include "vantler/TraceSketch.h"
#include "vantler/live/LiveChannels.h"
#include "vantler/live/LiveTexts.h"

#include <QRect>
#include <QString>

class QPainter;

// A latency of `seconds` for a person, in the largest unit it fills twice (a year once): "4.2 s",
// "17 min", "3.5 h", "14.6 d", "6.0 years" in the texts' units.
QString latencyText(double seconds, const LiveTexts& texts);

// What the scrolling view draws: the span ending at `end`, and the clock for the latencies.
struct LiveScrollRequest {
    double end = 0.0;
    double span = 300.0;
    double now = 0.0;
    QString rateUnit = QStringLiteral("sps"); // after each sample rate
};

// The layout of the scrolling picture of channels in area: pixel columns span / plot width
// seconds long, counted from 1970, the last one holding request.end.
PlotLayout liveLayout(const QRect& area, const LiveChannels& channels,
                      const LiveScrollRequest& request);

// Draws every channel in its band as vantler's file view does (name, rate and latency at the
// left, an amplitude axis, a break where samples are missing, the UTC time axis), each scaled
// robustly to what is shown (LiveRing::robustExtent). Returns the number of channels with samples
// in view. A view painted again and again keeps a LiveScrollPicture instead.
int renderLiveTraces(QPainter& painter, const QRect& area, const LiveChannels& channels,
                     const LiveScrollRequest& request, const LiveTexts& texts);

#endif
