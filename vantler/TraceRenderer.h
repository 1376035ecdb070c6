#ifndef PARVANE_VANTLER_TRACERENDERER_H
#define PARVANE_VANTLER_TRACERENDERER_H

#include "vantler/AmplitudeScaling.h"
#include "vantler/PlotLayout.h"
#include "vantler/TraceSet.h"
#include "vantler/TraceSketch.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;

// The colour of the trace lines; nothing else in the picture uses it.
inline const QColor kTraceColor(0, 0, 160);
// The colour of the marks where a trace passes beyond its scale (robust scaling).
inline const QColor kClipColor(220, 80, 0);

// What to draw: the time span, which traces are shown (all when shown is empty) and how their
// values are scaled.
struct RenderRequest {
    ViewRange range;
    std::vector<bool> shown;
    Scaling scaling = Scaling::Trace;
    QString rateUnit = QStringLiteral("sps"); // after the sample rate under each name
    QString noData = QStringLiteral("No data");

    bool isShown(size_t trace) const { return trace >= shown.size() || shown[trace]; }
};

// The layout a picture of set in area uses for request (one band per shown trace).
PlotLayout layoutFor(const QRect& area, const TraceSet& set, const RenderRequest& request);

// Draws the shown traces of set into area: names, rates and processing at the left, an
// amplitude axis beside each band, each trace scaled as request says (where values pass the
// scale, held at its edge and marked in kClipColor; zoomed in so far that samples stand apart,
// each sample marked by a small square), the UTC time axis below. Returns the number of
// traces that had samples in view.
int renderTraces(QPainter& painter, const QRect& area, const TraceSet& set,
                 const RenderRequest& request);

// Pieces of the picture for views that sketch their traces themselves (the live window).
// The time grid over the plot of layout, and the UTC time axis under it.
void drawTimeGrid(QPainter& painter, const PlotLayout& layout);
void drawTimeAxis(QPainter& painter, const PlotLayout& layout);
// The name at the left of band, and each of the details under it while they fit, a line each
// (cut short with "..." where too wide).
void drawTraceLabel(QPainter& painter, const PlotLayout& layout, const QRect& band,
                    const QString& name, const QStringList& details);
// A sketched trace in band i, values scaled to extent (beyond it held at its edge and marked in
// kClipColor), with its amplitude axis; false (nothing drawn) when extent is empty.
bool drawSketch(QPainter& painter, const PlotLayout& layout, int band, const TraceSketch& sketch,
                const MinMax& extent);
// Its two parts: the amplitude axis of band for extent, and the trace within band, the sketch's
// first column at x = left (a part of the picture's columns).
void drawAmplitudeAxis(QPainter& painter, const PlotLayout& layout, int band, const MinMax& extent);
void drawSketchLines(QPainter& painter, const PlotLayout& layout, int band,
                     const TraceSketch& sketch, const MinMax& extent, int left);

// The whole picture as an image of the given size; *drawn (optional) gets renderTraces' count.
QImage renderImage(const TraceSet& set, const RenderRequest& request, int width, int height,
                   int* drawn = nullptr);

#endif
