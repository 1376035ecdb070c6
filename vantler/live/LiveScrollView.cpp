/*
 * Gathers span, end, rate unit and clock time into the request that LiveScrollPicture paints. The
 * setters and refresh() only change state and schedule a paint through update(); paintEvent() does
 * the drawing. The channels are held by plain pointer and must outlive the view.
 */
#include "vantler/live/LiveScrollView.h"

#include <QPainter>

LiveScrollView::LiveScrollView(const LiveChannels* channels, std::function<double()> clock,
                               QWidget* parent)
    : QWidget(parent), m_channels(channels), m_clock(std::move(clock)), m_texts(liveTexts()) {
    setObjectName(QStringLiteral("scrollView"));
    setMinimumSize(320, 200);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LiveScrollView::setSpan(double seconds) {
    m_request.span = seconds;
    update();
}

void LiveScrollView::setPaused(bool paused) {
    m_paused = paused;
    // When pausing, this returns at once and the end stays put; when resuming, it jumps to the
    // newest sample.
    refresh();
}

void LiveScrollView::setTexts(const LiveTexts& texts, const QString& rateUnit) {
    m_texts = texts;
    m_request.rateUnit = rateUnit;
    update();
}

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
