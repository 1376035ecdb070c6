/*
 * Places round-numbered ticks on an amplitude scale, labels them and shrinks a font until the
 * labels fit. amplitudeTicks turns the range and pixel height into a 1-2-5 step, derives one
 * AmplitudeFormat from the outermost tick and that step, and formats each tick with it, so labels
 * of one axis share prefix and decimals. fittingFont works on the finished labels and so comes
 * after. Nothing is kept between calls.
 */
#include "vantler/AmplitudeAxis.h"

#include <QCoreApplication>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

// Values of seven digits and more, or below this, are scaled.
constexpr double kPlainLargest = 1e6;
constexpr double kPlainSmallest = 1e-3;
constexpr int kMaxDecimals = 15;
const QChar kThinSpace(0x2009);

// Smallest 1, 2 or 5 times a power of ten that is not below rough, which must be positive: 0.3 has
// decade 0.1 and gives 0.5, 7 gives 10.
double niceStep(double rough) {
    const double decade = std::pow(10.0, std::floor(std::log10(rough)));
    for (double m : {1.0, 2.0, 5.0}) {
        if (m * decade >= rough)
            return m * decade;
    }
    return 10.0 * decade;
}

// The 1-2-5 step below step.
double smallerStep(double step) {
    // The small addition keeps a logarithm that lands just under a whole number from picking the
    // decade below.
    const double decade = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const double m = std::round(step / decade);
    return m >= 5.0 ? 2.0 * decade : (m >= 2.0 ? decade : 0.5 * decade);
}

// Expects bare digits without sign or point, since it counts from the right end: 1234567 is split
// before the digits with 6 and 3 left.
QString grouped(const QString& digits) {
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += kThinSpace;
        out += digits[i];
    }
    return out;
}

// The SI prefix of 10^exponent, or "×10^exponent" past them.
QString prefix(int exponent) {
    switch (exponent) {
    case -18:
        return QCoreApplication::translate("AmplitudeAxis", "a");
    case -15:
        return QCoreApplication::translate("AmplitudeAxis", "f");
    case -12:
        return QCoreApplication::translate("AmplitudeAxis", "p");
    case -9:
        return QCoreApplication::translate("AmplitudeAxis", "n");
    case -6:
        return QCoreApplication::translate("AmplitudeAxis", "\u00b5");
    case -3:
        return QCoreApplication::translate("AmplitudeAxis", "m");
    case 3:
        return QCoreApplication::translate("AmplitudeAxis", "k");
    case 6:
        return QCoreApplication::translate("AmplitudeAxis", "M");
    case 9:
        return QCoreApplication::translate("AmplitudeAxis", "G");
    case 12:
        return QCoreApplication::translate("AmplitudeAxis", "T");
    case 15:
        return QCoreApplication::translate("AmplitudeAxis", "P");
    case 18:
        return QCoreApplication::translate("AmplitudeAxis", "E");
    default:
        return QStringLiteral("\u00d710^") + QString::number(exponent);
    }
}

} // namespace

// The exponent is a multiple of 3, rounded down also for negatives: 2.5e6 gives 6, 5e-4 gives -6
// (shown as 500 µ). With exponent 6, a step of 2e5 scales to 0.2 and needs one decimal.
AmplitudeFormat amplitudeFormat(double largest, double step) {
    AmplitudeFormat f;
    largest = std::abs(largest);
    if (std::isfinite(largest) && largest > 0.0 &&
        (largest >= kPlainLargest || largest < kPlainSmallest))
        f.exponent = 3 * int(std::floor(std::floor(std::log10(largest) + 1e-12) / 3.0));
    const double scaled = step / std::pow(10.0, f.exponent);
    // Enough decimals for a step of one significant digit; the 1e-9 stops rounding error from
    // adding a decimal at exact powers of ten.
    if (scaled > 0.0 && scaled < 1.0 && std::isfinite(scaled))
        f.decimals = std::min(kMaxDecimals, int(std::ceil(-std::log10(scaled) - 1e-9)));
    return f;
}

