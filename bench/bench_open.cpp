// vantler opening an SDS archive of a day of three 100 sps channels (25.9 million samples, 4096-
// byte Steim-2 records written by the project's miniSEED writer), against a plain libmseed loop
// over the same files, measured in the same run:
// - baseline: ms_readmsr_r reading every record of each day file and decoding its samples,
//   which are copied into one buffer per file (kept from run to run, so already in memory);
// - vantler's open as the program does it (the folder's files found, the records read and
//   decoded, the min/max summaries built, the traces sorted), alone and with the first render
//   into an image of the window's size (1200 x 700);
// - the PNG file that `vantler --png` writes of that image, against Qt's own PNG writer
//   (QImageWriter) at each of its quality settings, the fastest of them taken as the baseline.
// After the runs the ratios are printed.
#include "TimeReporter.h"
#include "output/MiniSeedCodes.h"
#include "output/MiniSeedStream.h"
#include "output/SdsArchiveLock.h"
#include "output/SdsStreamWriter.h"
#include "vantler/InputSet.h"
#include "vantler/PictureExport.h"
#include "vantler/TraceOrder.h"
#include "vantler/TraceRenderer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libmseed.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kChannels = 3;
constexpr double kRate = 100.0;
constexpr int64_t kSamplesPerChannel = 86400 * 100;
constexpr double kDayStart = 1609459200.0; // 2021-01-01
constexpr int kWidth = 1200;
constexpr int kHeight = 700;
// QImageWriter's quality settings tried for the baseline of the PNG export (100: no
// compression; 0: the smallest file).
constexpr int kQtQualities[] = {0, 50, 80, 90, 100};

// A day of seismic-like samples: microseism swell, noise, and a few events.
std::vector<int32_t> daySamples(unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, 200.0);
    std::vector<int32_t> samples(static_cast<size_t>(kSamplesPerChannel));
    for (int64_t i = 0; i < kSamplesPerChannel; ++i) {
        const double t = double(i) / kRate;
        double v = 3000.0 * std::sin(2 * M_PI * t / 6.5) + noise(rng);
        const double sinceEvent = std::fmod(t, 14400.0) - 3600.0;
        if (sinceEvent > 0)
            v += 40000.0 * std::exp(-sinceEvent / 120.0) * std::sin(2 * M_PI * t);
        samples[size_t(i)] = int32_t(v);
    }
    return samples;
}

// The archive, written once for all benchmarks through the project's SDS writer.
struct Archive {
    QTemporaryDir dir;
    QString root;
    QStringList dayFiles;

    Archive() {
        root = dir.filePath(QStringLiteral("sds"));
        SdsArchiveLock lock;
        QString error;
        if (!lock.acquire(root, QStringLiteral("bench"), &error))
            qFatal("cannot lock %s: %s", qPrintable(root), qPrintable(error));
        const char* chans[kChannels] = {"HHZ", "HHN", "HHE"};
        for (int c = 0; c < kChannels; ++c) {
            const MiniSeedCodes codes{"XX", "BNCH", "", chans[c]};
            SdsStreamWriter sink(root, codes, {});
            MiniSeedStream stream(codes, MiniSeedFormat(), &sink);
            const std::vector<int32_t> samples = daySamples(unsigned(c + 1));
            if (!stream.addIntegers(kDayStart, 1.0 / kRate, samples.data(),
                                    int64_t(samples.size())) ||
                !stream.flush())
                qFatal("cannot write the day: %s", qPrintable(stream.error()));
        }
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            dayFiles << it.next();
        dayFiles.sort();
    }
};

Archive& archive() {
    static Archive a;
    return a;
}

void setSamples(benchmark::State& state) {
    state.counters["samples"] = double(kChannels * kSamplesPerChannel);
    state.SetItemsProcessed(int64_t(state.iterations()) * kChannels * kSamplesPerChannel);
}

// Reads every record of path with libmseed, appending the decoded samples to *out.
void readWithLibmseed(const QString& path, std::vector<int32_t>* out) {
    const QByteArray name = QFile::encodeName(path);
    MSFileParam* param = nullptr;
    MSRecord* msr = nullptr;
    while (ms_readmsr_r(&param, &msr, name.constData(), -1, nullptr, nullptr, 1, 1, 0) ==
           MS_NOERROR) {
        const auto* samples = static_cast<const int32_t*>(msr->datasamples);
        out->insert(out->end(), samples, samples + msr->numsamples);
    }
    ms_readmsr_r(&param, &msr, nullptr, 0, nullptr, nullptr, 0, 0, 0);
}

