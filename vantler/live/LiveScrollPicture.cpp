/*
 * Paints scrolling traces by keeping the plot area as an image, shifting it left and redrawing
 * only the columns that changed. paint() computes the layout, lets scrollTo() move the image, has
 * sketchBand() summarise each channel and find its first changed column, and then drawBands()
 * repaints from there. The finished image goes to the painter, while margins, labels and axes are
 * drawn afresh each time. The calls depend on that order, because they share m_first, m_bands and
 * each band's dirtyFrom.
 */
#include "vantler/live/LiveScrollPicture.h"

#include "vantler/TraceRenderer.h"
#include "vantler/live/LiveTraceRenderer.h"

#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const QColor kBandLine(170, 170, 170);

bool sameExtent(const MinMax& a, const MinMax& b) {
    return (a.empty() && b.empty()) || (a.min == b.min && a.max == b.max);
}

// The parts of area around plot.
void fillAround(QPainter& p, const QRect& area, const QRect& plot) {
    // QRect's right() and bottom() lie inside the rectangle, hence the steps of one: with
    // plot.left() at 50 the left strip ends at 49.
    const QRect middle(area.left(), plot.top(), area.width(), plot.height());
    p.fillRect(QRect(area.topLeft(), QPoint(area.right(), plot.top() - 1)), Qt::white);
    p.fillRect(QRect(QPoint(area.left(), plot.bottom() + 1), area.bottomRight()), Qt::white);
    p.fillRect(QRect(middle.topLeft(), QPoint(plot.left() - 1, plot.bottom())), Qt::white);
    p.fillRect(QRect(QPoint(plot.right() + 1, plot.top()), middle.bottomRight()), Qt::white);
}

// Moves each row of image left by `pixels`.
void moveLeft(QImage& image, int pixels) {
    // Source and target overlap, so memmove is needed. The rightmost `pixels` of each row keep
    // their old content until drawBands() paints over them.
    const size_t bytes = size_t(image.width() - pixels) * sizeof(QRgb);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::memmove(row, row + pixels, bytes);
    }
}

} // namespace

bool LiveScrollPicture::scrollTo(const PlotLayout& layout, int64_t first, double seconds,
                                 qreal ratio) {
    const QRect& plot = layout.plot();
    const QSize size = (QSizeF(plot.size()) * ratio).toSize();
    // Moved by whole device pixels only: at a fractional ratio every paint draws it all.
    const int scale = int(std::lround(ratio));
    const int64_t shift = first - m_first;
    // The old picture is usable only if place, time scale and size are unchanged and the move is
    // forward by less than the plot's width. Otherwise the caller has to redraw every column, as a
    // new QImage starts uninitialised.
    const bool kept = !m_plot.isNull() && m_plotRect == plot && m_seconds == seconds &&
                      m_plot.size() == size && double(scale) == ratio && shift >= 0 &&
                      shift < plot.width();
    m_plotRect = plot;
    m_seconds = seconds;
    m_first = first;
    if (!kept) {
        if (m_plot.size() != size)
            m_plot = QImage(size, QImage::Format_RGB32);
        m_plot.setDevicePixelRatio(ratio);
        return false;
    }
    // One column is `scale` device pixels wide: a shift of 3 columns at ratio 2 moves the rows by
    // 6.
    if (shift > 0)
        moveLeft(m_plot, int(shift) * scale);
    return true;
}

void LiveScrollPicture::sketchBand(size_t i, const LiveRing& ring, const PlotLayout& layout,
                                   int64_t first) {
    Band& b = m_bands[i];
    const int width = layout.plot().width();
    const double seconds = layout.range().span() / width;
    const MinMax before = b.extent;
    const bool wasSparse = b.sparse;
    const bool sameRing = b.ring == &ring;
    b.ring = &ring;
    // Few samples per column: the samples themselves are joined, the band drawn whole.
    b.sparse = ring.interval() * kSamplesPerColumnForPoints >= seconds;
    if (b.sparse) {
        b.sketch = ring.sketch(SketchWindow{layout.range().begin, layout.range().end,
                                            double(layout.plot().left()), width});
        b.dirtyFrom = 0;
    } else {
        b.dirtyFrom = b.columns.update(ring, seconds, first, width);
        b.sketch.columns = b.columns.columns();
        // Drops the point runs left from a time when the band was sparse, which would otherwise be
        // kept beside the columns.
        b.sketch.runs.clear();
    }
    // The extent sets the vertical scale, so when it changes the columns already drawn no longer
    // fit and the whole band is redrawn.
    b.extent = ring.robustExtent(layout.range().begin, layout.range().end);
    if (!sameRing || wasSparse != b.sparse || !sameExtent(before, b.extent))
        b.dirtyFrom = 0;
}

