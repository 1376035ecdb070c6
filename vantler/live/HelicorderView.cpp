#include "vantler/live/HelicorderView.h"

#include "vantler/TimeAxis.h"
#include "vantler/live/LiveTraceRenderer.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

HelicorderView::HelicorderView(const LiveChannels* channels, std::function<double()> clock,
                               QWidget* parent)
    : QWidget(parent), m_channels(channels), m_clock(std::move(clock)), m_texts(liveTexts()) {
    setObjectName(QStringLiteral("helicorderView"));
    setMinimumSize(320, 200);
}

void HelicorderView::setChannel(int index) {
    m_channel = index;
    update();
}

void HelicorderView::setRows(double rowSeconds, double hours) {
    m_rowSeconds = rowSeconds;
    m_hours = hours;
    update();
}

void HelicorderView::setClip(double rowSpacings) {
    m_clip = rowSpacings;
    update();
}

void HelicorderView::setTexts(const LiveTexts& texts, const QString& rateUnit) {
    m_texts = texts;
    m_rateUnit = rateUnit;
    update();
}

const LiveRing* HelicorderView::ring() const {
    const auto& channels = m_channels->channels();
    return m_channel >= 0 && size_t(m_channel) < channels.size()
               ? channels[size_t(m_channel)].ring.get()
               : nullptr;
}

HelicorderRequest HelicorderView::request() const {
    HelicorderRequest r;
    r.rowSeconds = m_rowSeconds;
    r.rows = std::max(1, int(std::lround(m_hours * 3600 / m_rowSeconds)));
    r.clip = m_clip;
    const LiveRing* data = ring();
    const double now = m_clock();
    r.newest = data && !data->empty() ? data->newest() : now;
    if (data) {
        const LiveChannel& c = m_channels->channels()[size_t(m_channel)];
        r.title = c.name() + QStringLiteral("   ") + QString::number(c.rate(), 'g', 6) +
                  QLatin1Char(' ') + m_rateUnit;
        if (!data->empty())
            r.title += QStringLiteral("   ") +
                       m_texts.latency.arg(latencyText(now - data->newest(), m_texts));
        r.title += QStringLiteral("   ") + formatUtc(r.newest).left(10) + QStringLiteral(" UTC");
    } else {
        r.title = m_texts.noData;
    }
    return r;
}

HelicorderLayout HelicorderView::layout() const {
    const QFontMetrics metrics(font());
    return HelicorderLayout(rect(), metrics.height(), request());
}

void HelicorderView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    renderHelicorder(painter, rect(), ring(), request(), m_texts.minutes);
}

void HelicorderView::mousePressEvent(QMouseEvent* event) {
    const HelicorderLayout l = layout();
    const int row = l.rowAt(int(event->position().y()));
    if (row >= 0 && ring())
        emit rowClicked(m_channel, l.rowStart(row), l.rowStart(row) + l.rowSeconds());
}