void BM_LibmseedRead(benchmark::State& state) {
    const Archive& a = archive();
    // One buffer per file, kept from one run to the next: the loop's cost is reading and
    // decoding alone, not the first touch of fresh memory.
    std::vector<std::vector<int32_t>> buffers(size_t(a.dayFiles.size()));
    for (auto _ : state) {
        int64_t total = 0;
        for (int f = 0; f < a.dayFiles.size(); ++f) {
            std::vector<int32_t>& samples = buffers[size_t(f)];
            samples.clear();
            readWithLibmseed(a.dayFiles[f], &samples);
            total += int64_t(samples.size());
        }
        if (total != kChannels * kSamplesPerChannel)
            state.SkipWithError("libmseed did not read every sample");
    }
    setSamples(state);
}

// The set as the program reads it: the folder's files, sorted traces.
std::shared_ptr<TraceSet> openArchive() {
    std::shared_ptr<TraceSet> set = loadInputs({archive().root});
    sortTraces(set.get());
    return set;
}

RenderRequest wholeDay(const TraceSet& set) {
    RenderRequest request;
    request.range = set.wholeRange();
    return request;
}

void BM_VantlerOpen(benchmark::State& state) {
    for (auto _ : state) {
        const auto set = openArchive();
        if (!set->messages.isEmpty() || set->traces.size() != size_t(kChannels))
            state.SkipWithError("the archive did not read cleanly");
        benchmark::DoNotOptimize(set.get());
    }
    setSamples(state);
}

void BM_VantlerOpenAndRender(benchmark::State& state) {
    for (auto _ : state) {
        const auto set = openArchive();
        int drawn = 0;
        const QImage image = renderImage(*set, wholeDay(*set), kWidth, kHeight, &drawn);
        if (drawn != kChannels)
            state.SkipWithError("not every trace was drawn");
        benchmark::DoNotOptimize(image.constBits());
    }
    setSamples(state);
}

const QImage& dayImage() {
    static const QImage image = [] {
        const auto set = openArchive();
        return renderImage(*set, wholeDay(*set), kWidth, kHeight);
    }();
    return image;
}

QString pngPath() {
    return archive().dir.filePath(QStringLiteral("day.png"));
}

void BM_VantlerPng(benchmark::State& state) {
    const QImage& image = dayImage();
    for (auto _ : state) {
        if (!writePng(image, pngPath()))
            state.SkipWithError("the PNG file was not written");
    }
    state.counters["bytes"] = double(QFile(pngPath()).size());
}

void BM_QtPng(benchmark::State& state) {
    const QImage& image = dayImage();
    for (auto _ : state) {
        QImageWriter writer(pngPath(), "png");
        writer.setQuality(int(state.range(0)));
        if (!writer.write(image))
            state.SkipWithError("the PNG file was not written");
    }
    state.counters["bytes"] = double(QFile(pngPath()).size());
}

BENCHMARK(BM_LibmseedRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VantlerOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VantlerOpenAndRender)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VantlerPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtPng)->ArgName("quality")->Unit(benchmark::kMillisecond)->Apply([](auto* b) {
    for (int quality : kQtQualities)
        b->Arg(quality);
});

// The fastest of Qt's settings, as "BM_QtPng" (and the setting on stdout).
void addFastestQtPng(TimeReporter* reporter) {
    double fastest = 0;
    int quality = -1;
    for (int q : kQtQualities) {
        const auto it = reporter->seconds.find("BM_QtPng/quality:" + std::to_string(q));
        if (it != reporter->seconds.end() && (quality < 0 || it->second < fastest)) {
            fastest = it->second;
            quality = q;
        }
    }
    if (quality < 0)
        return;
    reporter->seconds["BM_QtPng"] = fastest;
    std::printf("Qt's fastest PNG setting here: quality %d\n", quality);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    addFastestQtPng(&reporter);
    std::puts("\nTime ratios (measured / baseline, same run):");
    printRatio(reporter, "open / libmseed read loop", "BM_VantlerOpen", "BM_LibmseedRead");
    printRatio(reporter, "open + first render 1200x700 / libmseed read loop",
               "BM_VantlerOpenAndRender", "BM_LibmseedRead");
    printRatio(reporter, "PNG file of vantler / Qt's fastest PNG writer", "BM_VantlerPng",
               "BM_QtPng");
    benchmark::Shutdown();
    return 0;
}