QString formatAmplitude(double value, const AmplitudeFormat& f) {
    const double scaled = value / std::pow(10.0, f.exponent);
    // Formatted without its sign, so that grouped() sees only digits; the sign is put back below.
    QString text = QString::number(std::abs(scaled), 'f', f.decimals);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point);
    // No "-0" for a negative value that rounds to zero.
    const bool negative = scaled < 0 && std::abs(scaled) >= 0.5 * std::pow(10.0, -f.decimals);
    text = (negative ? QStringLiteral("-") : QString()) + grouped(whole) + fraction;
    // An exact zero needs neither decimals nor prefix on a scaled axis.
    if (f.exponent != 0 && scaled == 0.0)
        return QStringLiteral("0");
    if (f.exponent != 0)
        text += kThinSpace + prefix(f.exponent);
    return text;
}

// Taking the larger of value and step keeps a value near zero on the scale of its step.
QString formatAmplitude(double value, double step) {
    return formatAmplitude(value, amplitudeFormat(std::max(std::abs(value), step), step));
}

std::vector<AmplitudeTick> amplitudeTicks(double min, double max, double heightPx,
                                          double minSpacingPx, double labelPx) {
    std::vector<AmplitudeTick> ticks;
    const double range = max - min;
    // The negated comparisons also reject NaN. A positive labelPx is what ends the loop below.
    if (!(max > min) || !std::isfinite(range) || !(heightPx >= 2.0 * labelPx) || !(labelPx > 0))
        return ticks;
    double step = niceStep(range * std::max(minSpacingPx, labelPx) / heightPx);
    const auto count = [min, max](double s) {
        return std::floor(max / s) - std::ceil(min / s) + 1;
    };
    // A coarse step can miss a short range: for 1 to 9 over 100 px with 40 px spacing and 12 px
    // labels, step 5 hits only 5, so step 2 (25 px apart) is taken and gives 2, 4, 6, 8.
    while (count(step) < 2 && smallerStep(step) * heightPx / range >= labelPx)
        step = smallerStep(step);
    const double first = std::ceil(min / step), last = std::floor(max / step);
    const AmplitudeFormat format =
        amplitudeFormat(std::max(std::abs(first), std::abs(last)) * step, step);
    // Multiplying a whole k avoids accumulated error and makes the zero tick exactly 0, which
    // formatAmplitude tests for.
    for (double k = first; k <= last; k += 1.0)
        ticks.push_back({k * step, formatAmplitude(k * step, format)});
    return ticks;
}

namespace {

double widestLabel(const QFont& font, const std::vector<AmplitudeTick>& ticks) {
    const QFontMetricsF metrics(font);
    double widest = 0.0;
    for (const AmplitudeTick& tick : ticks)
        widest = std::max(widest, metrics.horizontalAdvance(tick.label));
    return widest;
}

} // namespace

QFont fittingFont(const QFont& font, const std::vector<AmplitudeTick>& ticks, double widthPx) {
    QFont fitted = font;
    // Advances do not shrink exactly with the size: a few rounds, each a little below the
    // ratio, down to one pixel.
    for (int round = 0; round < 8; ++round) {
        const double widest = widestLabel(fitted, ticks);
        // Past this point widest exceeds a positive widthPx, so the division is sound; a width of
        // zero or less leaves the font as it is.
        if (widest <= widthPx || !(widthPx > 0.0))
            break;
        const double ratio = widthPx / widest * 0.95;
        // Qt reports a pixel size of -1 for a font set in points, so each font is scaled in its
        // own unit.
        if (fitted.pixelSize() > 0)
            fitted.setPixelSize(std::max(1, int(std::floor(fitted.pixelSize() * ratio))));
        else
            fitted.setPointSizeF(std::max(0.5, fitted.pointSizeF() * ratio));
    }
    return fitted;
}
