// vantler's processing and spectra, each against a plain baseline in the same run:
// - a zero-phase order-4 band-pass of a day of three 100 sps channels (25.9 million samples),
//   the filter alone and the whole copy (filter, float copy, min/max summaries rebuilt), against
//   one pass of a plain multiply-add loop over the same samples;
// - the redraw of the filtered day at 1920 x 1080, against the redraw of the day as read;
// - the spectrogram of an hour at 100 sps in 1024-sample windows with half overlap, against
//   FFTW's own execution of a plan for the same windows.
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
constexpr int64_t kDaySamples = 86400 * 100;
constexpr int64_t kHourSamples = 3600 * 100;
constexpr int kWindow = 1024;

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

ProcessingSpec bandPass() {
    ProcessingSpec p;
    p.filter.kind = FilterSpec::BandPass;
    p.filter.low = 1.0;
    p.filter.high = 5.0;
    p.filter.order = 4;
    p.filter.zeroPhase = true;
    return p;
}

void BM_MultiplyAddPass(benchmark::State& state) {
    std::vector<std::vector<double>> data;
    for (int c = 0; c < kChannels; ++c)
        data.push_back(noisySine(kDaySamples, unsigned(c + 1)));
    for (auto _ : state) {
        for (std::vector<double>& x : data) {
            for (double& v : x)
                v = v * 0.999 + 0.5;
            benchmark::DoNotOptimize(x.data());
        }
    }
}

void BM_BandPassFilterOnly(benchmark::State& state) {
    const std::vector<Biquad> sections = designButterworth(bandPass().filter, kRate);
    std::vector<std::vector<double>> data;
    for (int c = 0; c < kChannels; ++c)
        data.push_back(noisySine(kDaySamples, unsigned(c + 1)));
    for (auto _ : state) {
        for (std::vector<double>& x : data)
            applyButterworth(sections, bandPass().filter, x.data(), long(x.size()));
        benchmark::DoNotOptimize(data.front().data());
    }
}

void BM_BandPassWholeCopy(benchmark::State& state) {
    const TraceSet& source = day();
    for (auto _ : state) {
        auto out = processTraceSet(source, std::vector<ProcessingSpec>(kChannels, bandPass()));
        benchmark::DoNotOptimize(out.get());
    }
}

void redraw(benchmark::State& state, const TraceSet& set) {
    QImage image(1920, 1080, QImage::Format_RGB32);
    RenderRequest request;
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
    static const auto filtered =
        processTraceSet(day(), std::vector<ProcessingSpec>(kChannels, bandPass()));
    redraw(state, *filtered);
}

void BM_Spectrogram(benchmark::State& state) {
    const std::vector<double> x = noisySine(kHourSamples, 7);
    for (auto _ : state) {
        Spectrogram s;
        addSpectrogramColumns(&s, x, 0.0, kRate, kWindow, 0.5);
        benchmark::DoNotOptimize(s.decibels.data());
    }
}

void BM_FftwPlanExecution(benchmark::State& state) {
    const int windows = int((kHourSamples - kWindow) / (kWindow / 2) + 1);
    double* in = fftw_alloc_real(kWindow);
    fftw_complex* out = fftw_alloc_complex(kWindow / 2 + 1);
    const fftw_plan plan = fftw_plan_dft_r2c_1d(kWindow, in, out, FFTW_ESTIMATE);
    const std::vector<double> x = noisySine(kWindow, 7);
    std::copy(x.begin(), x.end(), in);
    for (auto _ : state) {
        for (int w = 0; w < windows; ++w)
            fftw_execute(plan);
        benchmark::DoNotOptimize(out[1][0]);
    }
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
}

BENCHMARK(BM_MultiplyAddPass)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BandPassFilterOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BandPassWholeCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RedrawAsRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawFiltered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Spectrogram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FftwPlanExecution)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::puts("\nTime ratios (measured / baseline, same run):");
    printRatio(reporter, "band-pass zero-phase o4, filter only / multiply-add pass",
               "BM_BandPassFilterOnly", "BM_MultiplyAddPass");
    printRatio(reporter, "band-pass zero-phase o4, whole copy / multiply-add pass",
               "BM_BandPassWholeCopy", "BM_MultiplyAddPass");
    printRatio(reporter, "redraw 1920x1080 filtered / as read", "BM_RedrawFiltered",
               "BM_RedrawAsRead");
    printRatio(reporter, "spectrogram 1 h, 1024 / half overlap / FFTW plan execution",
               "BM_Spectrogram", "BM_FftwPlanExecution");
    benchmark::Shutdown();
    return 0;
}
