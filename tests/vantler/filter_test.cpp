// The Butterworth filters and the processing of traces: magnitude responses against the
// defining formula, zero-phase symmetry, the attenuation of a sine, segments across a gap, and
// corners beyond a trace's Nyquist frequency.
#include "tests/support/InLanguage.h"
#include "vantler/Butterworth.h"
#include "vantler/Processing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace {

// Compares the Butterworth design and the trace processing with references computed here.
// expectedMagnitude gives the theoretical gain, and two parameterised suites measure the real one
// from it: FilterResponse takes the spectrum of an impulse response, SineAttenuation the settled
// peak of a sine. The filter and the mean and trend removal overwrite the buffer they are given,
// so a test that needs the input afterwards keeps a copy. The trace set tests wrap such buffers in
// segments, run processTraceSet and compare the samples, labels and messages that come back, using
// the single-buffer functions or a one-thread run as the reference.
constexpr double kPi = 3.14159265358979323846;

// A corner the kind does not use is passed as 0, which the response test relies on to skip it.
// fromZero keeps its default, so a test that wants it must set it afterwards.
FilterSpec spec(FilterSpec::Kind kind, double low, double high, int order, bool zeroPhase) {
    FilterSpec f;
    f.kind = kind;
    f.low = low;
    f.high = high;
    f.order = order;
    f.zeroPhase = zeroPhase;
    return f;
}

// The digital Butterworth magnitude by definition: the analogue low-pass prototype
// 1 / sqrt(1 + v^(2n)) at the pre-warped frequency w moved to the corners: v = w / wc for a
// low-pass, wc / w for a high-pass, (w^2 - wl wh) / ((wh - wl) w) for a band-pass and its
// inverse for a band-stop.
double expectedMagnitude(const FilterSpec& f, double rate, double freq) {
    // The tangent undoes the frequency squeeze of the bilinear transform. Its usual factor of
    // twice the rate is left out because every v below is a ratio in which it cancels.
    const auto warp = [rate](double x) { return std::tan(kPi * x / rate); };
    const double w = warp(freq), wl = warp(f.low), wh = warp(f.high);
    // Worked out for every kind but used by the two band kinds. At either corner it is +1 or -1:
    // with w = wh the numerator is wh (wh - wl), the same as the denominator.
    const double band = (w * w - wl * wh) / ((wh - wl) * w);
    double v = 0.0;
    switch (f.kind) {
    case FilterSpec::LowPass:
        v = w / wh;
        break;
    case FilterSpec::HighPass:
        v = wl / w;
        break;
    case FilterSpec::BandPass:
        v = band;
        break;
    case FilterSpec::BandStop:
        // At the centre of the stop band, where w^2 = wl wh, band is 0 and v becomes infinite,
        // which gives a magnitude of 0 below.
        v = 1.0 / band;
        break;
    case FilterSpec::None:
        break;
    }
    // The exponent is even, so the negative v of a band-pass below its centre does no harm. For a
    // 5 Hz low-pass of order 4 at 100 Hz, 10 Hz gives v = 0.3249 / 0.1584 = 2.05, v^8 = 314 and a
    // magnitude of 0.056.
    const double m2 = 1.0 / (1.0 + std::pow(v, 2 * f.order));
    // Zero-phase filtering runs forwards and backwards, so the gain applies twice: m2 is already
    // the square of one pass. A corner therefore reads 0.707 for one pass and 0.5 for zero-phase.
    return f.zeroPhase ? m2 : std::sqrt(m2);
}

// |DFT| of x at frequency freq.
double magnitudeAt(const std::vector<double>& x, double rate, double freq) {
    // Summed directly rather than by an FFT, so freq may be any value and need not fall on a bin
    // of the transform.
    std::complex<double> sum = 0.0;
    for (size_t n = 0; n < x.size(); ++n)
        sum += x[n] * std::polar(1.0, -2.0 * kPi * freq * double(n) / rate);
    // Dropping the phase makes the result independent of where the impulse stands in the buffer.
    return std::abs(sum);
}

