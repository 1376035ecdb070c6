/*
 * Applies demeaning, detrending, a Butterworth filter and conversion to nanometres to traces,
 * leaving the source set untouched. For each trace planProcessing first settles what can be done
 * and builds the header and labels, then every segment is processed by itself in double precision
 * and stored as floats in a new pyramid. Traces run in parallel, each writing only to its own
 * result and message list. The plan must come before the samples, because it may drop the filter
 * from the spec.
 */
#include "vantler/Processing.h"

#include "vantler/ParallelWork.h"
#include "vantler/ProcessingTexts.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QString hertz(double f) {
    return QString::number(f, 'g', 6);
}

QString filterLabel(const FilterSpec& f, const ProcessingTexts& t) {
    QString text;
    switch (f.kind) {
    case FilterSpec::None:
        return QString();
    case FilterSpec::HighPass:
        text = t.highPass + QLatin1Char(' ') + hertz(f.low);
        break;
    case FilterSpec::LowPass:
        text = t.lowPass + QLatin1Char(' ') + hertz(f.high);
        break;
    case FilterSpec::BandPass:
    case FilterSpec::BandStop:
        text = (f.kind == FilterSpec::BandPass ? t.bandPass : t.bandStop) + QLatin1Char(' ') +
               hertz(f.low) + QChar(0x2013) + hertz(f.high);
        break;
    }
    // A band-pass from 1 to 5 of order 4 reads as the band-pass text, "1–5", the hertz text and
    // "×4".
    text += QLatin1Char(' ') + t.hz + QStringLiteral(" \u00d7") + QString::number(f.order);
    // The starting value is named for both kinds of start only with zero phase; a one-pass filter
    // that starts from its first value gets no note.
    if (f.zeroPhase)
        text += QStringLiteral(", ") + t.zeroPhase + QLatin1Char(' ') +
                (f.fromZero ? t.fromZero : t.fromFirstValue);
    else if (f.fromZero)
        text += QStringLiteral(", ") + t.fromZero;
    return text;
}

// The first corner of filter out of range for any segment of trace, with that segment's
// rate; 0 when all are in range.
double badCorner(const Trace& trace, const FilterSpec& filter, double* rate) {
    for (const Segment& s : trace.segments) {
        const double corner = filter.cornerOutOfRange(s.samprate);
        if (corner != 0.0) {
            *rate = s.samprate;
            return corner;
        }
    }
    return 0.0;
}

// Rounding to float happens once, after all steps. The copy keeps the segment's calib even when
// the samples have already been multiplied by it, so the trace's nanometres flag must be checked
// before calib is used again.
Segment processSegment(const Segment& source, const ProcessingSpec& spec, bool nanometres) {
    const std::vector<double> x = processedSamples(source, spec, nanometres);
    SampleVector out(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        out[i] = float(x[i]);
    Segment result = source;
    result.samples = MinMaxPyramid(std::move(out));
    return result;
}

// Whether every segment of trace says how many nanometres a count is.
bool calibrated(const Trace& trace) {
    for (const Segment& s : trace.segments) {
        if (!(s.calib != 0.0 && std::isfinite(s.calib)))
            return false;
    }
    // False for a trace without segments, which also lets nanometreLabel take the first segment
    // unchecked. A single uncalibrated segment keeps the whole trace in its own units, so one
    // trace never mixes two.
    return !trace.segments.empty();
}

// The unit text of a trace asked for in nanometres: "nm", with the period of the first
// segment's calibration where it has one.
QString nanometreLabel(const Trace& trace, const ProcessingTexts& t) {
    const double period = trace.segments.front().calper;
    return period > 0.0 ? t.nanometresAt.arg(QString::number(period, 'g', 6)) : t.nanometres;
}

// The spec is taken by value because planProcessing may clear its filter; the segments must then
// use that changed copy, not the caller's.
Trace processTrace(const Trace& source, ProcessingSpec spec, QStringList* messages,
                   ProcessingProgress* progress) {
    Trace trace = planProcessing(source, &spec, messages);
    for (const Segment& s : source.segments) {
        trace.segments.push_back(processSegment(s, spec, trace.nanometres));
        if (progress)
            progress->done += s.samples.size();
    }
    return trace;
}

} // namespace

QString processingLabel(const ProcessingSpec& spec) {
    const ProcessingTexts& t = processingTexts();
    QStringList steps;
    if (spec.demean)
        steps << t.demean;
    if (spec.detrend)
        steps << t.detrend;
    if (spec.filter.kind != FilterSpec::None)
        steps << filterLabel(spec.filter, t);
    return steps.join(QStringLiteral(", "));
}

