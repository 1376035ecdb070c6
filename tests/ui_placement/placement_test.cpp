/*
 * Checks the functions that bring a wanted window rectangle onto a monitor and that find the
 * monitor belonging to a point. They work on plain lists of rectangles, so no application object
 * or real screen is needed, and a monitor's number is its index in the list. Each test walks a
 * table of named cases, and the comparison and output operators below let a mismatch show both
 * places in full.
 */
#include "ui/WindowPlacement.h"

#include <climits>
#include <gtest/gtest.h>
#include <ostream>

// Found by argument-dependent lookup, so beside WindowPlace in the global namespace.
static bool operator==(const WindowPlace& a, const WindowPlace& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height &&
           a.monitor == b.monitor;
}

// gtest prints a failed comparison through this, for example {0, 0, 1440x780, monitor 0}.
static std::ostream& operator<<(std::ostream& out, const WindowPlace& p) {
    return out << "{" << p.x << ", " << p.y << ", " << p.width << "x" << p.height << ", monitor "
               << p.monitor << "}";
}

namespace {

// A primary monitor with a 40-pixel task bar, and a second one left of it at negative x.
const QRect primaryArea(0, 0, 1920, 1040);
// Its right edge touches x = 0, where the primary begins. Three quarters of its size is 960x738,
// the default size expected on this monitor.
const QRect leftArea(-1280, 100, 1280, 984);
const QList<QRect> twoAreas{primaryArea, leftArea};
const QSize mainWindowLeast(915, 405);
// Stands for a value absent from the settings. As a position it lies left of and above both areas,
// so it ends at their edges; as a negative size it gives the default of 3/4 of the work area.
const int unset = -1000000;

struct FitCase {
    const char* name;
    QList<QRect> areas;
    // Index into areas, used when wanted.monitor is negative. A monitor number past the end goes
    // to monitor 0 instead, even if another one is primary.
    int primary;
    WindowPlace wanted;
    bool maximized;
    // An empty QSize is -1 by -1, which leaves the limit to minimum; if that is empty too, 3/4 of
    // the work area is the limit.
    QSize least;
    QSize minimum;
    WindowPlace expected;
};

// An ordinary window is first cut to the space right of and below its corner, then grown back to
// the least size, and moved left or up if it no longer fits. At x = 1500 on the 1920-wide area 420
// pixels remain, less than 915, so the width becomes 915 and x becomes 1920 - 915 = 1005. On an
// 800-wide area the same step would give -115, so x stops at the area's edge, 0. A maximized
// window skips the cutting and keeps its size, but still gets missing sizes filled in and is moved
// to the left and top edges.
TEST(WindowPlacement, FitsTheWantedPlaceToItsMonitor) {
    // clang-format off
    const FitCase cases[] = {
        {"no settings: top-left of the primary work area at 3/4 size",
         twoAreas, 0, {unset, unset, unset, unset, -1}, false, mainWindowLeast, {},
         {0, 0, 1440, 780, 0}},
        {"no settings with the left monitor primary",
         twoAreas, 1, {unset, unset, unset, unset, -1}, false, mainWindowLeast, {},
         {-1280, 100, 960, 738, 1}},
        {"a missing monitor falls back to monitor 0",
         twoAreas, 1, {100, 100, 1000, 600, 3}, false, mainWindowLeast, {},
         {100, 100, 1000, 600, 0}},
        {"no monitor and no primary falls back to monitor 0",
         twoAreas, -1, {100, 100, 1000, 600, -1}, false, mainWindowLeast, {},
         {100, 100, 1000, 600, 0}},
        {"left of and above the work area moves to its edges",
         twoAreas, 0, {-50, -20, 1000, 600, 0}, false, mainWindowLeast, {},
         {0, 0, 1000, 600, 0}},
        {"too wide for its space is narrowed",
         twoAreas, 0, {800, 100, 1500, 600, 0}, false, mainWindowLeast, {},
         {800, 100, 1120, 600, 0}},
        {"narrowed below the least width grows back and moves left",
         twoAreas, 0, {1500, 100, 1000, 600, 0}, false, mainWindowLeast, {},
         {1005, 100, 915, 600, 0}},
        {"shortened below the least height grows back and moves up",
         twoAreas, 0, {100, 800, 1000, 600, 0}, false, mainWindowLeast, {},
         {100, 635, 1000, 405, 0}},
        {"without a least size the window's minimum size counts",
         twoAreas, 0, {1800, 900, 400, 300, 0}, false, {}, {300, 200},
         {1620, 840, 300, 200, 0}},
        {"without least and minimum sizes 3/4 of the work area counts",
         twoAreas, 0, {1800, 900, 400, 300, 0}, false, {}, {},
         {480, 260, 1440, 780, 0}},
        {"a small window at the top-left corner grows without leaving the screen",
         twoAreas, 0, {0, 0, 500, 300, 0}, false, mainWindowLeast, {},
         {0, 0, 915, 405, 0}},
        {"a work area smaller than the least size keeps the frame's corner on it",
         {QRect(0, 0, 800, 600)}, 0, {100, 100, 1000, 700, 0}, false, mainWindowLeast, {},
         {0, 100, 915, 500, 0}},
        {"maximized keeps its place and size",
         twoAreas, 0, {1500, 800, 1000, 600, 0}, true, mainWindowLeast, {},
         {1500, 800, 1000, 600, 0}},
        {"maximized without settings gets the default size at the edges",
         twoAreas, 0, {-2000, -5, -1, -1, 1}, true, mainWindowLeast, {},
         {-1280, 100, 960, 738, 1}},
        {"inside the monitor left of the primary stays as it is",
         twoAreas, 0, {-1000, 200, 1000, 500, 1}, false, mainWindowLeast, {},
         {-1000, 200, 1000, 500, 1}},
        {"across the right edge of the left monitor is cut and moved left",
         twoAreas, 0, {-600, 200, 800, 500, 1}, false, mainWindowLeast, {},
         {-915, 200, 915, 500, 1}},
        {"left of the left monitor moves to its edge",
         twoAreas, 0, {-2000, 50, 1000, 500, 1}, false, mainWindowLeast, {},
         {-1280, 100, 1000, 500, 1}},
        {"values at the top of int are brought onto the screen",
         twoAreas, 0, {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX}, false, mainWindowLeast, {},
         {1005, 635, 915, 405, 0}},
        {"values at the bottom of int are brought onto the screen",
         twoAreas, 0, {INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN}, false, mainWindowLeast, {},
         {0, 0, 1440, 780, 0}},
        {"no screens leave the place unchanged on monitor 0",
         {}, 0, {5, 6, 7, 8, 2}, false, mainWindowLeast, {},
         {5, 6, 7, 8, 0}},
    };
    // clang-format on
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fitWindowPlace(c.areas, c.primary, c.wanted, c.maximized, c.least, c.minimum),
                  c.expected);
    }
}

