/*
 * Draws the shown traces of a set as bands stacked over one time axis, each with its label and
 * amplitude scale. renderTraces lays out the area, sketches each shown trace, settles the extents
 * and then draws band by band; renderImage runs it on a new image. Sketches and extents are
 * indexed by band, which counts shown traces only, so loops over the set advance a band counter
 * beside the trace index. The smaller public functions draw single parts from the same PlotLayout,
 * which keeps grid, axes and traces aligned.
 */
#include "vantler/TraceRenderer.h"

#include "vantler/AmplitudeAxis.h"
#include "vantler/TimeAxis.h"
#include "vantler/TraceSketch.h"

#include <QLine>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QColor kGridColor(225, 225, 225);
const QColor kBandLineColor(170, 170, 170);
const QColor kTextColor(40, 40, 40);
constexpr int kTickLength = 5;
// In pixels, passed to timeTicks as the least distance between time ticks.
constexpr double kMinTickSpacing = 90.0;
// Amplitude ticks stay this many text heights apart.
constexpr double kMinAmplitudeSpacing = 1.6;
// Samples drawn this many pixels apart or more are marked each, by a square of 2 kSampleMark + 1
// pixels a side.
constexpr double kMarkedSampleSpacing = 6.0;
constexpr int kSampleMark = 1;

// Maps values of a trace's extent to the pixel rows of its band; values beyond the extent are
// held at its edges.
class AmplitudeScale {
public:
    // The range is taken in double, so the subtraction is not done in the extent's own type.
    AmplitudeScale(const MinMax& extent, int top, int bottom)
        : m_min(extent.min), m_max(extent.max), m_range(double(extent.max) - extent.min),
          m_top(top), m_bottom(bottom) {}
    int y(double v) const {
        // A constant trace has no range to divide by and is drawn along the middle of its band.
        if (!(m_range > 0))
            return (m_top + m_bottom) / 2;
        const double held = std::clamp(v, m_min, m_max);
        // Pixel rows grow downwards, so the offset is taken from the bottom. With an extent of -10
        // to 10 on rows 100 to 200, the value 5 gives 15 / 20 * 100 = 75 and lands on row 125; the
        // value 50 is held at 10, on row 100.
        return m_bottom - int(std::lround((held - m_min) / m_range * (m_bottom - m_top)));
    }
    // Needed beside y, which returns the same edge row for a value at the limit and for one far
    // beyond it.
    bool clipped(double v) const { return v > m_max || v < m_min; }
    double min() const { return m_min; }
    double max() const { return m_max; }
    int top() const { return m_top; }
    int bottom() const { return m_bottom; }

private:
    double m_min;
    double m_max;
    double m_range;
    int m_top;
    int m_bottom;
};

// Draws one vertical line per pixel column, from its highest to its lowest value; left is the x of
// column 0.
void drawColumns(QPainter& p, const TraceSketch& sketch, const AmplitudeScale& scale, int left) {
    // Gathered and drawn in two calls: a pen change and a call per column cost more than the
    // lines. The marks lie in the band's padding, where no trace line goes.
    std::vector<QLine> lines, marks;
    lines.reserve(sketch.columns.size());
    forEachJoinedColumn(sketch, [&](size_t c, float lo, float hi) {
        const int x = left + int(c);
        lines.emplace_back(x, scale.y(hi), x, scale.y(lo));
        // The parts beyond the scale: a mark in the band's padding at the edge they pass.
        if (scale.clipped(hi))
            marks.emplace_back(x, scale.top() - 1, x, scale.top() - PlotLayout::kBandPadding + 1);
        // Tested apart from hi, since one column can pass both edges and then gets a mark at each.
        if (scale.clipped(lo))
            marks.emplace_back(x, scale.bottom() + 1, x,
                               scale.bottom() + PlotLayout::kBandPadding - 1);
    });
    p.setPen(kTraceColor);
    p.drawLines(lines.data(), int(lines.size()));
    p.setPen(kClipColor);
    p.drawLines(marks.data(), int(marks.size()));
}

// Each sample of a run drawn so far apart that its place is not seen along the line gets a
// square mark.
void markSamples(QPainter& p, const QPolygonF& line) {
    // The first two points stand for the spacing of the whole run: 5 pixels apart gives no marks,
    // 6 gives a 3 by 3 square on each sample. A run of a single sample skips the test and is
    // marked.
    if (line.size() > 1 && std::abs(line[1].x() - line[0].x()) < kMarkedSampleSpacing)
        return;
    for (const QPointF& point : line)
        p.fillRect(QRect(int(std::lround(point.x())) - kSampleMark,
                         int(std::lround(point.y())) - kSampleMark, 2 * kSampleMark + 1,
                         2 * kSampleMark + 1),
                   kTraceColor);
}

