#ifndef PARVANE_VANTLER_TIMEAXIS_H
#define PARVANE_VANTLER_TIMEAXIS_H

#include <QString>

#include <vector>

// One labelled mark on the time axis.
struct TimeTick {
    double time; // epoch seconds, UTC
    QString label;
};

// The ticks of a UTC time axis from begin to end drawn over widthPx pixels: the smallest step of
// 1-2-5 fractions of a second, 1/2/5/10/15/30 seconds or minutes, 1/2/3/6/12 hours or 1/2/5/10/
// 20/50... days that keeps ticks at least minSpacingPx apart, on whole multiples of the step.
// Labels fit the step: "HH:MM:SS.mmm", "HH:MM:SS", "HH:MM", or the date "YYYY-MM-DD" (also used
// for a tick at midnight, so the day stays readable).
std::vector<TimeTick> timeTicks(double begin, double end, double widthPx, double minSpacingPx);

// The step timeTicks chooses, in seconds.
double tickStep(double begin, double end, double widthPx, double minSpacingPx);

// "YYYY-MM-DD HH:MM:SS.mmm" of an epoch time, UTC.
QString formatUtc(double time);

#endif
