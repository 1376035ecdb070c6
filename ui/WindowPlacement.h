#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where the main window goes on the desktop, worked out without touching a widget. Screens are
// given as lists of rectangles in the desktop's screen index order: their work areas (available
// geometries) or their full geometries, as each function states. x and y are the window's
// position including its frame, width and height the size of its client area.

// A window position and size on one monitor (an index into the screen list).
struct WindowPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int monitor = -1;
};

// The place for a window that wants `wanted` on the screens with work areas `workAreas`, of which
// `primary` is the primary one. The monitor becomes `primary` when negative, and 0 when it is
// then still negative or no screen has that index. A negative width or height becomes 3/4 of the
// work area's (integer, truncating), and a position left of or above the work area moves to its
// edge. A normal (not `maximized`) window is then cut to the space right of and below its
// position; if it is narrower than the least width M (`least` when positive, else `minimum` when
// positive, else 3/4 of the work area), it is made M wide and pushed left by the difference, but
// never past the work area's left edge, so its frame stays on the screen (a work area narrower
// than M leaves the window overflowing on the right). The same holds for the height, upwards.
// With no screens at all the wanted place comes back unchanged with monitor 0.
WindowPlace fitWindowPlace(const QList<QRect>& workAreas, int primary, WindowPlace wanted,
                           bool maximized, QSize least, QSize minimum);

// The first screen in `screenGeometries` that contains `p`, else the one nearest to `p` by
// straight-line (Euclidean) distance to its rectangle, the lowest index on a tie; -1 with no
// screens.
int screenAt(const QList<QRect>& screenGeometries, QPoint p);

// The monitor of a window maximized with its frame at `p`: the first screen whose work area's
// top-left corner lies less than 30 pixels from `p` both across and down; else `primary`, or 0
// when `primary` is negative or no screen has that index.
int maximizedScreen(const QList<QRect>& workAreas, int primary, QPoint p);
