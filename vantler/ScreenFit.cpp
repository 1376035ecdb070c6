/*
 * Catches the show event of top-level widgets and, where the outer frame does not fit the area
 * given for the window, resizes and moves it. The arithmetic is done on the frame, title bar and
 * borders included, and turned back into the window's inner geometry only when it is set. The
 * event itself is passed on, so the window is shown as usual.
 */
#include "vantler/ScreenFit.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

QRect screenArea(const QWidget& window) {
    const QScreen* screen = window.screen();
    return screen ? screen->availableGeometry() : QRect();
}

// The window types that place themselves: menus, tooltips, the desktop.
bool placesItself(const QWidget& w) {
    const Qt::WindowType type = w.windowType();
    return type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop ||
           type == Qt::SplashScreen;
}

} // namespace

ScreenFit::ScreenFit(Area available, QObject* parent)
    : QObject(parent), m_available(available ? std::move(available) : Area(screenArea)) {}

QRect ScreenFit::fitted(const QRect& frame, const QRect& available, const QSize& minimum) {
    if (!available.isValid())
        return frame;
    // The minimum is applied last and so wins over the area: a frame 1200 wide with a minimum of
    // 1000 in an area 800 wide becomes 1000.
    const QSize size(std::max(std::min(frame.width(), available.width()), minimum.width()),
                     std::max(std::min(frame.height(), available.height()), minimum.height()));
    // QRect's right() is left + width - 1, hence the + 1. In an area from 0 to 799, a frame 400
    // wide at 500 moves to 400. The outer max decides when the frame is wider than the area.
    const int left =
        std::max(std::min(frame.left(), available.right() + 1 - size.width()), available.left());
    const int top =
        std::max(std::min(frame.top(), available.bottom() + 1 - size.height()), available.top());
    return QRect(QPoint(left, top), size);
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event) {
    // Shown, not yet on screen: what is changed now is what appears.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (w->isWindow() && !placesItself(*w))
            fit(w);
    }
    return QObject::eventFilter(watched, event);
}

void ScreenFit::fit(QWidget* window) const {
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    // The frame's edges around the window's own area.
    const QMargins edges(inner.left() - frame.left(), inner.top() - frame.top(),
                         frame.right() - inner.right(), frame.bottom() - inner.bottom());
    const QSize edgeSize(edges.left() + edges.right(), edges.top() + edges.bottom());
    const QRect target = fitted(frame, m_available(*window), window->minimumSize() + edgeSize);
    if (target != frame)
        window->setGeometry(target.marginsRemoved(edges));
}