// Returns the trace without segments, which the caller adds. One segment with a corner out of
// range drops the filter for the whole trace, while demeaning and detrending stay. If a 30 Hz
// corner is refused for a segment sampled at 40 Hz, the message names 30 and the limit 40 / 2 =
// 20.
Trace planProcessing(const Trace& source, ProcessingSpec* spec, QStringList* messages) {
    const ProcessingTexts& t = processingTexts();
    double rate = 0.0;
    const double corner = badCorner(source, spec->filter, &rate);
    if (corner != 0.0) {
        *messages << t.cornerOutOfRange.arg(source.name(), hertz(corner), hertz(rate / 2.0));
        spec->filter = FilterSpec();
    }
    Trace trace;
    trace.net = source.net;
    trace.sta = source.sta;
    trace.chan = source.chan;
    trace.loc = source.loc;
    trace.samprate = source.samprate;
    // Built after the filter check, so the label lists only steps that are really applied.
    trace.processing = processingLabel(*spec);
    trace.nanometres = spec->units == Units::Nanometres && calibrated(source);
    if (trace.nanometres) {
        trace.units = nanometreLabel(source, t);
    } else if (spec->units == Units::Nanometres) {
        trace.units = t.uncalibrated;
        *messages << t.noCalibration.arg(source.name());
    }
    return trace;
}

std::vector<double> processedSamples(const Segment& segment, const ProcessingSpec& spec,
                                     bool nanometres) {
    const SampleVector& in = segment.samples.samples();
    std::vector<double> x(in.begin(), in.end());
    processSamples(spec, segment.samprate, x.data(), long(x.size()));
    // The factor is not checked here: pass nanometres as true only for a trace that planProcessing
    // marked so, or a zero or non-finite calib would spoil the samples.
    if (nanometres) {
        for (double& v : x)
            v *= segment.calib;
    }
    return x;
}

void removeMean(double* x, long n) {
    if (n <= 0)
        return;
    double sum = 0.0;
    for (long i = 0; i < n; ++i)
        sum += x[i];
    const double mean = sum / double(n);
    for (long i = 0; i < n; ++i)
        x[i] -= mean;
}

void removeTrend(double* x, long n) {
    // With one sample stt would be 0 and the slope 0 / 0, so only the mean is removed.
    if (n < 2) {
        removeMean(x, n);
        return;
    }
    // Least squares against i - c, c the middle index, so the two sums are independent.
    const double c = double(n - 1) / 2.0;
    // For 1, 3, 5 the middle index is 1 and t runs -1, 0, 1: sy is 9, sty 4 and stt 2, so the mean
    // is 3, the slope 2 and every residual 0.
    double sy = 0.0, sty = 0.0, stt = 0.0;
    for (long i = 0; i < n; ++i) {
        const double t = double(i) - c;
        sy += x[i];
        sty += t * x[i];
        stt += t * t;
    }
    const double mean = sy / double(n);
    const double slope = sty / stt;
    for (long i = 0; i < n; ++i)
        x[i] -= mean + slope * (double(i) - c);
}

// The filter comes last so that it does not respond to an offset or drift already asked to be
// removed. processingLabel lists the steps in this same order, so change both together.
void processSamples(const ProcessingSpec& spec, double rate, double* x, long n) {
    if (spec.demean)
        removeMean(x, n);
    if (spec.detrend)
        removeTrend(x, n);
    if (spec.filter.kind != FilterSpec::None)
        applyButterworth(designButterworth(spec.filter, rate), spec.filter, x, n);
}

// Skips the same traces as processTraceSet, so this is the amount that a full run adds to
// progress->done.
int64_t samplesToProcess(const TraceSet& source, const std::vector<ProcessingSpec>& specs) {
    int64_t total = 0;
    for (size_t i = 0; i < source.traces.size() && i < specs.size(); ++i) {
        if (specs[i].isNone())
            continue;
        for (const Segment& s : source.traces[i].segments)
            total += s.samples.size();
    }
    return total;
}

std::shared_ptr<TraceSet> processTraceSet(const TraceSet& source,
                                          const std::vector<ProcessingSpec>& specs,
                                          ProcessingProgress* progress, int threads) {
    auto set = std::make_shared<TraceSet>();
    set->path = source.path;
    set->tableRead = source.tableRead;
    set->messages = source.messages;
    const size_t count = source.traces.size();
    set->traces.resize(count);
    // Separate lists need no lock, and joining them afterwards gives messages in trace order
    // whichever thread ends first.
    std::vector<QStringList> messages(count);
    // Each trace on its own: each fills only its own slots.
    runInParallel(count, threads, [&](size_t i) {
        // A trace beyond the end of specs, or with nothing to do, is copied as it is.
        const bool process = i < specs.size() && !specs[i].isNone();
        set->traces[i] = process ? processTrace(source.traces[i], specs[i], &messages[i], progress)
                                 : source.traces[i];
    });
    for (const QStringList& m : messages)
        set->messages << m;
    return set;
}

int processingThreads() {
    return machineThreads();
}
