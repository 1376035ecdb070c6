// vantler's processing and spectra, each against a plain baseline in the same run:
// - a zero-phase order-4 band-pass of a day of three 100 sps channels (25.9 million samples),
//   the filter alone and the whole copy (filter, float copy, min/max summaries rebuilt; on the
//   machine's cores and on one), against a plain C loop over the same second-order sections
//   (forwards, then backwards, each section's state in a std::vector loaded and stored per
//   sample);
// - the redraw of the filtered day at 1920 x 1080, against the redraw of the day as read;
// - the spectrogram of an hour at 100 sps in 1024-sample windows with half overlap, against a
//   plain C job doing the same (demean, Hann window, FFTW, power, 10 log10) for each window.
#include "TimeReporter.h"
#include "vantler/Processing.h"
#include "vantler/Spectrum.h"
#include "vantler/TraceRenderer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <fftw3.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

constexpr int kChannels = 3;
constexpr double kRate = 100.0;
// One channel holds 8,640,000 samples, so three make 25,920,000. The 100 here and in the hour
// below repeats kRate as an integer; a change of rate has to reach all three constants.
constexpr int64_t kDaySamples = 86400 * 100;
constexpr int64_t kHourSamples = 3600 * 100;
constexpr int kWindow = 1024;

// The generator is seeded on each call, so the same n and seed give the same samples again. The
// multiply-add pass, the filter and the day thus work on equal data, with seeds 1 to 3 for the
// channels. The sine has a period of 2 pi / 0.0107, about 587 samples or 5.9 s at 100 sps, which
// lies below the 1 Hz edge of the band-pass.
std::vector<double> noisySine(int64_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 50.0);
    std::vector<double> x(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i)
        x[size_t(i)] = 2000.0 + 800.0 * std::sin(double(i) * 0.0107) + noise(random);
    return x;
}

// The day as read: three traces of one segment each, built once.
const TraceSet& day() {
    // A function-local static, so the cost of generating the day falls on the first caller. The
    // benchmarks call day() ahead of their timing loops, which keeps that cost out of the measured
    // time.
    static const std::shared_ptr<TraceSet> set = [] {
        auto s = std::make_shared<TraceSet>();
        s->tableRead = true;
        for (int c = 0; c < kChannels; ++c) {
            Trace t;
            t.sta = QStringLiteral("PAR1");
            t.chan = QStringLiteral("BHZ00");
            t.samprate = kRate;
            const std::vector<double> x = noisySine(kDaySamples, unsigned(c + 1));
            Segment seg;
            seg.time = 1609459200.0;
            seg.samprate = kRate;
            seg.samples = MinMaxPyramid(SampleVector(x.begin(), x.end()));
            t.segments.push_back(std::move(seg));
            s->traces.push_back(std::move(t));
        }
        return s;
    }();
    return *set;
}

// Shared by the filter-only, whole-copy and redraw benchmarks, so that their figures refer to the
// same filter.
ProcessingSpec bandPass() {
    ProcessingSpec p;
    p.filter.kind = FilterSpec::BandPass;
    p.filter.low = 1.0;
    p.filter.high = 5.0;
    p.filter.order = 4;
    p.filter.zeroPhase = true;
    return p;
}

// The day's samples as doubles, three channels.
std::vector<std::vector<double>> dayData() {
    std::vector<std::vector<double>> data;
    for (int c = 0; c < kChannels; ++c)
        data.push_back(noisySine(kDaySamples, unsigned(c + 1)));
    return data;
}

// The baseline: each pass a plain loop over the samples and, per sample, over the sections,
// whose states live in a std::vector (from zero: the start changes nothing of the cost).
void plainSectionPass(const std::vector<Biquad>& q, double* x, long n, long first, long step) {
    std::vector<double> z(2 * q.size(), 0.0);
    for (long i = 0, at = first; i < n; ++i, at += step) {
        double v = x[at];
        for (size_t k = 0; k < q.size(); ++k) {
            const double y = q[k].b0 * v + z[2 * k];
            z[2 * k] = q[k].b1 * v - q[k].a1 * y + z[2 * k + 1];
            z[2 * k + 1] = q[k].b2 * v - q[k].a2 * y;
            v = y;
        }
        x[at] = v;
    }
}

void BM_PlainSectionLoop(benchmark::State& state) {
    const std::vector<Biquad> sections = designButterworth(bandPass().filter, kRate);
    std::vector<std::vector<double>> data = dayData();
    for (auto _ : state) {
        for (std::vector<double>& x : data) {
            const long n = long(x.size());
            plainSectionPass(sections, x.data(), n, 0, 1);
            plainSectionPass(sections, x.data(), n, n - 1, -1);
        }
        benchmark::DoNotOptimize(data.front().data());
    }
}