// A point outside all screens goes to the nearest one, measured to a screen's last pixel. From
// (119, 119) the first corner screen is 20 across and 20 down, squared distance 800, against 35 *
// 35 = 1225 for the second; adding the distances, 40 against 35, would pick the wrong one. At the
// ends of int the differences reach 2^31, so they need a wider type.
TEST(WindowPlacement, FindsTheScreenAtAPoint) {
    const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(-1280, 0, 1280, 1024)};
    // A diagonal neighbour 20 px across and 20 px down is nearer than one 35 px straight across.
    const QList<QRect> corner{QRect(0, 0, 100, 100), QRect(154, 0, 100, 200)};
    const struct {
        const char* name;
        QList<QRect> screens;
        QPoint p;
        int expected;
    } cases[] = {
        {"inside the primary", screens, {10, 10}, 0},
        {"inside the left screen", screens, {-10, 10}, 1},
        {"on the primary's last pixel", screens, {1919, 1079}, 0},
        {"just right of the primary", screens, {1920, 500}, 0},
        {"left of the left screen", screens, {-1300, 500}, 1},
        {"below the left screen, nearer the primary", screens, {-5, 1060}, 0},
        {"below the left screen, far from the primary", screens, {-100, 1060}, 1},
        {"nearest by straight-line distance", corner, {119, 119}, 0},
        {"far away at the ends of int", screens, {INT_MIN, INT_MAX}, 1},
        {"no screens", {}, {0, 0}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(screenAt(c.screens, c.p), c.expected);
    }
}

// Here a point matches a monitor when it is less than 30 pixels from the top-left corner of its
// work area on both axes, in either direction; 29 still matches and 30 does not. Without a match
// the primary is the answer, or monitor 0 if the primary is not a valid index. An empty list also
// gives 0, where screenAt() gives -1.
TEST(WindowPlacement, FindsTheMonitorOfAMaximizedWindow) {
    // The point (5, 5) is equally far from both corners, so the order of the list decides.
    const QList<QRect> sameCorner{primaryArea, QRect(10, 10, 800, 600)};
    const struct {
        const char* name;
        QList<QRect> areas;
        int primary;
        QPoint p;
        int expected;
    } cases[] = {
        {"at the primary's corner", twoAreas, 1, {0, 0}, 0},
        {"29 px right of and below the left corner", twoAreas, 0, {-1251, 129}, 1},
        {"29 px left of and above the left corner", twoAreas, 0, {-1309, 71}, 1},
        {"30 px right of the left corner", twoAreas, 0, {-1250, 100}, 0},
        {"30 px below the left corner", twoAreas, 0, {-1280, 130}, 0},
        {"30 px off falls back to the primary", twoAreas, 1, {30, 0}, 1},
        {"the first of two close corners", sameCorner, 0, {5, 5}, 0},
        {"no close corner and a negative primary", twoAreas, -1, {500, 500}, 0},
        {"no close corner and a missing primary", twoAreas, 5, {500, 500}, 0},
        {"far away at the ends of int", twoAreas, 1, {INT_MIN, INT_MAX}, 1},
        {"no screens", {}, 0, {0, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(maximizedScreen(c.areas, c.primary, c.p), c.expected);
    }
}

} // namespace
