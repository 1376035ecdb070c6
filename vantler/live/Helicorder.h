#ifndef PARVANE_VANTLER_LIVE_HELICORDER_H
#define PARVANE_VANTLER_LIVE_HELICORDER_H

#include "vantler/live/LiveRing.h"

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;

// The two colours rows alternate in, by their number counted from 1970: a row keeps its colour
// as the drum turns.
inline const QColor kHelicorderColors[2] = {QColor(0, 0, 160), QColor(170, 0, 0)};

// What a helicorder drum shows: `rows` rows of rowSeconds each, the last one holding time
// `newest` (rows start on whole multiples of rowSeconds, UTC); a trace passes its row's
// baseline by at most `clip` row spacings.
struct HelicorderRequest {
    double rowSeconds = 1800.0;
    int rows = 24;
    double newest = 0.0;
    double clip = 2.0;
    QString title; // drawn above the rows
};

// Where the rows of a drum go: time labels at the left, a minute axis below, the rows between,
// the oldest at the top.
class HelicorderLayout {
public:
    static constexpr int kLabelWidth = 64;
    static constexpr int kAxisHeight = 28;
    static constexpr int kMargin = 6;

    HelicorderLayout(const QRect& area, int titleHeight, const HelicorderRequest& request);

    const QRect& plot() const { return m_plot; }
    int rows() const { return m_rows; }
    double spacing() const { return double(m_plot.height()) / m_rows; }
    double baseline(int row) const { return m_plot.top() + spacing() * (row + 0.5); }
    double rowStart(int row) const { return m_lastStart - double(m_rows - 1 - row) * m_rowSeconds; }
    double rowSeconds() const { return m_rowSeconds; }
    // Where row's span is drawn.
    SketchWindow window(int row) const;
    // The row at pixel row y, or -1 outside the rows.
    int rowAt(int y) const;

private:
    QRect m_plot;
    int m_rows;
    double m_rowSeconds;
    double m_lastStart;
};

// The height of the title line over a drum in painter's font.
int helicorderTitleHeight(const QPainter& painter);

// Draws ring as a helicorder drum into area: each row centred on its baseline, all rows on one
// robust scale read from the samples whatever the drum's width (vantler/RobustFence.h: the
// farthest a row's samples within the fence reach from its centre is half a row spacing; the
// glitches beyond go on to the clip), rows in alternating colours, the newest filling from the
// left, "HH:MM" (UTC) at the left of each row. Returns the number of rows with samples.
int renderHelicorder(QPainter& painter, const QRect& area, const LiveRing* ring,
                     const HelicorderRequest& request, const QString& minutesUnit);

#endif