// Draws each run as a line of its own, so the gap between two runs stays open. Values beyond the
// scale are held at its edge by y, and the marks in the padding tell them from values that really
// lie there.
void drawRuns(QPainter& p, const TraceSketch& sketch, const AmplitudeScale& scale) {
    for (const std::vector<SketchPoint>& run : sketch.runs) {
        QPolygonF line;
        line.reserve(qsizetype(run.size()));
        for (const SketchPoint& point : run)
            line << QPointF(point.x, scale.y(point.value));
        p.setPen(kTraceColor);
        // A polyline needs two points to show anything, so a lone sample is drawn as a point.
        if (line.size() == 1)
            p.drawPoint(line.first());
        else
            p.drawPolyline(line);
        markSamples(p, line);
        p.setPen(kClipColor);
        // One value can pass only one edge, hence the else, unlike the low and high of a column.
        for (const SketchPoint& point : run) {
            if (point.value > scale.max())
                p.drawLine(QPointF(point.x, scale.top() - 1),
                           QPointF(point.x, scale.top() - PlotLayout::kBandPadding + 1));
            else if (point.value < scale.min())
                p.drawLine(QPointF(point.x, scale.bottom() + 1),
                           QPointF(point.x, scale.bottom() + PlotLayout::kBandPadding - 1));
        }
    }
}

QString rateText(double rate, const QString& unit) {
    return QString::number(rate, 'g', 6) + QLatin1Char(' ') + unit;
}

} // namespace

// Writes the name and details in the space between the area's left margin and the amplitude axis,
// centred vertically as one block.
void drawTraceLabel(QPainter& p, const PlotLayout& layout, const QRect& band, const QString& name,
                    const QStringList& details) {
    const int left = layout.area().left() + PlotLayout::kMargin;
    const QRect inner(left, band.top(), layout.axisLeft() - left, band.height());
    const QFontMetrics metrics = p.fontMetrics();
    // The name always, then the details while they fit: a line each, cut short where too long,
    // never wrapped over two.
    QStringList lines{name};
    for (const QString& line : details) {
        // Counts the line about to be added: with 15 pixel text in a band of 40, the name and one
        // detail take 30, and a second detail would need 45 and is left out. Empty details take no
        // line.
        if (!line.isEmpty() && int(lines.size() + 1) * metrics.height() <= band.height())
            lines << line;
    }
    for (QString& line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, inner.width());
    p.setPen(kTextColor);
    p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, lines.join(QLatin1Char('\n')));
}

namespace {

void drawGrid(QPainter& p, const PlotLayout& layout, const std::vector<TimeTick>& ticks) {
    p.setPen(kGridColor);
    const QRect& plot = layout.plot();
    for (const TimeTick& tick : ticks) {
        const int x = int(std::lround(layout.xOf(tick.time)));
        p.drawLine(x, plot.top(), x, plot.bottom());
    }
}

// Draws the axis line one row below the plot, so it covers no trace, with a tick and a label for
// each time.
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
    // formatUtc begins with YYYY-MM-DD, so the first 10 characters are the date.
    const QString start = formatUtc(dated).left(10) + QStringLiteral(" UTC");
    p.drawText(QRect(layout.area().left() + PlotLayout::kMargin, y + kTickLength + 1,
                     plot.left() - layout.area().left(), textHeight),
               Qt::AlignLeft | Qt::AlignVCenter, start);
}

void drawAmplitudeAxis(QPainter& p, const PlotLayout& layout, const AmplitudeScale& scale) {
    // Measured in the painter's own font, before fittingFont replaces it; tick spacing and label
    // boxes both use this height. At 15 pixels the ticks are asked to be 24 apart.
    const int textHeight = p.fontMetrics().height();
    const auto ticks = amplitudeTicks(scale.min(), scale.max(), scale.bottom() - scale.top(),
                                      kMinAmplitudeSpacing * textHeight, textHeight);
    // The axis line stands one pixel left of the plot, where column 0 of a trace does not overdraw
    // it.
    const int right = layout.plot().left() - 1;
    const QRect band(layout.axisLeft(), scale.top() - PlotLayout::kBandPadding,
                     right - layout.axisLeft(),
                     scale.bottom() - scale.top() + 2 * PlotLayout::kBandPadding);
    const int labelWidth = band.width() - kTickLength - 2;
    p.save();
    p.setFont(fittingFont(p.font(), ticks, labelWidth));
    p.setPen(kTextColor);
    p.drawLine(right, scale.top(), right, scale.bottom());
    for (const AmplitudeTick& tick : ticks) {
        const int y = scale.y(tick.value);
        p.drawLine(right - kTickLength, y, right, y);
        // A label near the top or bottom is moved inwards to stay in the band, while its tick mark
        // keeps the exact row.
        const int textTop = std::clamp(y - textHeight / 2, band.top(), band.bottom() - textHeight);
        p.drawText(QRect(band.left(), textTop, labelWidth, textHeight),
                   Qt::AlignRight | Qt::AlignVCenter, tick.label);
    }
    p.restore();
}

