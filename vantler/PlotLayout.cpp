/*
 * Divides the picture area into columns, axis and bands, and converts between time and pixels
 * linearly.
 */
#include "vantler/PlotLayout.h"

#include <algorithm>
#include <cstdint>

PlotLayout::PlotLayout(const QRect& area, int traces, const ViewRange& range)
    : m_area(area), m_traces(std::max(traces, 1)), m_range(range) {
    // The two left columns take at most a third of the width, shrinking in proportion: 300 pixels
    // leave 100, with the axes starting at 63.
    const int labelWidth = std::min(kLabelWidth + kAmplitudeAxisWidth, area.width() / 3);
    m_axisLeft = area.left() + labelWidth * kLabelWidth / (kLabelWidth + kAmplitudeAxisWidth);
    m_plot = QRect(area.left() + labelWidth, area.top() + kMargin,
                   std::max(area.width() - labelWidth - kMargin, 1),
                   std::max(area.height() - kAxisHeight - kMargin, 1));
}

QRect PlotLayout::band(int i) const {
    // Both edges come from the same formula, so neighbouring bands meet: 100 rows for 3 traces
    // give heights 33, 33 and 34.
    const int top = m_plot.top() + int(int64_t(m_plot.height()) * i / m_traces);
    const int next = m_plot.top() + int(int64_t(m_plot.height()) * (i + 1) / m_traces);
    return QRect(m_plot.left(), top, m_plot.width(), std::max(next - top, 1));
}

double PlotLayout::xOf(double t) const {
    return m_plot.left() + (t - m_range.begin) / m_range.span() * m_plot.width();
}

double PlotLayout::timeAt(double x) const {
    return m_range.begin + (x - m_plot.left()) / m_plot.width() * m_range.span();
}
