#ifndef PARVANE_VANTLER_VIEWRANGE_H
#define PARVANE_VANTLER_VIEWRANGE_H

// The span of time on screen, in epoch seconds. Zooming and panning keep the span between a
// millisecond and a hundred times the whole data span, so no amount of wheel turns makes it
// vanish or overflow.
struct ViewRange {
    double begin = 0.0;
    double end = 1.0;

    double span() const { return end - begin; }
    // The range showing the data span [first, last], with a little room at both ends (a single
    // sample gets a second around it).
    static ViewRange around(double first, double last);

    // Shrinks (factor < 1) or widens (factor > 1) the span, keeping time anchor at its place.
    void zoom(double factor, double anchor, const ViewRange& whole);
    // Shows [from, to] (in either order).
    void select(double from, double to, const ViewRange& whole);
    // Moves the span by delta seconds.
    void pan(double delta);

private:
    void setSpan(double newBegin, double newSpan, const ViewRange& whole);
};

#endif
