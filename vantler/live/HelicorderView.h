#ifndef PARVANE_VANTLER_LIVE_HELICORDERVIEW_H
#define PARVANE_VANTLER_LIVE_HELICORDERVIEW_H

#include "vantler/live/Helicorder.h"
#include "vantler/live/LiveChannels.h"
#include "vantler/live/LiveTexts.h"

#include <QWidget>

#include <functional>
#include <vector>

// Helicorder drums of live streams, one per stream: a single drum filling the view, or several
// in a grid of equal cells (as many columns as rows, or one more), in the order given. A click
// on a drum's row asks for that row's stretch.
class HelicorderView : public QWidget {
    Q_OBJECT

public:
    HelicorderView(const LiveChannels* channels, std::function<double()> clock,
                   QWidget* parent = nullptr);

    // The stream drawn alone: index into the channels (none when out of range).
    void setChannel(int index);
    // The streams drawn, a drum each.
    void setChannels(std::vector<int> indexes);
    // The first stream drawn (-1 when none).
    int channel() const { return m_shown.empty() ? -1 : m_shown.front(); }
    const std::vector<int>& shown() const { return m_shown; }
    void setRows(double rowSeconds, double hours);
    void setClip(double rowSpacings);
    void setTexts(const LiveTexts& texts, const QString& rateUnit);
    // What the next paint draws for stream index, and where the drum of the k-th stream drawn
    // goes with its rows.
    HelicorderRequest request(int index) const;
    QRect cell(size_t k) const;
    HelicorderLayout layout(size_t k = 0) const;

signals:
    // A click on the row showing channel's samples from `from` to `to`.
    void rowClicked(int channel, double from, double to);
    // The pointer is over a row of channel's drum, at time t (channel -1: over none).
    void pointerAt(int channel, double t);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // The drum and row under pos: false where there is none.
    bool rowAt(QPoint pos, size_t* drum, int* row) const;
    const LiveRing* ring(int index) const;
    int gridColumns() const;

    const LiveChannels* m_channels;
    std::function<double()> m_clock;
    LiveTexts m_texts;
    QString m_rateUnit = QStringLiteral("sps");
    std::vector<int> m_shown{0};
    double m_rowSeconds = 1800.0;
    double m_hours = 12.0;
    double m_clip = 2.0;
};

#endif
