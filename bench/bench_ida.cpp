// Decoding speed of the IDA first-difference coding (idaDecompress32) on ten million samples
// of a seismic-like signal, against a plain copy of the decoded bytes and against libmseed's
// Steim-2 decoder, the reference decoder of the field, on the same samples. After the runs
// the ratios of the rates are printed.
#include "bench/RateReporter.h"
#include "ida/ida.h"
#include "tools/nrtssim/IdaCompress.h"

#include <benchmark/benchmark.h>
#include <libmseed.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

// libmseed exports its Steim coders but declares them in headers it does not install.
extern "C" {
int msr_encode_steim2(int32_t* input, int samplecount, int32_t* output, int outputlength,
                      int32_t diff0, char* sid, int swapflag);
int msr_decode_steim2(int32_t* input, int inputlength, int samplecount, int32_t* output,
                      int outputlength, char* srcname, int swapflag);
}

namespace {

constexpr size_t SAMPLES = 10'000'000;
constexpr int STEIM_RECORD_DATA = 4032; // data area of a 4096-byte miniSEED record: 63 frames

// Sine of a few hundred samples' period plus small noise, with a large jump about every
// thousand samples (an offset that stays until the next jump).
std::vector<int32_t> seismicSignal() {
    std::mt19937 rng(20240601);
    std::normal_distribution<double> noise(0.0, 8.0);
    std::uniform_int_distribution<int32_t> jump(-1'000'000, 1'000'000);
    std::vector<int32_t> samples(SAMPLES);
    int32_t offset = 0;
    for (size_t i = 0; i < SAMPLES; ++i) {
        if (rng() % 1000 == 0)
            offset = jump(rng);
        const double wave = 10000.0 * std::sin(2.0 * M_PI * static_cast<double>(i) / 400.0);
        samples[i] = offset + static_cast<int32_t>(std::lround(wave + noise(rng)));
    }
    return samples;
}

const std::vector<int32_t>& signal() {
    static const std::vector<int32_t> samples = seismicSignal();
    return samples;
}

// Steim-2 records of the signal as libmseed writes them (big-endian frames).
struct SteimRecord {
    std::vector<int32_t> frames; // the whole data area of the record
    int samples;
};

// Frames of a record that hold data (libmseed leaves the unused ones as they were: zero).
size_t usedFrameBytes(const SteimRecord& r) {
    constexpr size_t FRAME_WORDS = 16;
    size_t used = 0;
    for (size_t f = 0; f < r.frames.size(); f += FRAME_WORDS) {
        for (size_t w = f; w < f + FRAME_WORDS; ++w) {
            if (r.frames[w] != 0) {
                used = (f + FRAME_WORDS) * 4;
                break;
            }
        }
    }
    return used;
}

std::vector<SteimRecord> steimRecords() {
    std::vector<int32_t> input = signal();
    std::vector<SteimRecord> records;
    char sid[] = "BENCH";
    size_t done = 0;
    int32_t previous = 0;
    while (done < input.size()) {
        SteimRecord r{std::vector<int32_t>(STEIM_RECORD_DATA / 4), 0};
        const int32_t diff0 = done == 0 ? 0 : input[done] - previous;
        r.samples = msr_encode_steim2(input.data() + done, static_cast<int>(input.size() - done),
                                      r.frames.data(), STEIM_RECORD_DATA, diff0, sid, 1);
        if (r.samples <= 0)
            break;
        done += static_cast<size_t>(r.samples);
        previous = input[done - 1];
        records.push_back(std::move(r));
    }
    return records;
}

void setRate(benchmark::State& state) {
    state.counters["samples/s"] =
        benchmark::Counter(static_cast<double>(SAMPLES) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void BM_IdaDecompress32(benchmark::State& state) {
    const std::vector<uint8_t> compressed = nrtssim::idaCompress32(signal().data(), SAMPLES);
    std::vector<int32_t> out(SAMPLES);
    for (auto _ : state) {
        int32_t last = 0;
        const long used =
            idaDecompress32(out.data(), compressed.data(), compressed.size(), SAMPLES, &last);
        benchmark::DoNotOptimize(used);
        benchmark::ClobberMemory();
    }
    if (out != signal())
        state.SkipWithError("IDA decoding differs from the signal");
    state.counters["bytes/sample"] = static_cast<double>(compressed.size()) / SAMPLES;
    setRate(state);
}

void BM_Memcpy(benchmark::State& state) {
    std::vector<int32_t> out(SAMPLES);
    for (auto _ : state) {
        std::memcpy(out.data(), signal().data(), SAMPLES * sizeof(int32_t));
        benchmark::ClobberMemory();
    }
    setRate(state);
}

void BM_LibmseedSteim2(benchmark::State& state) {
    std::vector<SteimRecord> records = steimRecords();
    std::vector<int32_t> out(SAMPLES);
    char sid[] = "BENCH";
    size_t compressedBytes = 0;
    for (const SteimRecord& r : records)
        compressedBytes += usedFrameBytes(r);
    for (auto _ : state) {
        size_t done = 0;
        for (SteimRecord& r : records) {
            const int n =
                msr_decode_steim2(r.frames.data(), STEIM_RECORD_DATA, r.samples, out.data() + done,
                                  static_cast<int>((SAMPLES - done) * 4), sid, 1);
            done += static_cast<size_t>(n > 0 ? n : 0);
        }
        benchmark::ClobberMemory();
    }
    if (out != signal())
        state.SkipWithError("Steim-2 decoding differs from the signal");
    state.counters["bytes/sample"] = static_cast<double>(compressedBytes) / SAMPLES;
    setRate(state);
}

BENCHMARK(BM_IdaDecompress32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibmseedSteim2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("idaDecompress32 / memcpy of decoded bytes", "BM_IdaDecompress32",
                        "BM_Memcpy");
    reporter.printRatio("idaDecompress32 / libmseed Steim-2", "BM_IdaDecompress32",
                        "BM_LibmseedSteim2");
    benchmark::Shutdown();
    return 0;
}