// The extent each shown trace is scaled to, from its sketch (empty where nothing is in view).
std::vector<MinMax> scaleExtents(const TraceSet& set, const RenderRequest& request,
                                 const std::vector<TraceSketch>& sketches) {
    // One entry per sketch. sketches must hold the shown traces in set order, as the band counter
    // below steps through them that way.
    std::vector<MinMax> extents(sketches.size());
    MinMax common;
    for (const TraceSketch& sketch : sketches)
        common.add(sketch.extent);
    size_t band = 0;
    for (size_t t = 0; t < set.traces.size(); ++t) {
        if (!request.isShown(t))
            continue;
        const MinMax& own = sketches[band].extent;
        // A trace with nothing in view keeps its empty extent under every scaling, which is how
        // drawSketch knows to draw nothing for it. Robust scaling goes back to the trace's
        // samples, while the other two use the sketches alone.
        if (!own.empty() && request.scaling == Scaling::Robust)
            extents[band] = robustExtent(set.traces[t], request.range);
        else if (!own.empty() && request.scaling == Scaling::Common)
            extents[band] = common;
        else
            extents[band] = own;
        ++band;
    }
    return extents;
}

// Grid and axis both take their ticks from here, so for the same layout the lines meet the labels.
std::vector<TimeTick> plotTicks(const PlotLayout& layout) {
    return timeTicks(layout.range().begin, layout.range().end, layout.plot().width(),
                     kMinTickSpacing);
}

} // namespace

void drawTimeGrid(QPainter& p, const PlotLayout& layout) {
    drawGrid(p, layout, plotTicks(layout));
}

void drawTimeAxis(QPainter& p, const PlotLayout& layout) {
    drawAxis(p, layout, plotTicks(layout));
}

void drawAmplitudeAxis(QPainter& p, const PlotLayout& layout, int i, const MinMax& extent) {
    drawAmplitudeAxis(p, layout, AmplitudeScale(extent, layout.valueTop(i), layout.valueBottom(i)));
}

// Draws only the data of band i, without its axis. left shifts the columns alone; the points of
// runs carry their own x.
void drawSketchLines(QPainter& p, const PlotLayout& layout, int i, const TraceSketch& sketch,
                     const MinMax& extent, int left) {
    const AmplitudeScale scale(extent, layout.valueTop(i), layout.valueBottom(i));
    p.save();
    // A clip the caller has set is narrowed to the band rather than replaced, so drawing stays
    // within both. The save and restore around it give the caller back its clip and pen.
    p.setClipRect(layout.band(i), p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    drawColumns(p, sketch, scale, left);
    drawRuns(p, sketch, scale);
    p.restore();
}

// Returns whether the band had anything to draw, which renderTraces counts.
bool drawSketch(QPainter& p, const PlotLayout& layout, int i, const TraceSketch& sketch,
                const MinMax& extent) {
    if (extent.empty())
        return false;
    drawAmplitudeAxis(p, layout, i, extent);
    drawSketchLines(p, layout, i, sketch, extent, layout.plot().left());
    return true;
}

// Only shown traces get a band, so hiding one leaves more height for the rest.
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
    // Without antialiasing the one-pixel columns and grid lines stay sharp instead of spreading
    // over neighbouring pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(area, Qt::white);
    // Drawn before the traces so that they lie on top of the grid.
    drawTimeGrid(painter, layout);
    // All sketches are made before the first band is drawn, because common scaling needs the
    // extents of every shown trace.
    std::vector<TraceSketch> sketches;
    for (size_t t = 0; t < set.traces.size(); ++t) {
        if (request.isShown(t))
            sketches.push_back(sketchTrace(set.traces[t], layout));
    }
    const std::vector<MinMax> extents = scaleExtents(set, request, sketches);
    int drawn = 0;
    int band = 0;
    for (size_t t = 0; t < set.traces.size(); ++t) {
        if (!request.isShown(t))
            continue;
        const QRect r = layout.band(band);
        // The separator runs under the label as well as the plot, and is drawn along with the
        // label even when the band has no data.
        painter.setPen(kBandLineColor);
        painter.drawLine(area.left(), r.bottom(), plot.right(), r.bottom());
        drawTraceLabel(painter, layout, r, set.traces[t].name(),
                       {set.traces[t].processing, set.traces[t].units,
                        rateText(set.traces[t].samprate, request.rateUnit)});
        drawn += drawSketch(painter, layout, band, sketches[size_t(band)], extents[size_t(band)])
                     ? 1
                     : 0;
        ++band;
    }
    // The message appears only when no band drew data; one trace in view is enough to suppress it.
    if (drawn == 0) {
        painter.setPen(kTextColor);
        painter.drawText(plot, Qt::AlignCenter, request.noData);
    }
    drawTimeAxis(painter, layout);
    painter.restore();
    return drawn;
}

// Returns the picture at the given pixel size; drawn may be null when the caller does not need the
// count of bands with data.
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
