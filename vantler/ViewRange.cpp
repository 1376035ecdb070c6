/*
 * Does the arithmetic of the visible time span. Zooming and selecting go through setSpan, which
 * bounds the length and ignores non-finite results; panning shifts both ends alike.
 */
#include "vantler/ViewRange.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMinSpan = 0.001;
constexpr double kMaxWidening = 100.0;
constexpr double kMargin = 0.01; // of the span, at each end of the whole view

// The inner max keeps the upper bound from falling below the lower one, which std::clamp requires,
// even for a whole span of 0.
double clampSpan(double span, const ViewRange& whole) {
    return std::clamp(span, kMinSpan, std::max(whole.span() * kMaxWidening, kMinSpan));
}

} // namespace

ViewRange ViewRange::around(double first, double last) {
    if (!(last > first))
        return {first - 1.0, first + 1.0};
    const double pad = (last - first) * kMargin;
    return {first - pad, last + pad};
}

void ViewRange::setSpan(double newBegin, double newSpan, const ViewRange& whole) {
    newSpan = clampSpan(newSpan, whole);
    if (!std::isfinite(newBegin) || !std::isfinite(newSpan))
        return;
    begin = newBegin;
    end = newBegin + newSpan;
}

void ViewRange::zoom(double factor, double anchor, const ViewRange& whole) {
    if (!(factor > 0) || !std::isfinite(anchor))
        return;
    // Clamped before the new begin is worked out, or the anchor would slip at the limits. Span 0
    // to 100, anchor 25, factor 0.8: ratio 0.25, new span 80, new begin 5.
    const double newSpan = clampSpan(span() * factor, whole);
    const double ratio = span() > 0 ? (anchor - begin) / span() : 0.5;
    setSpan(anchor - ratio * newSpan, newSpan, whole);
}

void ViewRange::select(double from, double to, const ViewRange& whole) {
    const double lo = std::min(from, to);
    const double hi = std::max(from, to);
    const double newSpan = clampSpan(hi - lo, whole);
    setSpan((lo + hi) / 2 - newSpan / 2, newSpan, whole);
}

void ViewRange::pan(double delta) {
    if (!std::isfinite(delta))
        return;
    begin += delta;
    end += delta;
}
