// vantler on a day of three 100 sps channels (25.9 million samples, i4): opening the table
// (reading the samples and building their min/max summaries) and one full redraw at 1920 x 1080
// (each trace scaled to its values in view, and robustly),
// against a plain sequential read of the same data-file bytes (into one reused buffer, and into
// a new buffer per file) and a plain min/max scan of the
// same samples in memory, measured in the same run. After the runs the ratios are printed.
#include "TimeReporter.h"
#include "output/WfdiscLineBuilder.h"
#include "vantler/TraceRenderer.h"
#include "vantler/TraceSet.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Every benchmark here works on one synthetic day, written to a temporary folder the first time
// day() is called. The two read benchmarks go through its raw data files and BM_OpenTable loads
// the table anew in each iteration, while the scan and the redraws share a single set from
// loadedDay(). main hands the results to a reporter and then names pairs of benchmarks as strings,
// so a renamed function must be renamed there too.
constexpr int kChannels = 3;
constexpr double kRate = 100.0;
// Seconds of a day times the rate, 8,640,000 samples; the 100 repeats kRate and has to change with
// it.
constexpr int64_t kSamplesPerChannel = 86400 * 100;
constexpr double kDayStart = 1609459200.0; // 2021-01-01
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The order and widths of these calls are the row's fixed column layout, so a field cannot be
// moved or dropped alone.
QByteArray rowLine(const QByteArray& chan, const QByteArray& dfile) {
    WfdiscLineBuilder b;
    b.text("PAR1", 6);
    b.text(chan, 8);
    b.real(kDayStart, 17, 5);
    for (int i = 0; i < 3; ++i)
        b.integer(-1, 8);
    // Time of the last sample, not the end of the day: 8,639,999 intervals of 0.01 s after the
    // start, 86399.99 s.
    b.real(kDayStart + (kSamplesPerChannel - 1) / kRate, 17, 5);
    b.integer(kSamplesPerChannel, 8);
    b.real(kRate, 11, 7);
    b.real(0.0, 16, 6);
    b.real(-1.0, 16, 6);
    b.text("-", 6);
    b.character('-');
    b.text("i4", 2);
    b.character('-');
    b.text(".", 64);
    b.text(dfile, 32);
    // Offset 0, because each channel has a data file to itself.
    b.integer(0, 10);
    b.integer(-1, 8);
    b.text("-", 17);
    b.finish();
    return b.line();
}

// A day of seismic-like samples: microseism swell, noise, and a few events.
void writeDataFile(const QString& path, unsigned seed) {
    // A fixed seed per channel repeats the same noise from run to run, keeping timings comparable.
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, 200.0);
    std::vector<unsigned char> bytes(size_t(kSamplesPerChannel) * 4);
    for (int64_t i = 0; i < kSamplesPerChannel; ++i) {
        const double t = double(i) / kRate;
        double v = 3000.0 * std::sin(2 * M_PI * t / 6.5) + noise(rng);
        // Events start one hour into each four-hour block, six a day; before that the value is
        // negative and nothing is added. At t = 18120 s the remainder is 3720, so sinceEvent is
        // 120 and the envelope has decayed to 40000/e, about 14715.
        const double sinceEvent = std::fmod(t, 14400.0) - 3600.0;
        if (sinceEvent > 0)
            v += 40000.0 * std::exp(-sinceEvent / 120.0) * std::sin(2 * M_PI * t);
        // The byte order is fixed whatever the host, since the row declares the samples as i4.
        qToLittleEndian<int32_t>(int32_t(v), bytes.data() + i * 4);
    }
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

// The table and its data files, made once for all benchmarks.
struct Day {
    QTemporaryDir dir;
    QString table;
    QStringList dataFiles;

    Day() {
        table = dir.filePath("day.wfdisc");
        QFile wfdisc(table);
        wfdisc.open(QIODevice::WriteOnly);
        const char* chans[kChannels] = {"BHZ  ", "BHN  ", "BHE  "};
        // The blanks padding a code are trimmed for the file name only: "BHZ  " gives
        // PAR1.BHZ.__.w.
        for (int c = 0; c < kChannels; ++c) {
            const QByteArray dfile = QByteArray("PAR1.") + QByteArray(chans[c]).trimmed() + ".__.w";
            dataFiles << dir.filePath(QString::fromLatin1(dfile));
            writeDataFile(dataFiles.back(), unsigned(c + 1));
            wfdisc.write(rowLine(chans[c], dfile));
        }
    }
};

