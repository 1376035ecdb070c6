#ifndef PARVANE_VANTLER_TRACEVIEW_H
#define PARVANE_VANTLER_TRACEVIEW_H

#include "vantler/TraceRenderer.h"
#include "vantler/TraceSet.h"

#include <QPoint>
#include <QWidget>

#include <memory>

// The traces of a table on screen. Wheel: zoom around the pointer; left drag: pan; right drag
// or Shift + left drag: zoom to the span dragged over; Home or Escape: show everything.
class TraceView : public QWidget {
    Q_OBJECT

public:
    explicit TraceView(QWidget* parent = nullptr);

    // Shows a new table, all of it, every trace shown.
    void setTraceSet(std::shared_ptr<const TraceSet> set);
    const TraceSet* traceSet() const { return m_set.get(); }
    // Shows set in place of the traces shown, keeping the span and the traces hidden: the same
    // traces, processed.
    void replaceTraceSet(std::shared_ptr<const TraceSet> set);
    // Shows or hides trace i.
    void setTraceShown(size_t i, bool shown);
    // Captions drawn in the picture (rate unit, "no data").
    void setCaptions(const QString& rateUnit, const QString& noData);

    const ViewRange& range() const { return m_request.range; }
    const RenderRequest& request() const { return m_request; }
    // The layout of the picture on this widget as it is now.
    PlotLayout layout() const;

public slots:
    void showAll();

signals:
    void rangeChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Drag { None, Pan, Span };
    void setRange(const ViewRange& range);

    std::shared_ptr<const TraceSet> m_set;
    RenderRequest m_request;
    ViewRange m_whole;
    Drag m_drag = Drag::None;
    QPoint m_dragStart;
    QPoint m_dragNow;
    ViewRange m_rangeAtPress;
};

#endif