// The name becomes the suffix of the generated test's name, so it must be unique in its table and
// use letters, digits and underscores.
struct ResponseCase {
    const char* name;
    FilterSpec filter;
    double rate;
};

class FilterResponse : public ::testing::TestWithParam<ResponseCase> {};

// The spectrum of a unit impulse is 1 at every frequency, so the spectrum of the filtered impulse
// is the filter's gain itself, with nothing to divide by.
TEST_P(FilterResponse, ImpulseResponseMatchesTheButterworthMagnitude) {
    const ResponseCase& c = GetParam();
    // A unit impulse amid zeros, long enough for the response to die away on both sides.
    std::vector<double> x(1 << 15, 0.0);
    x[x.size() / 2] = 1.0;
    applyButterworth(designButterworth(c.filter, c.rate), c.filter, x.data(), long(x.size()));
    // Fractions of the sampling rate, kept strictly between 0 and the Nyquist frequency at 0.5:
    // the formula divides by w, which is 0 at 0 Hz, and the tangent blows up at 0.5.
    for (double fraction : {0.002, 0.01, 0.03, 0.08, 0.1, 0.15, 0.2, 0.3, 0.4, 0.45, 0.49}) {
        const double f = fraction * c.rate;
        EXPECT_NEAR(magnitudeAt(x, c.rate, f), expectedMagnitude(c.filter, c.rate, f), 2e-4)
            << "at " << f << " Hz";
    }
    // The corners themselves sit at -3 dB for one pass.
    for (double corner : {c.filter.low, c.filter.high}) {
        // Zero marks a corner this kind does not have.
        if (corner > 0.0) {
            EXPECT_NEAR(magnitudeAt(x, c.rate, corner), expectedMagnitude(c.filter, c.rate, corner),
                        2e-4);
        }
    }
}

