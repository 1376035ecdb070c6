#include "vantler/TraceView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {

// Span of the view after one notch of the wheel towards the operator (zoom in).
constexpr double kZoomPerNotch = 0.8;
constexpr double kWheelNotch = 120.0;
// A span drag shorter than this is taken as a click and changes nothing.
constexpr int kMinSpanDrag = 3;
const QColor kSpanColor(255, 200, 0, 70);

} // namespace

TraceView::TraceView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(320, 200);
}

void TraceView::setTraceSet(std::shared_ptr<const TraceSet> set) {
    m_set = std::move(set);
    m_request.shown.assign(m_set ? m_set->traces.size() : 0, true);
    m_whole = m_set ? m_set->wholeRange() : ViewRange();
    setRange(m_whole);
}

void TraceView::replaceTraceSet(std::shared_ptr<const TraceSet> set) {
    m_set = std::move(set);
    m_request.shown.resize(m_set ? m_set->traces.size() : 0, true);
    update();
}

void TraceView::setTraceShown(size_t i, bool shown) {
    if (i < m_request.shown.size() && m_request.shown[i] != shown) {
        m_request.shown[i] = shown;
        update();
    }
}

void TraceView::setCaptions(const QString& rateUnit, const QString& noData) {
    m_request.rateUnit = rateUnit;
    m_request.noData = noData;
    update();
}

PlotLayout TraceView::layout() const {
    static const TraceSet empty;
    return layoutFor(rect(), m_set ? *m_set : empty, m_request);
}

void TraceView::showAll() {
    setRange(m_whole);
}

void TraceView::setRange(const ViewRange& range) {
    m_request.range = range;
    update();
    emit rangeChanged();
}

void TraceView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    static const TraceSet empty;
    renderTraces(painter, rect(), m_set ? *m_set : empty, m_request);
    if (m_drag == Drag::Span) {
        const PlotLayout l = layout();
        const QRect span(QPoint(std::min(m_dragStart.x(), m_dragNow.x()), l.plot().top()),
                         QPoint(std::max(m_dragStart.x(), m_dragNow.x()), l.plot().bottom()));
        painter.fillRect(span, kSpanColor);
    }
}

void TraceView::wheelEvent(QWheelEvent* event) {
    const double notches = event->angleDelta().y() / kWheelNotch;
    if (notches == 0)
        return;
    ViewRange r = m_request.range;
    r.zoom(std::pow(kZoomPerNotch, notches), layout().timeAt(event->position().x()), m_whole);
    setRange(r);
    event->accept();
}

void TraceView::mousePressEvent(QMouseEvent* event) {
    const bool span =
        event->button() == Qt::RightButton ||
        (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier));
    if (span)
        m_drag = Drag::Span;
    else if (event->button() == Qt::LeftButton)
        m_drag = Drag::Pan;
    else
        return;
    m_dragStart = m_dragNow = event->position().toPoint();
    m_rangeAtPress = m_request.range;
}

void TraceView::mouseMoveEvent(QMouseEvent* event) {
    if (m_drag == Drag::None)
        return;
    m_dragNow = event->position().toPoint();
    if (m_drag == Drag::Pan) {
        ViewRange r = m_rangeAtPress;
        const double secondsPerPixel = r.span() / layout().plot().width();
        r.pan(-(m_dragNow.x() - m_dragStart.x()) * secondsPerPixel);
        setRange(r);
    } else {
        update();
    }
}

void TraceView::mouseReleaseEvent(QMouseEvent* event) {
    if (m_drag == Drag::None)
        return;
    const Drag drag = m_drag;
    m_drag = Drag::None;
    m_dragNow = event->position().toPoint();
    if (drag == Drag::Span && std::abs(m_dragNow.x() - m_dragStart.x()) >= kMinSpanDrag) {
        const PlotLayout l = layout();
        ViewRange r = m_request.range;
        r.select(l.timeAt(m_dragStart.x()), l.timeAt(m_dragNow.x()), m_whole);
        setRange(r);
    }
    update();
}

void TraceView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Home || event->key() == Qt::Key_Escape) {
        showAll();
        return;
    }
    QWidget::keyPressEvent(event);
}
