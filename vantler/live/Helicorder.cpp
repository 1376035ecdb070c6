/*
 * Paints a drum of stacked time rows from a LiveRing. renderHelicorder lays out the area, draws
 * title, lines and labels, then takes two things from the ring: sketches at the plot's pixel
 * width, which are drawn, and sampled values, which drumRows and centreRows turn into a centre per
 * row and one reach for the whole drum. Sketches, spans and centres share the row index, 0 being
 * the oldest row. HelicorderLayout holds geometry and times without any samples, so building it
 * again from the same request turns a pixel position back into a row.
 */
#include "vantler/live/Helicorder.h"

#include "vantler/RobustFence.h"
#include "vantler/TimeAxis.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QColor kTextColor(40, 40, 40);
const QColor kRowLineColor(235, 235, 235);
// The numbers of the samples each row of layout shows, each row's centre (the median of its
// sample at first), and how far the sample's values lie from their row's median. The stride is
// set for the whole drum, so a drum of any width reads the same samples.
struct DrumRows {
    // spans and centres get an entry for every row, even one without samples, because later steps
    // look them up by row number.
    std::vector<std::vector<SampleSpan>> spans;
    std::vector<float> centres;
    std::vector<float> deviations;
};

// Works in two passes: the stride depends on the sample count of all rows together, so every span
// is gathered before the first row is sampled.
DrumRows drumRows(const LiveRing& ring, const HelicorderLayout& layout) {
    DrumRows rows;
    int64_t count = 0;
    for (int r = 0; r < layout.rows(); ++r) {
        const SketchWindow w = layout.window(r);
        rows.spans.push_back(ring.spans(w.begin, w.end));
        for (const SampleSpan& s : rows.spans.back())
            count += s.end - s.begin;
    }
    const int64_t stride = robustStride(count);
    std::vector<float> row;
    for (const std::vector<SampleSpan>& spans : rows.spans) {
        row.clear();
        // NaN samples are left out: they have no place in the order a median needs and would turn
        // deviations into NaN.
        const auto take = [&](int64_t i) {
            if (!std::isnan(ring.value(i)))
                row.push_back(ring.value(i));
        };
        for (const SampleSpan& s : spans)
            forEachSampled(s.begin, s.end, stride, take);
        // A row shorter than the stride (the newest, just begun) is centred on its middle.
        if (row.empty() && !spans.empty())
            take((spans.front().begin + spans.front().end) / 2);
        std::vector<float> ordered = row;
        const float median = medianOf(&ordered);
        rows.centres.push_back(median);
        for (float v : row)
            rows.deviations.push_back(v - median);
    }
    return rows;
}

// The rows' scale: the fence robust scaling sets on the deviations is put about each row's
// median; each row is then centred on the middle of its samples within it, and the result is
// the farthest any row's samples there reach from its centre (1 when none reaches out).
double centreRows(const LiveRing& ring, DrumRows* rows) {
    // With a fence of -10 to 10 and a row median of 100, samples from 95 to 109 count and one of
    // 300 does not: the centre becomes 102 and the reach 7. An empty fence skips the loop and
    // leaves the medians as centres.
    const MinMax fence = robustFence(&rows->deviations);
    double reach = 0;
    for (size_t r = 0; r < rows->spans.size() && !fence.empty(); ++r) {
        const float median = rows->centres[r];
        MinMax extent;
        for (const SampleSpan& s : rows->spans[r])
            extent.add(ring.rangeWithin(s.begin, s.end, {fence.min + median, fence.max + median}));
        // Such a row keeps its median as centre and has no say in the reach.
        if (extent.empty())
            continue;
        rows->centres[r] = 0.5f * (extent.min + extent.max);
        reach = std::max(reach, 0.5 * (double(extent.max) - extent.min));
    }
    // Flat rows give a reach of 0, which renderHelicorder could not divide by.
    return reach > 0 ? reach : 1.0;
}

// Maps a row's values to pixel rows: about its baseline, held within clip row spacings.
struct RowScale {
    double baseline, centre, pixelsPerUnit, limit;
    double y(double v) const {
        // Subtracted because pixel rows grow downwards, so larger values are drawn higher.
        return baseline - std::clamp((v - centre) * pixelsPerUnit, -limit, limit);
    }
};

void drawRow(QPainter& p, const TraceSketch& sketch, const RowScale& scale, int left) {
    std::vector<QLineF> lines;
    lines.reserve(sketch.columns.size());
    forEachJoinedColumn(sketch, [&](size_t c, float lo, float hi) {
        // Columns are counted from 0, so the plot's left edge is added here; the points of runs
        // below are used with their x as it stands.
        const double x = left + double(c);
        lines.emplace_back(x, scale.y(hi), x, scale.y(lo));
    });
    p.drawLines(lines.data(), int(lines.size()));
    for (const auto& run : sketch.runs) {
        QPolygonF line;
        for (const SketchPoint& point : run)
            line << QPointF(point.x, scale.y(point.value));
        // A polyline needs two points, so a lone sample would otherwise leave no mark.
        if (line.size() == 1)
            p.drawPoint(line.first());
        else
            p.drawPolyline(line);
    }
}

// The column list can be filled with empty columns, so its length alone does not show that there
// is something to draw.
bool hasSamples(const TraceSketch& s) {
    return !s.runs.empty() || std::any_of(s.columns.begin(), s.columns.end(),
                                          [](const MinMax& c) { return !c.empty(); });
}

