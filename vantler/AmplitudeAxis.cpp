/*
 * Places amplitude ticks at round values and writes their labels. amplitudeTicks turns the minimum
 * pixel spacing into a value step, which niceStep rounds up, and hands that step to
 * formatAmplitude with each value, so the step sets the decimals.
 */
#include "vantler/AmplitudeAxis.h"

#include <cmath>

namespace {

constexpr double kLargest = 1e9;
constexpr double kFinest = 1e-4;
const QChar kThinSpace(0x2009);

// Needs a positive, finite rough. For 0.03 the decade is 0.01 and 5 is the first multiplier that
// reaches it, giving 0.05; 7 passes all three and gives 10.
double niceStep(double rough) {
    const double decade = std::pow(10.0, std::floor(std::log10(rough)));
    for (double m : {1.0, 2.0, 5.0}) {
        if (m * decade >= rough)
            return m * decade;
    }
    return 10.0 * decade;
}

QString grouped(const QString& digits) {
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // Counts digits from the right: of 12345, only i = 2 leaves a multiple of three.
        if (i > 0 && (n - i) % 3 == 0)
            out += kThinSpace;
        out += digits[i];
    }
    return out;
}

} // namespace

QString formatAmplitude(double value, double step) {
    if (std::abs(value) >= kLargest || (step > 0 && step < kFinest))
        return QString::number(value, 'g', 4);
    // A step of 0.05 gives 1.3, hence 2 decimals; the 1e-9 stops rounding error in log10 from
    // adding one.
    const int decimals = step > 0 && step < 1 ? int(std::ceil(-std::log10(step) - 1e-9)) : 0;
    QString text = QString::number(std::abs(value), 'f', decimals);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point);
    // No "-0" for a negative value that rounds to zero.
    const bool negative = value < 0 && std::abs(value) >= 0.5 * std::pow(10.0, -decimals);
    return (negative ? QStringLiteral("-") : QString()) + grouped(whole) + fraction;
}

std::vector<AmplitudeTick> amplitudeTicks(double min, double max, double heightPx,
                                          double minSpacingPx) {
    std::vector<AmplitudeTick> ticks;
    // The negated comparisons also turn away NaN.
    if (!(max > min) || !(heightPx >= 2 * minSpacingPx) || !std::isfinite(max - min))
        return ticks;
    const double step = niceStep((max - min) * minSpacingPx / heightPx);
    // Multiplying a whole k avoids the error that repeated adding of step would build up.
    for (double k = std::ceil(min / step); k * step <= max; k += 1.0) {
        const double v = k * step;
        ticks.push_back({v, formatAmplitude(v, step)});
    }
    return ticks;
}