void LiveScrollPicture::drawBands(const PlotLayout& layout, const QRect& area) {
    const QRect& plot = layout.plot();
    QRegion dirty;
    for (size_t i = 0; i < m_bands.size(); ++i) {
        const QRect r = layout.band(int(i));
        dirty += QRect(plot.left() + m_bands[i].dirtyFrom, r.top(),
                       plot.width() - m_bands[i].dirtyFrom, r.height());
    }
    if (dirty.isEmpty())
        return;
    QPainter p(&m_plot);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.translate(-plot.topLeft());
    // The white fill and the time grid span the whole plot; this clip keeps them off the columns
    // that are reused.
    p.setClipRegion(dirty);
    p.fillRect(plot, Qt::white);
    drawTimeGrid(p, layout);
    for (size_t i = 0; i < m_bands.size(); ++i) {
        const Band& b = m_bands[i];
        if (b.dirtyFrom >= plot.width())
            continue;
        const QRect r = layout.band(int(i));
        p.setClipRect(
            QRect(plot.left() + b.dirtyFrom, r.top(), plot.width() - b.dirtyFrom, r.height()));
        p.setPen(kBandLine);
        p.drawLine(area.left(), r.bottom(), plot.right(), r.bottom());
        if (b.extent.empty() || !b.ring)
            continue;
        // From the column before, which the first one drawn reaches over to.
        const int from = std::max(b.dirtyFrom - 1, 0);
        // Sparse bands always come this way, since their dirtyFrom is 0, so the partial sketch
        // below needs columns only. Its x origin moves by `from` to match the columns cut off.
        if (from == 0) {
            drawSketchLines(p, layout, int(i), b.sketch, b.extent, plot.left());
            continue;
        }
        TraceSketch part;
        part.columns.assign(b.sketch.columns.begin() + from, b.sketch.columns.end());
        drawSketchLines(p, layout, int(i), part, b.extent, plot.left() + from);
    }
}

int LiveScrollPicture::paint(QPainter& painter, const QRect& area, const LiveChannels& channels,
                             const LiveScrollRequest& request, const LiveTexts& texts) {
    const PlotLayout layout = liveLayout(area, channels, request);
    const QRect& plot = layout.plot();
    const double seconds = layout.range().span() / plot.width();
    const int64_t first = std::llround(layout.range().begin / seconds);
    // Has to be read before scrollTo(), which overwrites m_first with the new first column.
    const int64_t moved = first - m_first;
    const size_t count = channels.channels().size();
    bool kept = scrollTo(layout, first, seconds, painter.device()->devicePixelRatio());
    // Another number of bands means other band rectangles, so the shifted image cannot be reused.
    kept = kept && m_bands.size() == std::max<size_t>(count, 1);
    m_bands.resize(std::max<size_t>(count, 1));
    for (size_t i = 0; i < count; ++i)
        sketchBand(i, *channels.channels()[i].ring, layout, first);
    // An empty band has no ring and no extent, so drawBands() paints just background, grid and
    // band line.
    if (count == 0)
        m_bands[0] = Band();
    // From the column before: at a pixel ratio above one a line reaches into it.
    for (Band& b : m_bands)
        b.dirtyFrom =
            kept ? std::max(0, int(std::min<int64_t>(b.dirtyFrom, plot.width() - moved)) - 1) : 0;
    // dirtyFrom now also covers the columns the scroll uncovered. In a plot 800 wide moved by 3, a
    // band with no new column starts at 797 - 1 = 796, and one changed from 790 starts at 789.
    drawBands(layout, area);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    fillAround(painter, area, plot);
    painter.drawImage(plot.topLeft(), m_plot);
    int drawn = 0;
    for (size_t i = 0; i < count; ++i) {
        const LiveChannel& c = channels.channels()[i];
        const QRect r = layout.band(int(i));
        painter.setPen(kBandLine);
        painter.drawLine(area.left(), r.bottom(), plot.left() - 1, r.bottom());
        QStringList details;
        // newest() is 0 for an empty ring, which would give a meaningless latency.
        if (!c.ring->empty())
            details << QString::number(c.rate(), 'g', 6) + QLatin1Char(' ') + request.rateUnit
                    << texts.latency.arg(latencyText(request.now - c.ring->newest(), texts));
        drawTraceLabel(painter, layout, r, c.name(), details);
        // A channel without an extent keeps its label but gets no axis and is not counted; if none
        // is counted, the no-data text appears.
        if (m_bands[i].extent.empty())
            continue;
        drawAmplitudeAxis(painter, layout, int(i), m_bands[i].extent);
        ++drawn;
    }
    if (drawn == 0) {
        painter.setPen(Qt::darkGray);
        painter.drawText(plot, Qt::AlignCenter, texts.noData);
    }
    drawTimeAxis(painter, layout);
    painter.restore();
    return drawn;
}
