#include "vantler/TraceRenderer.h"

#include "vantler/TimeAxis.h"
#include "vantler/TraceSketch.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

const QColor kGridColor(225, 225, 225);
const QColor kBandLineColor(170, 170, 170);
const QColor kTextColor(40, 40, 40);
constexpr int kTickLength = 5;
constexpr double kMinTickSpacing = 90.0;

// Maps values of a trace's extent to the pixel rows of its band.
class AmplitudeScale {
public:
    AmplitudeScale(const MinMax& extent, int top, int bottom)
        : m_min(extent.min), m_range(double(extent.max) - extent.min), m_top(top),
          m_bottom(bottom) {}
    int y(double v) const {
        if (!(m_range > 0))
            return (m_top + m_bottom) / 2;
        return m_bottom - int(std::lround((v - m_min) / m_range * (m_bottom - m_top)));
    }

private:
    double m_min;
    double m_range;
    int m_top;
    int m_bottom;
};

void drawColumns(QPainter& p, const TraceSketch& sketch, const AmplitudeScale& scale, int left) {
    const MinMax* previous = nullptr;
    for (size_t c = 0; c < sketch.columns.size(); ++c) {
        const MinMax& mm = sketch.columns[c];
        if (mm.empty()) {
            previous = nullptr;
            continue;
        }
        // Reach over to the previous column's span, so a steep trace stays one line.
        float lo = mm.min, hi = mm.max;
        if (previous) {
            lo = std::min(lo, previous->max);
            hi = std::max(hi, previous->min);
        }
        const int x = left + int(c);
        p.drawLine(x, scale.y(hi), x, scale.y(lo));
        previous = &mm;
    }
}

void drawRuns(QPainter& p, const TraceSketch& sketch, const AmplitudeScale& scale) {
    for (const std::vector<SketchPoint>& run : sketch.runs) {
        QPolygonF line;
        line.reserve(qsizetype(run.size()));
        for (const SketchPoint& point : run)
            line << QPointF(point.x, scale.y(point.value));
        if (line.size() == 1)
            p.drawPoint(line.first());
        else
            p.drawPolyline(line);
    }
}

QString rateText(double rate, const QString& unit) {
    return QString::number(rate, 'g', 6) + QLatin1Char(' ') + unit;
}

void drawLabel(QPainter& p, const PlotLayout& layout, const QRect& band, const Trace& trace,
               const QString& unit) {
    const int left = layout.area().left();
    const QRect box(left, band.top(), band.left() - left - PlotLayout::kMargin, band.height());
    p.setPen(kTextColor);
    const QRect inner = box.adjusted(PlotLayout::kMargin, 0, 0, 0);
    // The name always, then what was done to the samples and the rate while they fit.
    QString text = trace.name();
    for (const QString& line : {trace.processing, rateText(trace.samprate, unit)}) {
        const QString longer = text + QLatin1Char('\n') + line;
        if (!line.isEmpty() &&
            p.fontMetrics().boundingRect(inner, Qt::TextWordWrap, longer).height() <= band.height())
            text = longer;
    }
    p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text);
}

void drawGrid(QPainter& p, const PlotLayout& layout, const std::vector<TimeTick>& ticks) {
    p.setPen(kGridColor);
    const QRect& plot = layout.plot();
    for (const TimeTick& tick : ticks) {
        const int x = int(std::lround(layout.xOf(tick.time)));
        p.drawLine(x, plot.top(), x, plot.bottom());
    }
}

void drawAxis(QPainter& p, const PlotLayout& layout, const std::vector<TimeTick>& ticks) {
    const QRect& plot = layout.plot();
    const int y = plot.bottom() + 1;
    p.setPen(kTextColor);
    p.drawLine(plot.left(), y, plot.right(), y);
    const int textHeight = p.fontMetrics().height();
    for (const TimeTick& tick : ticks) {
        const int x = int(std::lround(layout.xOf(tick.time)));
        p.drawLine(x, y, x, y + kTickLength);
        const int w = p.fontMetrics().horizontalAdvance(tick.label);
        // Labels stay under the plot, clear of the date at the left.
        const int textLeft =
            std::clamp(x - w / 2, plot.left(), std::max(plot.right() - w, plot.left()));
        p.drawText(QRect(textLeft, y + kTickLength + 1, w, textHeight), Qt::AlignCenter,
                   tick.label);
    }
    // The date and zone of the first tick (or of the left edge), under the names.
    const double dated = ticks.empty() ? layout.range().begin : ticks.front().time;
    const QString start = formatUtc(dated).left(10) + QStringLiteral(" UTC");
    p.drawText(QRect(layout.area().left() + PlotLayout::kMargin, y + kTickLength + 1,
                     plot.left() - layout.area().left(), textHeight),
               Qt::AlignLeft | Qt::AlignVCenter, start);
}

// Draws one trace in band i; true when it had samples in view.
bool drawTrace(QPainter& p, const PlotLayout& layout, int i, const Trace& trace) {
    const TraceSketch sketch = sketchTrace(trace, layout);
    if (sketch.extent.empty())
        return false;
    const AmplitudeScale scale(sketch.extent, layout.valueTop(i), layout.valueBottom(i));
    p.setPen(QPen(kTraceColor, 0));
    drawColumns(p, sketch, scale, layout.plot().left());
    drawRuns(p, sketch, scale);
    return true;
}

} // namespace

PlotLayout layoutFor(const QRect& area, const TraceSet& set, const RenderRequest& request) {
    int shown = 0;
    for (size_t t = 0; t < set.traces.size(); ++t)
        shown += request.isShown(t) ? 1 : 0;
    return PlotLayout(area, shown, request.range);
}

int renderTraces(QPainter& painter, const QRect& area, const TraceSet& set,
                 const RenderRequest& request) {
    const PlotLayout layout = layoutFor(area, set, request);
    const QRect& plot = layout.plot();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(area, Qt::white);
    const auto ticks =
        timeTicks(request.range.begin, request.range.end, plot.width(), kMinTickSpacing);
    drawGrid(painter, layout, ticks);
    int drawn = 0;
    int band = 0;
    for (size_t t = 0; t < set.traces.size(); ++t) {
        if (!request.isShown(t))
            continue;
        const QRect r = layout.band(band);
        painter.setPen(kBandLineColor);
        painter.drawLine(area.left(), r.bottom(), plot.right(), r.bottom());
        drawLabel(painter, layout, r, set.traces[t], request.rateUnit);
        painter.setClipRect(r);
        drawn += drawTrace(painter, layout, band, set.traces[t]) ? 1 : 0;
        painter.setClipping(false);
        ++band;
    }
    if (drawn == 0) {
        painter.setPen(kTextColor);
        painter.drawText(plot, Qt::AlignCenter, request.noData);
    }
    drawAxis(painter, layout, ticks);
    painter.restore();
    return drawn;
}

QImage renderImage(const TraceSet& set, const RenderRequest& request, int width, int height,
                   int* drawn) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const int count = renderTraces(painter, image.rect(), set, request);
    if (drawn)
        *drawn = count;
    return image;
}
