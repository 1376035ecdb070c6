/*
 * Turns rectangles and points into window places and screen indexes, by arithmetic on its
 * arguments alone and with no state kept between calls. fitWindowPlace settles the monitor first,
 * since everything after it is measured against that work area, then fills in missing sizes and
 * runs fitSpan once for each axis. screenAt and maximizedScreen go the other way, from a point to
 * an index.
 */
#include "ui/WindowPlacement.h"

#include <QtGlobal>
#include <algorithm>
#include <cstdlib>

namespace {

// Distance below which a maximized window's corner counts as the work area's corner.
constexpr qint64 MAXIMIZED_CORNER_SLACK = 30;

// Multiplies before dividing, in 64 bits so that the product cannot overflow: 1366 gives 4098 / 4
// = 1024.
int threeQuarters(int length) {
    return static_cast<int>(qint64(length) * 3 / 4);
}

int leastLength(int least, int minimum, int defaultLength) {
    if (least > 0)
        return least;
    if (minimum > 0)
        return minimum;
    return defaultLength;
}

// One axis of a normal window: `pos` and `length` cut to the space before `start + extent`,
// then grown to `least` by moving `pos` back, never before `start`. Settings files can hold any
// int, so the sums are taken in 64 bits.
void fitSpan(int& pos, int& length, int start, int extent, int least) {
    const qint64 end = qint64(start) + extent;
    qint64 span = length;
    if (pos + span > end)
        span = end - pos;
    // Example: pos 1800, length 800, start 0, extent 1920, least 640. The span is cut to 120, pos
    // moves back by 520 to 1280 and the window ends at 1920. A pos beyond the end gives a negative
    // span, and the same sum still brings the window back.
    if (span < least) {
        pos = static_cast<int>(std::max<qint64>(start, pos - (least - span)));
        span = least;
    }
    length = static_cast<int>(span);
}

// How far `value` lies outside [low, high]; 0 inside.
qint64 outside(int value, int low, int high) {
    if (value < low)
        return qint64(low) - value;
    if (value > high)
        return qint64(value) - high;
    return 0;
}

} // namespace

WindowPlace fitWindowPlace(const QList<QRect>& workAreas, int primary, WindowPlace wanted,
                           bool maximized, QSize least, QSize minimum) {
    WindowPlace place = wanted;
    if (place.monitor < 0)
        place.monitor = primary;
    // `primary` may itself be negative or too large, so the index is checked again before it is
    // used below.
    if (place.monitor < 0 || place.monitor >= workAreas.size())
        place.monitor = 0;
    if (workAreas.isEmpty())
        return place;

    const QRect& area = workAreas[place.monitor];
    const int defaultWidth = threeQuarters(area.width());
    const int defaultHeight = threeQuarters(area.height());
    if (place.width < 0)
        place.width = defaultWidth;
    if (place.height < 0)
        place.height = defaultHeight;
    // Only the left and top edges are enforced here; a position too far right or down is left to
    // fitSpan.
    place.x = std::max(place.x, area.left());
    place.y = std::max(place.y, area.top());
    if (maximized)
        return place;

    fitSpan(place.x, place.width, area.left(), area.width(),
            leastLength(least.width(), minimum.width(), defaultWidth));
    fitSpan(place.y, place.height, area.top(), area.height(),
            leastLength(least.height(), minimum.height(), defaultHeight));
    return place;
}

int screenAt(const QList<QRect>& screenGeometries, QPoint p) {
    int nearest = -1;
    double nearestDistance = 0;
    for (int i = 0; i < screenGeometries.size(); ++i) {
        const QRect& screen = screenGeometries[i];
        if (screen.contains(p))
            return i;
        const double dx = double(outside(p.x(), screen.left(), screen.right()));
        const double dy = double(outside(p.y(), screen.top(), screen.bottom()));
        // Squares are enough for comparing distances. They are doubles because the square of a
        // difference between two ints can exceed 64 bits.
        const double distance = dx * dx + dy * dy;
        // The strict comparison keeps the lower index on a tie.
        if (nearest < 0 || distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return nearest;
}

int maximizedScreen(const QList<QRect>& workAreas, int primary, QPoint p) {
    for (int i = 0; i < workAreas.size(); ++i) {
        const QPoint corner = workAreas[i].topLeft();
        // Allows for a maximized frame that overhangs its screen: one at (-8, -8) matches a work
        // area starting at (0, 0).
        if (std::llabs(qint64(corner.x()) - p.x()) < MAXIMIZED_CORNER_SLACK &&
            std::llabs(qint64(corner.y()) - p.y()) < MAXIMIZED_CORNER_SLACK)
            return i;
    }
    return primary >= 0 && primary < workAreas.size() ? primary : 0;
}
