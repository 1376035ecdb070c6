// miniSEED writing speed: Steim-2 encoding of four million samples of a seismic-like signal by
// the writer of the miniSEED output (MiniSeedStream, 4096-byte records, each record stamped and
// stored), against libmseed's own reader decoding the records written back, and against the
// IDA decoder (idaDecompress32) on the same samples. After the runs the ratios of the rates
// are printed: how the writer compares with the decoders the same data pass through.
#include "bench/RateReporter.h"
#include "ida/ida.h"
#include "output/MiniSeedStream.h"
#include "tools/nrtssim/IdaCompress.h"

#include <benchmark/benchmark.h>
#include <libmseed.h>

#include <QByteArray>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr size_t SAMPLES = 4'000'000;
constexpr int RECORD = 4096;

// Two waves of a few hundred samples' period plus noise of a few counts.
const std::vector<int32_t>& signal() {
    static const std::vector<int32_t> samples = [] {
        std::mt19937 rng(24);
        std::uniform_int_distribution<int32_t> noise(-20, 20);
        std::vector<int32_t> s(SAMPLES);
        for (size_t i = 0; i < SAMPLES; ++i) {
            const double t = static_cast<double>(i);
            s[i] = static_cast<int32_t>(
                       std::lround(8000.0 * std::sin(t / 63.0) + 3000.0 * std::sin(t / 7.0))) +
                   noise(rng);
        }
        return s;
    }();
    return samples;
}

// Keeps the records in one buffer.
class BufferSink : public MiniSeedSink {
public:
    int sequenceFor(int64_t) override { return 1; }
    bool store(const char* record, int length, int64_t) override {
        bytes.append(record, length);
        return true;
    }
    QByteArray bytes;
};

QByteArray encode(BufferSink* sink) {
    MiniSeedStream stream({"XX", "BENCH", "", "HHZ"}, {RECORD, MiniSeedEncoding::Steim2}, sink);
    // Packets of 100 samples, as they come from a server.
    for (size_t i = 0; i < SAMPLES; i += 100)
        stream.addIntegers(1609459200.0 + double(i) * 0.01, 0.01, signal().data() + i, 100);
    stream.flush();
    return sink->bytes;
}

void setRate(benchmark::State& state) {
    state.counters["samples/s"] =
        benchmark::Counter(static_cast<double>(SAMPLES) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void BM_MiniSeedSteim2Encode(benchmark::State& state) {
    QByteArray records;
    for (auto _ : state) {
        BufferSink sink;
        sink.bytes.reserve(int(SAMPLES));
        records = encode(&sink);
        benchmark::DoNotOptimize(records.data());
    }
    state.counters["bytes/sample"] = static_cast<double>(records.size()) / SAMPLES;
    setRate(state);
}

void BM_LibmseedDecode(benchmark::State& state) {
    BufferSink sink;
    QByteArray records = encode(&sink);
    std::vector<int32_t> out(SAMPLES);
    for (auto _ : state) {
        size_t done = 0;
        for (int offset = 0; offset + RECORD <= records.size(); offset += RECORD) {
            MSRecord* msr = nullptr;
            if (msr_unpack(records.data() + offset, RECORD, &msr, 1, 0) == MS_NOERROR &&
                done + size_t(msr->numsamples) <= SAMPLES) {
                std::memcpy(out.data() + done, msr->datasamples, size_t(msr->numsamples) * 4);
                done += size_t(msr->numsamples);
            }
            msr_free(&msr);
        }
        benchmark::ClobberMemory();
    }
    if (out != signal())
        state.SkipWithError("libmseed reads back other samples than were written");
    setRate(state);
}

void BM_IdaDecompress32(benchmark::State& state) {
    const std::vector<uint8_t> compressed = nrtssim::idaCompress32(signal().data(), SAMPLES);
    std::vector<int32_t> out(SAMPLES);
    for (auto _ : state) {
        int32_t last = 0;
        benchmark::DoNotOptimize(
            idaDecompress32(out.data(), compressed.data(), compressed.size(), SAMPLES, &last));
        benchmark::ClobberMemory();
    }
    if (out != signal())
        state.SkipWithError("IDA decoding differs from the signal");
    setRate(state);
}

BENCHMARK(BM_MiniSeedSteim2Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibmseedDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdaDecompress32)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("miniSEED Steim-2 writing / libmseed decoding", "BM_MiniSeedSteim2Encode",
                        "BM_LibmseedDecode");
    reporter.printRatio("miniSEED Steim-2 writing / idaDecompress32", "BM_MiniSeedSteim2Encode",
                        "BM_IdaDecompress32");
    benchmark::Shutdown();
    return 0;
}
