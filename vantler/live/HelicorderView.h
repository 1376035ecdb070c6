#ifndef PARVANE_VANTLER_LIVE_HELICORDERVIEW_H
#define PARVANE_VANTLER_LIVE_HELICORDERVIEW_H

#include "vantler/live/Helicorder.h"
#include "vantler/live/LiveChannels.h"
#include "vantler/live/LiveTexts.h"

#include <QWidget>

#include <functional>

// The helicorder drum of one live stream. A click on a row asks for that row's stretch.
class HelicorderView : public QWidget {
    Q_OBJECT

public:
    HelicorderView(const LiveChannels* channels, std::function<double()> clock,
                   QWidget* parent = nullptr);

    // The stream drawn: index into the channels (none when out of range).
    void setChannel(int index);
    int channel() const { return m_channel; }
    void setRows(double rowSeconds, double hours);
    void setClip(double rowSpacings);
    void setTexts(const LiveTexts& texts, const QString& rateUnit);
    // What the next paint draws.
    HelicorderRequest request() const;
    HelicorderLayout layout() const;

signals:
    // A click on the row showing channel's samples from `from` to `to`.
    void rowClicked(int channel, double from, double to);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const LiveRing* ring() const;

    const LiveChannels* m_channels;
    std::function<double()> m_clock;
    LiveTexts m_texts;
    QString m_rateUnit = QStringLiteral("sps");
    int m_channel = 0;
    double m_rowSeconds = 1800.0;
    double m_hours = 12.0;
    double m_clip = 2.0;
};

#endif
