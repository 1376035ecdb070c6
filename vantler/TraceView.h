#ifndef PARVANE_VANTLER_TRACEVIEW_H
#define PARVANE_VANTLER_TRACEVIEW_H

#include "vantler/TraceRenderer.h"
#include "vantler/TraceSet.h"

#include <QPoint>
#include <QPointF>
#include <QWidget>

#include <memory>

// The traces of a table on screen. Wheel (with or without Ctrl): zoom around the pointer; left
// drag: pan; right drag: zoom to the span dragged over; Shift + left drag: select a span of the
// trace under the pointer (kept and shaded until the next click); Left and Right: pan by a tenth
// of the span; + and -: zoom in and out about the middle; Up and Down: the trace before or after
// the current one (marked at the left of its band; a click on a band makes it current); Home or
// Escape: show everything.
class TraceView : public QWidget {
    Q_OBJECT

public:
    explicit TraceView(QWidget* parent = nullptr);

    // Shows a new table, all of it, every trace shown.
    void setTraceSet(std::shared_ptr<const TraceSet> set);
    const TraceSet* traceSet() const { return m_set.get(); }
    std::shared_ptr<const TraceSet> sharedTraceSet() const { return m_set; }
    // Shows set in place of the traces shown, keeping the span and the traces hidden: the same
    // traces, processed (the span selected goes: its samples have changed).
    void replaceTraceSet(std::shared_ptr<const TraceSet> set);
    // Shows or hides trace i.
    void setTraceShown(size_t i, bool shown);
    // How the values are fitted to the bands.
    void setScaling(Scaling scaling);
    // The trace drawn at pixel row y, or -1 where none is.
    int traceAt(int y) const;
    // The current trace (-1 when none is); a hidden trace is never current.
    int currentTrace() const { return m_current; }
    void setCurrentTrace(int trace);
    // The span selected with Shift + drag: its trace and times; false when none is.
    bool selection(int* trace, double* from, double* to) const;
    // Captions drawn in the picture (rate unit, "no data").
    void setCaptions(const QString& rateUnit, const QString& noData);

    const ViewRange& range() const { return m_request.range; }
    const RenderRequest& request() const { return m_request; }
    // The layout of the picture on this widget as it is now.
    PlotLayout layout() const;

public slots:
    void showAll();
    void zoomIn();
    void zoomOut();
    void panLeft();
    void panRight();
    void previousTrace();
    void nextTrace();

signals:
    void rangeChanged();
    // The pointer moved to pos over the view (with or without a button held).
    void pointerMoved(QPointF pos);
    // A span of trace from one time to the other (from < to) was selected with Shift + drag.
    void spanSelected(int trace, double from, double to);
    // The span selected went: a click elsewhere, or other samples shown.
    void selectionCleared();
    // Another trace is current (-1: none).
    void currentTraceChanged(int trace);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Drag { None, Pan, Span, Select };
    struct Selection {
        int trace = -1;
        double from = 0.0, to = 0.0;
    };
    void drawSelection(QPainter& painter) const;
    void drawCurrentMark(QPainter& painter) const;
    void clearSelection();
    // The band of shown trace t (t shown).
    int bandOf(int trace) const;
    // The shown trace `step` places from the current one (the first or last when none is).
    void stepCurrent(int step);
    void zoomAboutMiddle(double factor);
    void selectDragged();
    void setRange(const ViewRange& range);

    std::shared_ptr<const TraceSet> m_set;
    RenderRequest m_request;
    ViewRange m_whole;
    Drag m_drag = Drag::None;
    QPoint m_dragStart;
    QPoint m_dragNow;
    ViewRange m_rangeAtPress;
    Selection m_selection;
    int m_current = -1;
};

#endif