void BM_BandPassFilterOnly(benchmark::State& state) {
    const std::vector<Biquad> sections = designButterworth(bandPass().filter, kRate);
    std::vector<std::vector<double>> data = dayData();
    for (auto _ : state) {
        for (std::vector<double>& x : data)
            applyButterworth(sections, bandPass().filter, x.data(), long(x.size()));
        benchmark::DoNotOptimize(data.front().data());
    }
}

void wholeCopy(benchmark::State& state, int threads) {
    const TraceSet& source = day();
    for (auto _ : state) {
        auto out = processTraceSet(source, std::vector<ProcessingSpec>(kChannels, bandPass()),
                                   nullptr, threads);
        benchmark::DoNotOptimize(out.get());
    }
}

void BM_BandPassWholeCopy(benchmark::State& state) {
    wholeCopy(state, processingThreads());
}

void BM_BandPassWholeCopyOneThread(benchmark::State& state) {
    wholeCopy(state, 1);
}

void redraw(benchmark::State& state, const TraceSet& set) {
    QImage image(1920, 1080, QImage::Format_RGB32);
    RenderRequest request;
    // The whole day goes into an image 1920 pixels wide, so a pixel column stands for at least
    // 8,640,000 / 1920 = 4500 samples of a trace.
    request.range = set.wholeRange();
    for (auto _ : state) {
        QPainter painter(&image);
        benchmark::DoNotOptimize(renderTraces(painter, image.rect(), set, request));
    }
}

void BM_RedrawAsRead(benchmark::State& state) {
    redraw(state, day());
}

void BM_RedrawFiltered(benchmark::State& state) {
    // Static because the library may call this function several times while it settles the
    // iteration count; the day is filtered only once.
    static const auto filtered =
        processTraceSet(day(), std::vector<ProcessingSpec>(kChannels, bandPass()));
    redraw(state, *filtered);
}

void BM_Spectrogram(benchmark::State& state) {
    const std::vector<double> x = noisySine(kHourSamples, 7);
    for (auto _ : state) {
        // A new object per iteration keeps columns from piling up across iterations.
        Spectrogram s;
        addSpectrogramColumns(&s, x, 0.0, kRate, kWindow, 0.5);
        benchmark::DoNotOptimize(s.decibels.data());
    }
}

// The baseline: per window, the samples demeaned and Hann-windowed into FFTW's input, the
// plan executed, and 10 log10 of each bin's scaled power stored.
void BM_PlainSpectrogramJob(benchmark::State& state) {
    const std::vector<double> x = noisySine(kHourSamples, 7);
    double* in = fftw_alloc_real(kWindow);
    fftw_complex* out = fftw_alloc_complex(kWindow / 2 + 1);
    const fftw_plan plan = fftw_plan_dft_r2c_1d(kWindow, in, out, FFTW_ESTIMATE);
    std::vector<double> window(kWindow);
    for (int i = 0; i < kWindow; ++i)
        window[size_t(i)] = 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979323846 * i / kWindow);
    const int bins = kWindow / 2 + 1;
    for (auto _ : state) {
        std::vector<float> decibels;
        for (size_t from = 0; from + kWindow <= x.size(); from += kWindow / 2) {
            double mean = 0.0;
            for (int i = 0; i < kWindow; ++i)
                mean += x[from + size_t(i)];
            mean /= kWindow;
            for (int i = 0; i < kWindow; ++i)
                in[i] = (x[from + size_t(i)] - mean) * window[size_t(i)];
            fftw_execute(plan);
            for (int k = 0; k < bins; ++k) {
                const double power = out[k][0] * out[k][0] + out[k][1] * out[k][1];
                decibels.push_back(float(10.0 * std::log10(std::max(power * 1e-6, 1e-20))));
            }
        }
        benchmark::DoNotOptimize(decibels.data());
    }
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
}

BENCHMARK(BM_PlainSectionLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BandPassFilterOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BandPassWholeCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BandPassWholeCopyOneThread)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RedrawAsRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawFiltered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Spectrogram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSpectrogramJob)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::puts("\nTime ratios (measured / baseline, same run):");
    printRatio(reporter, "band-pass zero-phase o4, filter only / plain section loop",
               "BM_BandPassFilterOnly", "BM_PlainSectionLoop");
    printRatio(reporter, "band-pass zero-phase o4, whole copy on all cores / plain section loop",
               "BM_BandPassWholeCopy", "BM_PlainSectionLoop");
    printRatio(reporter, "band-pass zero-phase o4, whole copy on one core / plain section loop",
               "BM_BandPassWholeCopyOneThread", "BM_PlainSectionLoop");
    printRatio(reporter, "redraw 1920x1080 filtered / as read", "BM_RedrawFiltered",
               "BM_RedrawAsRead");
    printRatio(reporter, "spectrogram 1 h, 1024 / half overlap / plain C job", "BM_Spectrogram",
               "BM_PlainSpectrogramJob");
    benchmark::Shutdown();
    return 0;
}
