#include "vantler/TimeAxis.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>

namespace {

constexpr double kDay = 86400.0;
constexpr double kSteps[] = {0.001, 0.002, 0.005, 0.01, 0.02, 0.05,  0.1,   0.2,   0.5,
                             1,     2,     5,     10,   15,   30,    60,    120,   300,
                             600,   900,   1800,  3600, 7200, 10800, 21600, 43200, kDay};
// Ticks never crowd more than this: a bound on the work for any span.
constexpr double kMaxTicks = 1000;

QDateTime utc(double time) {
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(time * 1000.0)), QTimeZone::utc());
}

QString label(double time, double step) {
    const QDateTime at = utc(time);
    const bool midnight = std::fmod(time, kDay) == 0.0;
    if (step >= kDay || midnight)
        return at.toString(QStringLiteral("yyyy-MM-dd"));
    if (step >= 60)
        return at.toString(QStringLiteral("HH:mm"));
    if (step >= 1)
        return at.toString(QStringLiteral("HH:mm:ss"));
    return at.toString(QStringLiteral("HH:mm:ss.zzz"));
}

} // namespace

double tickStep(double begin, double end, double widthPx, double minSpacingPx) {
    const double span = end - begin;
    if (!(span > 0) || !(widthPx > 0))
        return kDay;
    const double wanted = std::max(span * minSpacingPx / widthPx, span / kMaxTicks);
    for (double step : kSteps) {
        if (step >= wanted)
            return step;
    }
    // Days in a 1-2-5 sequence.
    double days = 1;
    for (int i = 0; days * kDay < wanted; ++i)
        days *= (i % 3 == 1) ? 2.5 : 2;
    return days * kDay;
}

std::vector<TimeTick> timeTicks(double begin, double end, double widthPx, double minSpacingPx) {
    std::vector<TimeTick> ticks;
    if (!std::isfinite(begin) || !std::isfinite(end) || !(end > begin))
        return ticks;
    const double step = tickStep(begin, end, widthPx, minSpacingPx);
    const double first = std::ceil(begin / step);
    // Multiples of the step computed anew each time, so sub-second steps do not drift; the
    // count bound also ends the loop where times are too large for the step to change them.
    for (int n = 0; n <= kMaxTicks && (first + n) * step <= end; ++n) {
        const double k = first + n;
        const double t = step < 1 ? std::round(k * step * 1000.0) / 1000.0 : k * step;
        ticks.push_back({t, label(t, step)});
    }
    return ticks;
}

QString formatUtc(double time) {
    return utc(time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}
