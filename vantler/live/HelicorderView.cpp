/*
 * Shows one helicorder drum per chosen stream in a grid and turns pointer positions into a stream
 * and a time. Nothing drawn is cached: each paint builds a request from the channels, the clock
 * and the settings, and hands it to renderHelicorder with the stream's cell. Mouse events rebuild
 * the layout from the same cell and request, so hits follow the geometry that is painted. The
 * channels are only pointed to and must outlive the view.
 */
#include "vantler/live/HelicorderView.h"

#include "vantler/TimeAxis.h"
#include "vantler/live/LiveTraceRenderer.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

HelicorderView::HelicorderView(const LiveChannels* channels, std::function<double()> clock,
                               QWidget* parent)
    : QWidget(parent), m_channels(channels), m_clock(std::move(clock)), m_texts(liveTexts()) {
    setObjectName(QStringLiteral("helicorderView"));
    setMinimumSize(320, 200);
    // Without tracking, move events come only while a button is held, and pointerAt would stay
    // silent on hovering.
    setMouseTracking(true);
}

void HelicorderView::setChannel(int index) {
    setChannels({index});
}

void HelicorderView::setChannels(std::vector<int> indexes) {
    m_shown = std::move(indexes);
    update();
}

// Five streams give ceil(2.24) = 3 columns; no streams still give 1, as cell() divides by this.
int HelicorderView::gridColumns() const {
    return std::max(1, int(std::ceil(std::sqrt(double(m_shown.size())))));
}

QRect HelicorderView::cell(size_t k) const {
    const int columns = gridColumns();
    const int rows = std::max(1, (int(m_shown.size()) + columns - 1) / columns);
    const int column = int(k) % columns, row = int(k) / columns;
    const int left = width() * column / columns, top = height() * row / rows;
    // The size is the next cell's edge less this one's, so rounding leaves no gaps: three columns
    // in 100 pixels are 33, 33 and 34 wide.
    return QRect(left, top, width() * (column + 1) / columns - left,
                 height() * (row + 1) / rows - top);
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

const LiveRing* HelicorderView::ring(int index) const {
    const auto& channels = m_channels->channels();
    return index >= 0 && size_t(index) < channels.size() ? channels[size_t(index)].ring.get()
                                                         : nullptr;
}

HelicorderRequest HelicorderView::request(int index) const {
    HelicorderRequest r;
    r.rowSeconds = m_rowSeconds;
    // 12 hours in rows of 1800 s make 24 rows.
    r.rows = std::max(1, int(std::lround(m_hours * 3600 / m_rowSeconds)));
    r.clip = m_clip;
    const LiveRing* data = ring(index);
    const double now = m_clock();
    // A drum without samples ends at the present time instead.
    r.newest = data && !data->empty() ? data->newest() : now;
    if (data) {
        // A non-null ring shows that index is in range, so it is not checked again.
        const LiveChannel& c = m_channels->channels()[size_t(index)];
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

HelicorderLayout HelicorderView::layout(size_t k) const {
    // The title height must match the one renderHelicorder takes from its painter, which starts
    // with this widget's font; otherwise clicks would land on the wrong rows.
    const QFontMetrics metrics(font());
    return HelicorderLayout(cell(k), metrics.height(),
                            request(k < m_shown.size() ? m_shown[k] : -1));
}

void HelicorderView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_shown.empty())
        renderHelicorder(painter, rect(), nullptr, request(-1), m_texts.minutes);
    for (size_t k = 0; k < m_shown.size(); ++k)
        renderHelicorder(painter, cell(k), ring(m_shown[k]), request(m_shown[k]), m_texts.minutes);
}

// Only the height within the cell decides the row, so the time labels beside a row count as part
// of it. drum and row may be written even when the result is false.
bool HelicorderView::rowAt(QPoint pos, size_t* drum, int* row) const {
    for (size_t k = 0; k < m_shown.size(); ++k) {
        if (!cell(k).contains(pos))
            continue;
        *drum = k;
        *row = layout(k).rowAt(pos.y());
        return *row >= 0 && ring(m_shown[k]);
    }
    return false;
}

void HelicorderView::mousePressEvent(QMouseEvent* event) {
    size_t k = 0;
    int row = 0;
    if (!rowAt(event->position().toPoint(), &k, &row))
        return;
    const HelicorderLayout l = layout(k);
    emit rowClicked(m_shown[k], l.rowStart(row), l.rowStart(row) + l.rowSeconds());
}

void HelicorderView::mouseMoveEvent(QMouseEvent* event) {
    size_t k = 0;
    int row = 0;
    const QPointF at = event->position();
    const bool over = rowAt(at.toPoint(), &k, &row);
    // Stricter than a click: beside the plot, x stands for no time within the row.
    if (!over || !layout(k).plot().contains(at.toPoint())) {
        emit pointerAt(-1, 0.0);
        return;
    }
    emit pointerAt(m_shown[k], layout(k).window(row).timeAt(at.x()));
}
