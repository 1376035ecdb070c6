/*
 * Shows a trace set and lets the user move through it by wheel, mouse and keys. The request holds
 * the visible range, the shown flags and the scaling; painting, hit tests and pixel-to-time
 * conversion all derive their layout from it, so they agree with each other. Input handlers change
 * a copy of the range and hand it to setRange, which stores it, schedules a repaint and tells
 * listeners. A press picks one drag mode, moves update it and the release finishes it. Trace
 * numbers index the set, whereas bands count shown traces only, so the two must be converted.
 */
#include "vantler/TraceView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {

// Span of the view after one notch of the wheel towards the operator (zoom in).
constexpr double kZoomPerNotch = 0.8;
// Qt gives wheel angles in eighths of a degree, and a usual notch is 15 degrees: 15 x 8 = 120.
constexpr double kWheelNotch = 120.0;
// Share of the span one press of Left or Right moves it by.
constexpr double kPanStep = 0.1;
// The mark of the current trace: a bar this wide at the left edge of its band.
constexpr int kCurrentMarkWidth = 3;
const QColor kCurrentColor(0, 120, 215);
// A span drag shorter than this is taken as a click and changes nothing.
constexpr int kMinSpanDrag = 3;
// The low alpha lets the traces show through, as this is painted over them.
const QColor kSpanColor(255, 200, 0, 70);
const QColor kSelectionColor(0, 160, 80, 50);

} // namespace

TraceView::TraceView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is held, and pointerMoved would
    // fall silent between drags.
    setMouseTracking(true);
    setMinimumSize(320, 200);
}

// The set, flags and whole range are stored before the calls below, which emit signals, so a
// listener that asks back already sees the new set.
void TraceView::setTraceSet(std::shared_ptr<const TraceSet> set) {
    m_set = std::move(set);
    m_request.shown.assign(m_set ? m_set->traces.size() : 0, true);
    m_whole = m_set ? m_set->wholeRange() : ViewRange();
    clearSelection();
    setCurrentTrace(-1);
    setRange(m_whole);
}

// Unlike setTraceSet, keeps the visible range, the whole range and the current trace. Flags of
// traces already there survive the resize, and added traces start shown.
void TraceView::replaceTraceSet(std::shared_ptr<const TraceSet> set) {
    m_set = std::move(set);
    m_request.shown.resize(m_set ? m_set->traces.size() : 0, true);
    clearSelection();
    update();
}

// The selection is reset before the signal, so a listener calling selection() gets false. Nothing
// is emitted when there was none.
void TraceView::clearSelection() {
    const bool had = m_selection.trace >= 0;
    m_selection = Selection();
    if (had)
        emit selectionCleared();
}

void TraceView::setTraceShown(size_t i, bool shown) {
    if (i < m_request.shown.size() && m_request.shown[i] != shown) {
        m_request.shown[i] = shown;
        // A hidden trace has no band to carry the mark, so it cannot stay current.
        if (!shown && m_current == int(i))
            setCurrentTrace(-1);
        update();
    }
}

// Any number that is out of range or names a hidden trace becomes -1, meaning none. The signal
// goes out only on a real change.
void TraceView::setCurrentTrace(int trace) {
    if (!m_set || trace < 0 || size_t(trace) >= m_set->traces.size() ||
        !m_request.isShown(size_t(trace)))
        trace = -1;
    if (trace == m_current)
        return;
    m_current = trace;
    update();
    emit currentTraceChanged(trace);
}

void TraceView::stepCurrent(int step) {
    const int count = m_set ? int(m_set->traces.size()) : 0;
    // With no current trace the search starts just outside the list: of 4 traces, a step of 1 goes
    // from -1 to 0, and a step of -1 from 4 to 3.
    int t = m_current < 0 ? (step > 0 ? -1 : count) : m_current;
    // Hidden traces are passed over; when no shown one is left in this direction, the current
    // trace stays.
    for (t += step; t >= 0 && t < count; t += step) {
        if (m_request.isShown(size_t(t))) {
            setCurrentTrace(t);
            return;
        }
    }
}