// Built on the first call; the benchmarks call it ahead of their timing loops, so writing the
// files is not measured.
Day& day() {
    static Day d;
    return d;
}

// Call after the loop, when iterations() is final: the counter is the samples of one pass, the
// bytes cover all passes at 103,680,000 each.
void setSamples(benchmark::State& state) {
    state.counters["samples"] = double(kChannels * kSamplesPerChannel);
    state.SetBytesProcessed(int64_t(state.iterations()) * kChannels * kSamplesPerChannel * 4);
}

void BM_SequentialRead(benchmark::State& state) {
    const Day& d = day();
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        int64_t total = 0;
        for (const QString& path : d.dataFiles) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            // Ends on 0 at the end of the file and on -1 after an error.
            for (qint64 n; (n = file.read(buffer.data(), qint64(buffer.size()))) > 0;)
                total += n;
        }
        benchmark::DoNotOptimize(total);
    }
    setSamples(state);
}

// The same read into a new buffer per file, as a loader that keeps the bytes must: the first
// touch of fresh memory is part of the cost.
void BM_ReadIntoNewBuffers(benchmark::State& state) {
    const Day& d = day();
    for (auto _ : state) {
        int64_t total = 0;
        for (const QString& path : d.dataFiles) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            // new char[] leaves the memory unwritten, so read() is the first to touch it, inside
            // the timing.
            std::unique_ptr<char[]> bytes(new char[size_t(file.size())]);
            total += file.read(bytes.get(), file.size());
            benchmark::DoNotOptimize(bytes.get());
        }
        benchmark::DoNotOptimize(total);
    }
    setSamples(state);
}

void BM_OpenTable(benchmark::State& state) {
    const Day& d = day();
    for (auto _ : state) {
        auto set = loadTraceSet(d.table);
        if (!set->messages.isEmpty() || !set->hasSamples())
            state.SkipWithError("the day did not read cleanly");
        benchmark::DoNotOptimize(set.get());
    }
    setSamples(state);
}

// day() completes its static before this one, so at exit this reference is dropped before the
// temporary folder is removed.
std::shared_ptr<TraceSet> loadedDay() {
    static std::shared_ptr<TraceSet> set = loadTraceSet(day().table);
    return set;
}

void BM_ScanAllSamples(benchmark::State& state) {
    const auto set = loadedDay();
    for (auto _ : state) {
        MinMax mm;
        for (const Trace& trace : set->traces)
            for (const Segment& s : trace.segments)
                for (float v : s.samples.samples())
                    mm.add(v);
        benchmark::DoNotOptimize(mm);
    }
    setSamples(state);
}

void redraw(benchmark::State& state, Scaling scaling) {
    const auto set = loadedDay();
    RenderRequest request;
    // The whole day across 1920 pixels is 45 s, or 4500 samples, per pixel column.
    request.range = set->wholeRange();
    request.scaling = scaling;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        // Created and ended within the iteration, so the painter's set-up is timed too; the image
        // is reused.
        QPainter painter(&image);
        const int drawn = renderTraces(painter, image.rect(), *set, request);
        if (drawn != kChannels)
            state.SkipWithError("not every trace was drawn");
    }
    setSamples(state);
}

void BM_FullRedraw(benchmark::State& state) {
    redraw(state, Scaling::Trace);
}

void BM_FullRedrawRobust(benchmark::State& state) {
    redraw(state, Scaling::Robust);
}

BENCHMARK(BM_SequentialRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadIntoNewBuffers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanAllSamples)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedrawRobust)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Must precede the application object, which picks the platform plugin when constructed; a
    // value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::puts("\nTime ratios (measured / baseline, same run):");
    printRatio(reporter, "open (read + summaries) / sequential read of the bytes", "BM_OpenTable",
               "BM_SequentialRead");
    printRatio(reporter, "open (read + summaries) / read into new buffers", "BM_OpenTable",
               "BM_ReadIntoNewBuffers");
    printRatio(reporter, "full redraw 1920x1080 / sequential read of the bytes", "BM_FullRedraw",
               "BM_SequentialRead");
    printRatio(reporter, "full redraw 1920x1080 / min-max scan of every sample", "BM_FullRedraw",
               "BM_ScanAllSamples");
    printRatio(reporter, "full redraw, robust scaling / scaled per trace", "BM_FullRedrawRobust",
               "BM_FullRedraw");
    benchmark::Shutdown();
    return 0;
}
