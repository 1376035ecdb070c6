#ifndef PARVANE_VANTLER_AMPLITUDEAXIS_H
#define PARVANE_VANTLER_AMPLITUDEAXIS_H

#include <QString>

#include <vector>

// One labelled mark on a trace's amplitude axis.
struct AmplitudeTick {
    double value;
    QString label;
};

// The ticks for values from min to max drawn over heightPx pixel rows: the smallest 1-2-5
// step that keeps ticks at least minSpacingPx apart, on whole multiples of the step; none when
// the range is empty or the height holds fewer than two ticks' spacing.
std::vector<AmplitudeTick> amplitudeTicks(double min, double max, double heightPx,
                                          double minSpacingPx);

// value written with the decimals step needs and its thousands separated by a thin space
// ("-12 345", "0.25"); values of 10^9 and beyond, or below 10^-4 in step, in exponent form.
QString formatAmplitude(double value, double step);

#endif
