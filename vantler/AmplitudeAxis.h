#ifndef PARVANE_VANTLER_AMPLITUDEAXIS_H
#define PARVANE_VANTLER_AMPLITUDEAXIS_H

#include <QFont>
#include <QString>

#include <vector>

// One labelled mark on a trace's amplitude axis.
struct AmplitudeTick {
    double value;
    QString label;
};

// How the values of one axis are written, the same for all its labels: divided by
// 10^exponent (a multiple of 3, written as its SI prefix, or as a power of ten past the
// prefixes), with decimals digits after the point.
struct AmplitudeFormat {
    int exponent = 0;
    int decimals = 0;
};

// The format for values up to largest in magnitude on whole multiples of step: plain digits
// while largest has at most six digits before the point and is not below 10^-3, else scaled
// so that at most three digits stand before the point; decimals enough for step.
AmplitudeFormat amplitudeFormat(double largest, double step);

// value in format f: thousands separated by a thin space ("-12 345", "0.25"), a scaled value
// followed by a thin space and its prefix ("1.4 G", "250 µ"); no "-0".
QString formatAmplitude(double value, const AmplitudeFormat& f);

// value alone, to the precision step, in the format of amplitudeFormat(max(|value|, step), step).
QString formatAmplitude(double value, double step);

// The ticks for values from min to max drawn over heightPx pixel rows, all labelled in one
// format: the smallest 1-2-5 step that keeps ticks at least minSpacingPx apart, on whole
// multiples of the step, or a smaller one where that leaves fewer than two ticks, as long as
// ticks stay labelPx (a label's height) apart. None when the range is empty or not finite, or
// the height holds no two labels.
std::vector<AmplitudeTick> amplitudeTicks(double min, double max, double heightPx,
                                          double minSpacingPx, double labelPx);

// font, or a smaller copy of it in which every label of ticks is at most widthPx wide.
QFont fittingFont(const QFont& font, const std::vector<AmplitudeTick>& ticks, double widthPx);

#endif
