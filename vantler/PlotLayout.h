#ifndef PARVANE_VANTLER_PLOTLAYOUT_H
#define PARVANE_VANTLER_PLOTLAYOUT_H

#include "vantler/ViewRange.h"

#include <QRect>

// Where things go in a picture of traces: a column of trace names at the left, then a column of
// amplitude axes, the time axis
// at the bottom, and the plot area between, split into one equal band per shown trace. Maps
// times to pixel columns and back.
class PlotLayout {
public:
    static constexpr int kLabelWidth = 130;
    static constexpr int kAmplitudeAxisWidth = 76;
    static constexpr int kAxisHeight = 40;
    static constexpr int kMargin = 6;
    // Pixels kept free at the top and bottom of each band; the trace's largest visible value
    // is drawn on the band's first row inside them, its smallest on the last.
    static constexpr int kBandPadding = 4;

    PlotLayout(const QRect& area, int traces, const ViewRange& range);

    const QRect& plot() const { return m_plot; }
    const QRect& area() const { return m_area; }
    // The left edge of the amplitude axes' column (its right edge is the plot's left).
    int axisLeft() const { return m_axisLeft; }
    const ViewRange& range() const { return m_range; }
    // The band of the i-th shown trace (i from 0 at the top).
    QRect band(int i) const;
    // First and last pixel row a trace's values are drawn on in band i.
    int valueTop(int i) const { return band(i).top() + kBandPadding; }
    int valueBottom(int i) const { return band(i).bottom() - kBandPadding; }

    // The pixel x where time t is drawn (not rounded), and the time at the left edge of pixel x.
    double xOf(double t) const;
    double timeAt(double x) const;

private:
    QRect m_area;
    QRect m_plot;
    int m_axisLeft;
    int m_traces;
    ViewRange m_range;
};

#endif
