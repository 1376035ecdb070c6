/*
 * Follows the live streams as one scrolling picture and reports which band the pointer is over.
 * The setters and refresh() change m_request and ask for a repaint; paintEvent() adds the clock
 * and paints from it. The pointer lookup reads the same request, so its times match the picture.
 */
#include "vantler/live/LiveScrollView.h"

#include <QMouseEvent>
#include <QPainter>

LiveScrollView::LiveScrollView(const LiveChannels* channels, std::function<double()> clock,
                               QWidget* parent)
    : QWidget(parent), m_channels(channels), m_clock(std::move(clock)), m_texts(liveTexts()) {
    setObjectName(QStringLiteral("scrollView"));
    setMinimumSize(320, 200);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends move events only while a button is held.
    setMouseTracking(true);
}

void LiveScrollView::mouseMoveEvent(QMouseEvent* event) {
    const PlotLayout layout = liveLayout(rect(), *m_channels, m_request);
    const QPointF at = event->position();
    const int count = int(m_channels->channels().size());
    for (int i = 0; i < count && layout.plot().contains(at.toPoint()); ++i) {
        if (layout.band(i).contains(at.toPoint())) {
            emit pointerAt(i, layout.timeAt(at.x()));
            return;
        }
    }
    emit pointerAt(-1, 0.0);
}

void LiveScrollView::setSpan(double seconds) {
    m_request.span = seconds;
    update();
}

void LiveScrollView::setPaused(bool paused) {
    m_paused = paused;
    refresh();
}

void LiveScrollView::setTexts(const LiveTexts& texts, const QString& rateUnit) {
    m_texts = texts;
    m_request.rateUnit = rateUnit;
    update();
}

// Paused, end stays put and no repaint is asked for. Without a sample the clock gives the right
// edge.
void LiveScrollView::refresh() {
    if (m_paused)
        return;
    double newest = 0;
    m_request.end = m_channels->newest(&newest) ? newest : m_clock();
    update();
}

void LiveScrollView::paintEvent(QPaintEvent*) {
    m_request.now = m_clock();
    QPainter painter(this);
    m_picture.paint(painter, rect(), *m_channels, m_request, m_texts);
    emit painted();
}
