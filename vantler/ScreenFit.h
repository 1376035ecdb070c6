#ifndef PARVANE_VANTLER_SCREENFIT_H
#define PARVANE_VANTLER_SCREENFIT_H

#include <QObject>
#include <QRect>

#include <functional>

class QWidget;

// Keeps every window of the application on its screen: installed as the application's event
// filter, it fits each window (and dialog) as it is shown into the area `available` gives (by
// default the available geometry of the window's screen: without panels and docks), shrinking a
// window larger than the area to it (not below its minimum size) and moving one that reaches
// beyond it inside. Menus and tooltips are left to place themselves.
class ScreenFit : public QObject {
    Q_OBJECT

public:
    using Area = std::function<QRect(const QWidget& window)>;

    explicit ScreenFit(Area available = {}, QObject* parent = nullptr);

    // frame moved (and shrunk, not below minimum) so that it lies within available as far as it
    // can: where it cannot, its top left corner is at available's.
    static QRect fitted(const QRect& frame, const QRect& available, const QSize& minimum);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit(QWidget* window) const;

    Area m_available;
};

#endif