void TraceView::previousTrace() {
    stepCurrent(-1);
}

void TraceView::nextTrace() {
    stepCurrent(1);
}

// Counts the shown traces before this one: with trace 1 of 0 to 3 hidden, trace 3 lies in band 2.
// The result is meaningful only for a shown trace.
int TraceView::bandOf(int trace) const {
    int band = 0;
    for (int t = 0; t < trace; ++t)
        band += m_request.isShown(size_t(t)) ? 1 : 0;
    return band;
}

void TraceView::setScaling(Scaling scaling) {
    m_request.scaling = scaling;
    update();
}

int TraceView::traceAt(int y) const {
    const PlotLayout l = layout();
    int band = 0;
    for (size_t t = 0; m_set && t < m_set->traces.size(); ++t) {
        if (!m_request.isShown(t))
            continue;
        // The band number advances for shown traces only, in step with the one band per shown
        // trace of the layout.
        const QRect r = l.band(band++);
        if (y >= r.top() && y <= r.bottom())
            return int(t);
    }
    return -1;
}

bool TraceView::selection(int* trace, double* from, double* to) const {
    if (m_selection.trace < 0)
        return false;
    *trace = m_selection.trace;
    *from = m_selection.from;
    *to = m_selection.to;
    return true;
}

void TraceView::setCaptions(const QString& rateUnit, const QString& noData) {
    m_request.rateUnit = rateUnit;
    m_request.noData = noData;
    update();
}

PlotLayout TraceView::layout() const {
    // Stands in while no set is loaded, so that callers get a layout without checking for null.
    static const TraceSet empty;
    return layoutFor(rect(), m_set ? *m_set : empty, m_request);
}

void TraceView::showAll() {
    setRange(m_whole);
}

void TraceView::zoomAboutMiddle(double factor) {
    ViewRange r = m_request.range;
    r.zoom(factor, 0.5 * (r.begin + r.end), m_whole);
    setRange(r);
}

void TraceView::zoomIn() {
    zoomAboutMiddle(kZoomPerNotch);
}

void TraceView::zoomOut() {
    // The inverse factor, 1 / 0.8 = 1.25.
    zoomAboutMiddle(1 / kZoomPerNotch);
}

void TraceView::panLeft() {
    ViewRange r = m_request.range;
    // A view of 100 s moves 10 s towards earlier times.
    r.pan(-kPanStep * r.span());
    setRange(r);
}

void TraceView::panRight() {
    ViewRange r = m_request.range;
    r.pan(kPanStep * r.span());
    setRange(r);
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
    // The trace rendering comes first, since the overlays from here on would otherwise be covered
    // by it.
    if (m_drag == Drag::Span) {
        const PlotLayout l = layout();
        const QRect span(QPoint(std::min(m_dragStart.x(), m_dragNow.x()), l.plot().top()),
                         QPoint(std::max(m_dragStart.x(), m_dragNow.x()), l.plot().bottom()));
        painter.fillRect(span, kSpanColor);
    }
    drawSelection(painter);
    drawCurrentMark(painter);
}

void TraceView::drawCurrentMark(QPainter& painter) const {
    if (m_current < 0)
        return;
    const PlotLayout l = layout();
    const QRect r = l.band(bandOf(m_current));
    painter.fillRect(QRect(l.area().left(), r.top(), kCurrentMarkWidth, r.height()), kCurrentColor);
}

void TraceView::drawSelection(QPainter& painter) const {
    if (m_selection.trace < 0 || !m_request.isShown(size_t(m_selection.trace)))
        return;
    const PlotLayout l = layout();
    const QRect r = l.band(bandOf(m_selection.trace));
    const int left = int(std::lround(l.xOf(m_selection.from)));
    const int right = int(std::lround(l.xOf(m_selection.to)));
    // The selection is kept in time, so after a zoom or pan it may reach past the view; the
    // intersection keeps it off the labels and axes.
    painter.fillRect(QRect(QPoint(left, r.top()), QPoint(right, r.bottom())) & l.plot(),
                     kSelectionColor);
}

