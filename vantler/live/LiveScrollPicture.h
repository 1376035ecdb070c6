#ifndef PARVANE_VANTLER_LIVE_LIVESCROLLPICTURE_H
#define PARVANE_VANTLER_LIVE_LIVESCROLLPICTURE_H

#include "vantler/PlotLayout.h"
#include "vantler/TraceSketch.h"
#include "vantler/live/LiveChannels.h"
#include "vantler/live/LiveColumns.h"
#include "vantler/live/LiveTexts.h"

#include <QImage>
#include <QRect>

#include <vector>

class QPainter;
struct LiveScrollRequest;

// The scrolling picture of live streams, painted again and again as the streams fill. Its right
// edge is the end of the pixel column holding request.end, columns being whole multiples of
// span / plot width seconds since 1970, so that a column keeps its samples as the picture moves
// on. The plot (grid, band lines, traces) is kept between paints: moved left by the columns the
// picture moved on, with only the columns whose samples changed drawn again, and a band whose
// scale changed drawn whole. Everything else is drawn each time. Pixel for pixel the picture is
// the one a fresh LiveScrollPicture paints.
class LiveScrollPicture {
public:
    // Paints the picture into area; returns the number of channels with samples in view.
    int paint(QPainter& painter, const QRect& area, const LiveChannels& channels,
              const LiveScrollRequest& request, const LiveTexts& texts);

private:
    struct Band {
        const LiveRing* ring = nullptr;
        LiveColumns columns;
        TraceSketch sketch;
        MinMax extent;
        bool sparse = false;
        int dirtyFrom = 0; // first column of the plot to draw again
    };

    // The sketch and scale of band i; marks what of it is to be drawn again.
    void sketchBand(size_t i, const LiveRing& ring, const PlotLayout& layout, int64_t first);
    // Moves the kept plot to start at column first; false when it cannot be kept.
    bool scrollTo(const PlotLayout& layout, int64_t first, double seconds, qreal ratio);
    void drawBands(const PlotLayout& layout, const QRect& area);

    std::vector<Band> m_bands;
    QImage m_plot;
    QRect m_plotRect;
    double m_seconds = 0;
    int64_t m_first = 0;
};

#endif