void drawLabels(QPainter& p, const HelicorderLayout& layout, const QString& minutesUnit) {
    const QRect& plot = layout.plot();
    const int textHeight = p.fontMetrics().height();
    p.setPen(kTextColor);
    for (int r = 0; r < layout.rows(); ++r) {
        const int y = int(std::lround(layout.baseline(r)));
        p.setPen(kRowLineColor);
        p.drawLine(plot.left(), y, plot.right(), y);
        p.setPen(kTextColor);
        const QString label = formatUtc(layout.rowStart(r)).mid(11, 5);
        p.drawText(QRect(plot.left() - HelicorderLayout::kLabelWidth, y - textHeight / 2,
                         HelicorderLayout::kLabelWidth - HelicorderLayout::kMargin, textHeight),
                   Qt::AlignRight | Qt::AlignVCenter, label);
    }
    // Minutes into the row along the bottom.
    const double minutes = layout.rowSeconds() / 60;
    // Rows of 1800 s get marks at 0, 5 and so on to 30, rows of 3600 s at 0, 10 and so on to 60:
    // seven either way.
    const double step = minutes > 30 ? 10 : 5;
    const int y = plot.bottom() + 1;
    p.drawLine(plot.left(), y, plot.right(), y);
    for (double m = 0; m <= minutes; m += step) {
        const int x = plot.left() + int(std::lround(m / minutes * plot.width()));
        p.drawLine(x, y, x, y + 4);
        p.drawText(QRect(x - 30, y + 5, 60, textHeight), Qt::AlignCenter, QString::number(m));
    }
    p.drawText(QRect(plot.left() - HelicorderLayout::kLabelWidth, y + 5,
                     HelicorderLayout::kLabelWidth - HelicorderLayout::kMargin, textHeight),
               Qt::AlignRight | Qt::AlignVCenter, minutesUnit.arg(QString()).trimmed());
}

} // namespace

// Raising both values to at least 1 keeps later divisors above zero. m_lastStart is computed from
// m_rowSeconds, which must stay declared before it, since members are initialised in declaration
// order. With newest at 5000 and rows of 1800 s, the last row starts at 3600.
HelicorderLayout::HelicorderLayout(const QRect& area, int titleHeight,
                                   const HelicorderRequest& request)
    : m_rows(std::max(request.rows, 1)), m_rowSeconds(std::max(request.rowSeconds, 1.0)),
      m_lastStart(std::floor(request.newest / m_rowSeconds) * m_rowSeconds) {
    m_plot = QRect(area.left() + kLabelWidth, area.top() + titleHeight + kMargin,
                   std::max(area.width() - kLabelWidth - kMargin, 1),
                   std::max(area.height() - titleHeight - kAxisHeight - 2 * kMargin, 1));
}

SketchWindow HelicorderLayout::window(int row) const {
    return SketchWindow{rowStart(row), rowStart(row) + m_rowSeconds, double(m_plot.left()),
                        m_plot.width()};
}

int HelicorderLayout::rowAt(int y) const {
    if (y < m_plot.top() || y > m_plot.bottom())
        return -1;
    // With 24 rows in 480 pixels the spacing is 20, so 45 pixels below the top is row 2. The cap
    // guards against a quotient rounded up at the bottom edge.
    return std::min(int((y - m_plot.top()) / spacing()), m_rows - 1);
}

int helicorderTitleHeight(const QPainter& painter) {
    return painter.fontMetrics().height();
}

int renderHelicorder(QPainter& painter, const QRect& area, const LiveRing* ring,
                     const HelicorderRequest& request, const QString& minutesUnit) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(area, Qt::white);
    const HelicorderLayout layout(area, helicorderTitleHeight(painter), request);
    painter.setPen(kTextColor);
    painter.drawText(QRect(area.left() + HelicorderLayout::kMargin, area.top() + 2,
                           area.width() - 2 * HelicorderLayout::kMargin,
                           helicorderTitleHeight(painter)),
                     Qt::AlignLeft | Qt::AlignVCenter, request.title);
    drawLabels(painter, layout, minutesUnit);
    std::vector<TraceSketch> sketches;
    DrumRows rows;
    double reach = 1.0;
    if (ring) {
        for (int r = 0; r < layout.rows(); ++r)
            sketches.push_back(ring->sketch(layout.window(r)));
        // The order matters: centreRows needs the medians and deviations from drumRows, and
        // replaces the medians with the centres drawn below.
        rows = drumRows(*ring, layout);
        reach = centreRows(*ring, &rows);
    }
    // With a spacing of 20 pixels and a reach of 7, a value 7 above its centre lands 10 pixels
    // above the baseline.
    const double pixelsPerUnit = 0.5 * layout.spacing() / reach;
    // The floor keeps the limit positive; a negative one would give std::clamp a lower bound above
    // its upper one.
    const double limit = std::max(request.clip, 0.1) * layout.spacing();
    int drawn = 0;
    // Set after the title and labels, which lie outside the plot, so that the outermost rows
    // cannot draw over them; restore() lifts it.
    painter.setClipRect(layout.plot());
    for (size_t r = 0; r < sketches.size(); ++r) {
        if (!hasSamples(sketches[r]))
            continue;
        ++drawn;
        // Rounded, not cut: a quotient a hair below its whole number would otherwise take the
        // neighbouring row's colour. A start of 5400 with rows of 1800 s is number 3, the second
        // colour.
        const int64_t number = std::llround(layout.rowStart(int(r)) / layout.rowSeconds());
        painter.setPen(kHelicorderColors[number & 1]);
        drawRow(painter, sketches[r],
                RowScale{layout.baseline(int(r)), rows.centres[r], pixelsPerUnit, limit},
                layout.plot().left());
    }
    painter.restore();
    return drawn;
}