void TraceView::wheelEvent(QWheelEvent* event) {
    // May be a fraction on finely resolved wheels. Two notches forward scale the span by 0.8 x 0.8
    // = 0.64, one notch back by 1.25.
    const double notches = event->angleDelta().y() / kWheelNotch;
    if (notches == 0)
        return;
    ViewRange r = m_request.range;
    r.zoom(std::pow(kZoomPerNotch, notches), layout().timeAt(event->position().x()), m_whole);
    setRange(r);
    event->accept();
}

void TraceView::mousePressEvent(QMouseEvent* event) {
    const bool select =
        event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier);
    if (event->button() == Qt::RightButton)
        m_drag = Drag::Span;
    else if (select && traceAt(event->position().toPoint().y()) >= 0)
        m_drag = Drag::Select;
    else if (event->button() == Qt::LeftButton && !select)
        m_drag = Drag::Pan;
    else
        return;
    m_dragStart = m_dragNow = event->position().toPoint();
    if (traceAt(m_dragStart.y()) >= 0)
        setCurrentTrace(traceAt(m_dragStart.y()));
    // Must come before the new selection is stored, or it would wipe it. The zero times below are
    // placeholders until selectDragged sets them on a move or the release.
    clearSelection();
    if (m_drag == Drag::Select)
        m_selection = {traceAt(m_dragStart.y()), 0.0, 0.0};
    m_rangeAtPress = m_request.range;
}

void TraceView::mouseMoveEvent(QMouseEvent* event) {
    emit pointerMoved(event->position());
    if (m_drag == Drag::None)
        return;
    m_dragNow = event->position().toPoint();
    if (m_drag == Drag::Select) {
        selectDragged();
        update();
    } else if (m_drag == Drag::Pan) {
        // Starts from the range at the press, not the last one shown, so steps do not add up. At
        // 100 s over 500 pixels a pixel is 0.2 s; dragging 50 pixels right moves the view 10 s
        // earlier, and the data follows the pointer.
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
    // Ended before any signal goes out, and the repaint then leaves out the span overlay.
    m_drag = Drag::None;
    m_dragNow = event->position().toPoint();
    if (drag == Drag::Span && std::abs(m_dragNow.x() - m_dragStart.x()) >= kMinSpanDrag) {
        const PlotLayout l = layout();
        ViewRange r = m_request.range;
        r.select(l.timeAt(m_dragStart.x()), l.timeAt(m_dragNow.x()), m_whole);
        setRange(r);
    }
    if (drag == Drag::Select) {
        selectDragged();
        // A Shift click without movement gives equal times and so counts as no selection.
        if (m_selection.to > m_selection.from)
            emit spanSelected(m_selection.trace, m_selection.from, m_selection.to);
        else
            clearSelection();
    }
    update();
}

void TraceView::selectDragged() {
    const PlotLayout l = layout();
    // Ordering the two x values keeps from at or before to when the drag runs leftwards.
    m_selection.from = l.timeAt(std::min(m_dragStart.x(), m_dragNow.x()));
    m_selection.to = l.timeAt(std::max(m_dragStart.x(), m_dragNow.x()));
}

void TraceView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Home:
    case Qt::Key_Escape:
        showAll();
        return;
    case Qt::Key_Left:
        panLeft();
        return;
    case Qt::Key_Right:
        panRight();
        return;
    case Qt::Key_Plus:
    case Qt::Key_Equal: // + without Shift
        zoomIn();
        return;
    case Qt::Key_Minus:
        zoomOut();
        return;
    case Qt::Key_Up:
        previousTrace();
        return;
    case Qt::Key_Down:
        nextTrace();
        return;
    default:
        // Lets the base class handle other keys, so that they can travel on to the parent widget.
        QWidget::keyPressEvent(event);
    }
}