// Both odd and even orders appear because an odd order adds a single real pole to the prototype's
// conjugate pairs. The rates vary too, so a design that ignored the rate would miss the formula.
const ResponseCase kResponses[] = {
    {"lp_order2", spec(FilterSpec::LowPass, 0, 5, 2, false), 100},
    {"lp_order3_odd", spec(FilterSpec::LowPass, 0, 12.5, 3, false), 100},
    {"lp_order8_near_nyquist", spec(FilterSpec::LowPass, 0, 40, 8, false), 100},
    {"hp_order4", spec(FilterSpec::HighPass, 2, 0, 4, false), 100},
    {"hp_order5_odd", spec(FilterSpec::HighPass, 1, 0, 5, false), 40},
    {"bp_order4", spec(FilterSpec::BandPass, 1, 5, 4, false), 100},
    {"bp_order7_odd", spec(FilterSpec::BandPass, 3, 8, 7, false), 20},
    {"bp_order4_zero_phase", spec(FilterSpec::BandPass, 1, 5, 4, true), 100},
    {"hp_order8_zero_phase", spec(FilterSpec::HighPass, 4, 0, 8, true), 100},
    {"lp_order2_zero_phase", spec(FilterSpec::LowPass, 0, 20, 2, true), 200},
    {"bs_order4", spec(FilterSpec::BandStop, 2, 8, 4, false), 50},
    {"bs_order3_odd_zero_phase", spec(FilterSpec::BandStop, 1, 4, 3, true), 20},
};
INSTANTIATE_TEST_SUITE_P(Butterworth, FilterResponse, ::testing::ValuesIn(kResponses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ZeroPhase, KeepsASymmetricPulseSymmetricWhereOnePassDoesNot) {
    // An odd length puts a sample exactly in the middle: index 2000, with 2000 samples on either
    // side. The pulse has underflowed to 0 at both ends, so the edges add no step of their own.
    const long n = 4001, middle = n / 2;
    std::vector<double> pulse(n, 0.0);
    for (long i = 0; i < n; ++i)
        pulse[size_t(i)] = std::exp(-std::pow((i - middle) / 15.0, 2));
    // Largest difference between mirrored samples as a share of the peak, so the two limits below
    // do not depend on how much the band-pass weakens the pulse.
    const auto asymmetry = [&](bool zeroPhase) {
        std::vector<double> x = pulse;
        const FilterSpec f = spec(FilterSpec::BandPass, 0.5, 4, 4, zeroPhase);
        applyButterworth(designButterworth(f, 100), f, x.data(), n);
        double worst = 0.0, peak = 0.0;
        for (long k = 0; k <= middle; ++k) {
            worst = std::max(worst, std::abs(x[size_t(middle + k)] - x[size_t(middle - k)]));
            peak = std::max(peak, std::abs(x[size_t(middle + k)]));
        }
        return worst / peak;
    };
    EXPECT_LT(asymmetry(true), 1e-9);
    // The counter-check: one pass delays frequencies unequally and must skew the pulse, which
    // shows that the measure can detect asymmetry at all.
    EXPECT_GT(asymmetry(false), 0.1);
}

// amplitude * sin(2 pi f t) on offset, n samples at rate.
std::vector<double> offsetSine(long n, double rate, double f, double amplitude, double offset) {
    std::vector<double> x(static_cast<size_t>(n));
    for (long i = 0; i < n; ++i)
        x[size_t(i)] = offset + amplitude * std::sin(2.0 * kPi * f * double(i) / rate);
    return x;
}

// Half-open range: from is included, to is not.
double peakAbs(const std::vector<double>& x, size_t from, size_t to) {
    double peak = 0.0;
    for (size_t i = from; i < to; ++i)
        peak = std::max(peak, std::abs(x[i]));
    return peak;
}

struct SineCase {
    const char* name;
    FilterSpec filter;
    double frequency;
};

class SineAttenuation : public ::testing::TestWithParam<SineCase> {};

TEST_P(SineAttenuation, SteadyAmplitudeIsTheInputTimesTheMagnitude) {
    const SineCase& c = GetParam();
    const double rate = 100.0, amplitude = 1000.0;
    // 600 seconds of signal, of which the middle 200 are measured.
    std::vector<double> x = offsetSine(60000, rate, c.frequency, amplitude, 0.0);
    applyButterworth(designButterworth(c.filter, rate), c.filter, x.data(), long(x.size()));
    // Away from both ends, where the start (and for zero-phase the end) transient has gone.
    const double expected = amplitude * expectedMagnitude(c.filter, rate, c.frequency);
    // The tolerance is 5 units, a share of the input and not of the expected output, so strongly
    // attenuated cases are held to the same absolute error. It also covers crests that fall
    // between samples: 10 Hz at 100 Hz has ten samples a cycle.
    EXPECT_NEAR(peakAbs(x, 20000, 40000), expected, 0.005 * amplitude);
}

const SineCase kSines[] = {
    {"lp5_at_10hz_order4", spec(FilterSpec::LowPass, 0, 5, 4, false), 10},
    {"lp5_at_10hz_order8_zero_phase", spec(FilterSpec::LowPass, 0, 5, 8, true), 10},
    {"hp2_at_0_5hz_order2", spec(FilterSpec::HighPass, 2, 0, 2, false), 0.5},
    {"bp1_5_at_3hz_passes", spec(FilterSpec::BandPass, 1, 5, 4, true), 3},
    {"bp1_5_at_20hz_order6", spec(FilterSpec::BandPass, 1, 5, 6, false), 20},
    {"bs2_8_at_4hz_stops", spec(FilterSpec::BandStop, 2, 8, 4, true), 4},
    {"bs2_8_at_0_5hz_passes", spec(FilterSpec::BandStop, 2, 8, 4, false), 0.5},
};
INSTANTIATE_TEST_SUITE_P(Butterworth, SineAttenuation, ::testing::ValuesIn(kSines),
                         [](const auto& info) { return std::string(info.param.name); });

// The sine is 0 at sample 0, so the first value is exactly the offset of 50000. A filter starting
// from 0 would see that as a step and pass most of it; the limit of 20 is twice the sine's
// amplitude.
TEST(FilterStart, AConstantOffsetStartsNoTransient) {
    // A high-pass of a sine on a large offset: at rest at the first value, the offset is gone
    // from the first sample on instead of ringing down.
    std::vector<double> x = offsetSine(2000, 100, 10, 10, 50000);
    const FilterSpec f = spec(FilterSpec::HighPass, 1, 0, 4, false);
    applyButterworth(designButterworth(f, 100), f, x.data(), long(x.size()));
    EXPECT_LT(peakAbs(x, 0, x.size()), 20.0);
}

TEST(Detrend, RemovesMeanAndLineExactly) {
    std::vector<double> x(101);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 300.0 - 2.5 * double(i) + (i % 2 ? 1.0 : -1.0);
    std::vector<double> demeaned = x;
    removeMean(demeaned.data(), long(demeaned.size()));
    // The line averages 300 - 2.5 * 50 = 175 over indexes 0 to 100. With 51 even and 50 odd
    // indexes the alternation averages -1/101, so the mean is about 174.99 and the first value,
    // 299, becomes about 124.01.
    EXPECT_NEAR(demeaned[0], 300.0 - 1.0 - (300.0 - 2.5 * 50.0 - 1.0 / 101.0), 1e-9);
    removeTrend(x.data(), long(x.size()));
    // The alternating +-1 stays (less its tiny share of mean and slope).
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR(x[i], (i % 2 ? 1.0 : -1.0), 0.03) << i;
}

// Builds the summaries together with the samples, as processed segments are expected to have them.
Segment segment(double time, double rate, const std::vector<double>& values) {
    Segment s;
    s.time = time;
    s.samprate = rate;
    s.samples = MinMaxPyramid(SampleVector(values.begin(), values.end()));
    return s;
}

std::vector<double> valuesOf(const Segment& s) {
    const SampleVector& v = s.samples.samples();
    return std::vector<double>(v.begin(), v.end());
}

TEST(ProcessTraceSet, FiltersEachSegmentOnItsOwnAcrossAGap) {
    // Two runs with different offsets and a minute between them.
    const std::vector<double> first = offsetSine(3000, 100, 0.5, 400, 8000);
    const std::vector<double> second = offsetSine(3000, 100, 7, 100, -3000);
    TraceSet set;
    Trace trace;
    trace.sta = QStringLiteral("PAR1");
    trace.chan = QStringLiteral("HHZ00");
    trace.samprate = 100;
    // The first run lasts 30 s and ends at 1030, which leaves the minute up to 1090. Both hold
    // whole cycles, so their means are their offsets.
    trace.segments = {segment(1000.0, 100, first), segment(1090.0, 100, second)};
    set.traces = {trace};
    ProcessingSpec p;
    p.demean = true;
    p.filter = spec(FilterSpec::HighPass, 2, 0, 4, false);
    ProcessingProgress progress;
    const auto out = processTraceSet(set, {p}, &progress);
    ASSERT_EQ(out->traces.size(), 1u);
    ASSERT_EQ(out->traces[0].segments.size(), 2u);
    // Progress counts samples over both segments, 3000 each.
    EXPECT_EQ(progress.done.load(), 6000);
    // Filtering a copy of each run by itself gives the reference. A filter state or a mean carried
    // over the gap would show up here, since the offsets differ by 11000.
    for (size_t s = 0; s < 2; ++s) {
        std::vector<double> alone = s == 0 ? first : second;
        processSamples(p, 100, alone.data(), long(alone.size()));
        const std::vector<double> got = valuesOf(out->traces[0].segments[s]);
        ASSERT_EQ(got.size(), alone.size());
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_NEAR(got[i], alone[i], 1e-3 * 400) << "segment " << s << " sample " << i;
        EXPECT_EQ(out->traces[0].segments[s].time, set.traces[0].segments[s].time);
    }
    // The summaries are those of the processed samples.
    const MinMax mm = out->traces[0].segments[1].samples.range(0, 3000);
    // 7 Hz lies well above the 2 Hz corner, so the sine keeps nearly its amplitude of 100 once the
    // offset of -3000 is gone.
    EXPECT_LT(mm.max, 150.0f);
    EXPECT_EQ(out->traces[0].processing, QString::fromUtf8("demean, HP 2 Hz \u00d74"));
    // The source is untouched.
    EXPECT_EQ(valuesOf(set.traces[0].segments[0])[0], float(first[0]));
}

TEST(ProcessTraceSet, LeavesATraceUnfilteredWhereACornerPassesItsNyquist) {
    TraceSet set;
    // The Nyquist frequencies are 10 and 50 Hz, so the 15 Hz corner used below suits the second
    // trace but not the first.
    for (double rate : {20.0, 100.0}) {
        Trace t;
        t.sta = rate == 20.0 ? QStringLiteral("SLOW") : QStringLiteral("FAST");
        t.chan = QStringLiteral("BHZ");
        t.samprate = rate;
        t.segments = {segment(0.0, rate, offsetSine(500, rate, 1, 10, 100))};
        set.traces.push_back(t);
    }
    ProcessingSpec p;
    p.demean = true;
    p.filter = spec(FilterSpec::BandPass, 1, 15, 4, true);
    // One spec per trace, matched by position.
    const auto out = inLanguage(1, [&] { return processTraceSet(set, {p, p}); });
    ASSERT_EQ(out->messages.size(), 1);
    EXPECT_TRUE(out->messages[0].startsWith(QStringLiteral("SLOW.BHZ: ")));
    // The message must give both the offending corner, 15, and the limit it passes, 10. The
    // surrounding spaces keep digits inside a longer number from matching.
    EXPECT_TRUE(out->messages[0].contains(QStringLiteral(" 15 ")));
    EXPECT_TRUE(out->messages[0].contains(QStringLiteral(" 10 ")));
    // Mean removed, not filtered; the label says so.
    std::vector<double> demeaned = offsetSine(500, 20, 1, 10, 100);
    removeMean(demeaned.data(), long(demeaned.size()));
    const std::vector<double> slow = valuesOf(out->traces[0].segments[0]);
    for (size_t i = 0; i < slow.size(); ++i)
        ASSERT_NEAR(slow[i], demeaned[i], 1e-4);
    EXPECT_EQ(out->traces[0].processing, QString::fromUtf8("без среднего"));
    EXPECT_TRUE(out->traces[1].processing.contains(QString::fromUtf8("ПФ 1\u201315 Гц")));
}

TEST(ProcessingLabel, SaysWhereEachPassStartsInBothLanguages) {
    FilterSpec fromZero = spec(FilterSpec::BandStop, 2, 8, 5, true);
    fromZero.fromZero = true;
    // The start is named for zero-phase filters, while the one-pass case ends at the order. In
    // inLanguage, 0 selects the English texts and 1 the Russian ones.
    const struct {
        FilterSpec filter;
        const char* english;
        const char* russian;
    } cases[] = {
        {spec(FilterSpec::BandPass, 1, 5, 4, false), "BP 1\u20135 Hz \u00d74",
         "ПФ 1\u20135 Гц \u00d74"},
        {spec(FilterSpec::BandPass, 0.5, 8, 6, true),
         "BP 0.5\u20138 Hz \u00d76, zero-phase from the first value",
         "ПФ 0.5\u20138 Гц \u00d76, нуль-фазовый от первого значения"},
        {fromZero, "BS 2\u20138 Hz \u00d75, zero-phase from 0",
         "РФ 2\u20138 Гц \u00d75, нуль-фазовый от 0"},
    };
    for (const auto& c : cases) {
        ProcessingSpec p;
        p.filter = c.filter;
        EXPECT_EQ(inLanguage(0, [&] { return processingLabel(p); }), QString::fromUtf8(c.english));
        EXPECT_EQ(inLanguage(1, [&] { return processingLabel(p); }), QString::fromUtf8(c.russian));
    }
}

TEST(ProcessTraceSet, GivesTheSameTracesAndMessagesOnAnyNumberOfThreads) {
    TraceSet set;
    // Lengths differ from trace to trace, so parallel work need not finish in the order of the
    // set, yet traces and messages must still come out in that order.
    for (int t = 0; t < 7; ++t) {
        Trace trace;
        trace.sta = QStringLiteral("S%1").arg(t);
        trace.chan = QStringLiteral("BHZ");
        const double rate = t == 3 ? 10.0 : 100.0; // its Nyquist is below the high corner
        trace.samprate = rate;
        trace.segments = {segment(0.0, rate, offsetSine(5000 + 100 * t, rate, 2, 300, 40 * t)),
                          segment(100.0, rate, offsetSine(700, rate, 9, 50, -t))};
        set.traces.push_back(trace);
    }
    ProcessingSpec p;
    p.detrend = true;
    p.filter = spec(FilterSpec::BandPass, 1, 8, 6, true);
    const std::vector<ProcessingSpec> specs(set.traces.size() - 1, p); // the last as read
    const auto serial = processTraceSet(set, specs, nullptr, 1);
    // 16 threads are more than the seven traces, which covers workers that find nothing to do.
    for (int threads : {2, 4, 16}) {
        const auto parallel = processTraceSet(set, specs, nullptr, threads);
        EXPECT_EQ(parallel->messages, serial->messages) << threads;
        ASSERT_EQ(parallel->traces.size(), serial->traces.size());
        for (size_t t = 0; t < serial->traces.size(); ++t) {
            EXPECT_EQ(parallel->traces[t].processing, serial->traces[t].processing);
            // Compared exactly, with no tolerance: sharing out the work must not change the
            // arithmetic within a segment.
            for (size_t s = 0; s < 2; ++s)
                EXPECT_EQ(valuesOf(parallel->traces[t].segments[s]),
                          valuesOf(serial->traces[t].segments[s]))
                    << threads << " threads, trace " << t << " segment " << s;
        }
    }
    ASSERT_EQ(serial->messages.size(), 1);
    EXPECT_TRUE(serial->messages[0].startsWith(QStringLiteral("S3.BHZ")));
}

TEST(FilterSpecCorners, OutOfRangeCornersAreNamed) {
    // The result is the offending corner, or 0 when all is well. Exactly half the rate already
    // counts as out of range, while 49.9 passes, as does the unused low corner of 0.
    EXPECT_EQ(spec(FilterSpec::LowPass, 0, 50, 4, false).cornerOutOfRange(100), 50.0);
    EXPECT_EQ(spec(FilterSpec::LowPass, 0, 49.9, 4, false).cornerOutOfRange(100), 0.0);
    // A corner that the kind needs but that is 0 cannot be returned as itself, since 0 means in
    // range, so -1 stands for it.
    EXPECT_EQ(spec(FilterSpec::HighPass, 0, 0, 4, false).cornerOutOfRange(100), -1.0);
    EXPECT_EQ(spec(FilterSpec::BandPass, 1, 60, 4, false).cornerOutOfRange(100), 60.0);
    EXPECT_EQ(spec(FilterSpec::None, 0, 0, 4, false).cornerOutOfRange(100), 0.0);
}

} // namespace
