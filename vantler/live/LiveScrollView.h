#ifndef PARVANE_VANTLER_LIVE_LIVESCROLLVIEW_H
#define PARVANE_VANTLER_LIVE_LIVESCROLLVIEW_H

#include "vantler/live/LiveChannels.h"
#include "vantler/live/LiveScrollPicture.h"
#include "vantler/live/LiveTexts.h"
#include "vantler/live/LiveTraceRenderer.h"

#include <QWidget>

#include <functional>

// The live streams stacked as in vantler's file view, the right edge at the newest sample of
// any of them; the picture is kept between paints, each drawing only what changed. Paused, the
// picture stays where it is while the streams keep filling.
class LiveScrollView : public QWidget {
    Q_OBJECT

public:
    LiveScrollView(const LiveChannels* channels, std::function<double()> clock,
                   QWidget* parent = nullptr);

    void setSpan(double seconds);
    double span() const { return m_request.span; }
    void setPaused(bool paused);
    bool paused() const { return m_paused; }
    void setTexts(const LiveTexts& texts, const QString& rateUnit);
    // Follows the newest sample (unless paused) and repaints.
    void refresh();
    // The request the next paint draws.
    const LiveScrollRequest& request() const { return m_request; }

signals:
    // A picture was painted, showing samples up to request().end.
    void painted();
    // The pointer is over the band of channel, at time t (channel -1: over none).
    void pointerAt(int channel, double t);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    const LiveChannels* m_channels;
    std::function<double()> m_clock;
    LiveTexts m_texts;
    LiveScrollRequest m_request;
    LiveScrollPicture m_picture;
    bool m_paused = false;
};

#endif
