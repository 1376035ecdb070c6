// Spectra through FFTW3: a sum of sines shows its peaks at their frequencies and relative
// heights, the bins at zero and the Nyquist frequency counted once; a chirp's spectrogram shows
// the rising line, and a gap splits the columns.
#include "vantler/Spectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(AmplitudeSpectrum, ASumOfSinesPeaksAtItsFrequenciesWithItsAmplitudes) {
    const double rate = 100.0;
    const int n = 4096;
    struct Sine {
        int bin;
        double amplitude;
    };
    const Sine sines[] = {{205, 100.0}, {819, 25.0}, {1500, 5.0}};
    std::vector<double> x(n, 1000.0); // on an offset, which the mean removal takes away
    for (const Sine& s : sines) {
        for (int i = 0; i < n; ++i)
            x[size_t(i)] += s.amplitude * std::sin(2.0 * kPi * s.bin * i / n + 0.3);
    }
    const AmplitudeSpectrum spec = amplitudeSpectrum(x, rate);
    ASSERT_EQ(spec.amplitude.size(), size_t(n / 2 + 1));
    EXPECT_DOUBLE_EQ(spec.df, rate / n);
    // The local maxima above 1 % of the largest are the sines, in their order of frequency.
    std::vector<int> peaks;
    for (int k = 1; k < n / 2; ++k) {
        const double a = spec.amplitude[size_t(k)];
        if (a > 1.0 && a > spec.amplitude[size_t(k - 1)] && a > spec.amplitude[size_t(k + 1)])
            peaks.push_back(k);
    }
    ASSERT_EQ(peaks.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(peaks[i], sines[i].bin);
        EXPECT_NEAR(spec.amplitude[size_t(peaks[i])], sines[i].amplitude,
                    0.01 * sines[i].amplitude);
    }
    EXPECT_LT(spec.amplitude[0], 1e-6);
    EXPECT_TRUE(amplitudeSpectrum({1.0}, rate).amplitude.empty());
}

// amplitude * cos(2 pi bin i / n + phase), n samples.
std::vector<double> onBin(int n, int bin, double amplitude, double phase) {
    std::vector<double> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        x[size_t(i)] = amplitude * std::cos(2.0 * kPi * bin * i / n + phase);
    return x;
}

struct EdgeCase {
    const char* name;
    int bin;      // of a window of kEdgeWindow samples
    double phase; // 0: a cosine
};

constexpr int kEdgeWindow = 256;

// A cosine at the Nyquist frequency, (-1)^i, has one bin and no mirror image: counted once,
// it shows its amplitude as the sines between do.
const EdgeCase kEdges[] = {
    {"nyquist_cosine", kEdgeWindow / 2, 0.0},
    {"sine_bin_1", 1, -kPi / 2},
    {"sine_bin_37", 37, 0.4},
    {"cosine_bin_127", kEdgeWindow / 2 - 1, 0.0},
};

class SpectrumEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(SpectrumEdges, AnAmplitudeOf7Shows7) {
    const EdgeCase& c = GetParam();
    const AmplitudeSpectrum spec =
        amplitudeSpectrum(onBin(kEdgeWindow, c.bin, 7.0, c.phase), 100.0);
    EXPECT_NEAR(spec.amplitude[size_t(c.bin)], 7.0, 1e-9);
}

TEST_P(SpectrumEdges, TheSpectrogramShowsAnAmplitudeOf7As17Decibels) {
    const EdgeCase& c = GetParam();
    Spectrogram s;
    addSpectrogramColumns(&s, onBin(kEdgeWindow, c.bin, 7.0, c.phase), 0.0, 100.0, kEdgeWindow,
                          0.0);
    ASSERT_EQ(s.times.size(), 1u);
    EXPECT_NEAR(s.decibels[size_t(c.bin)], 20.0 * std::log10(7.0), 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Bins, SpectrumEdges, ::testing::ValuesIn(kEdges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SpectrumEdges, TheLeakageIntoZeroFrequencyIsCountedOnce) {
    // A cosine at bin 1 under a Hann window leaks as much into bin 0 as it shows in bin 1;
    // bin 1 doubles for its mirror image, bin 0 has none: half the amplitude, 6 dB lower.
    const std::vector<double> x = onBin(kEdgeWindow, 1, 7.0, 0.0);
    const AmplitudeSpectrum spec = amplitudeSpectrum(x, 100.0);
    EXPECT_NEAR(spec.amplitude[1], 7.0, 1e-9);
    EXPECT_NEAR(spec.amplitude[0], 3.5, 1e-9);
    Spectrogram s;
    addSpectrogramColumns(&s, x, 0.0, 100.0, kEdgeWindow, 0.0);
    EXPECT_NEAR(s.decibels[1] - s.decibels[0], 20.0 * std::log10(2.0), 1e-4);
}

std::vector<double> chirp(double rate, double seconds, double f0, double f1) {
    std::vector<double> x(size_t(rate * seconds));
    const double k = (f1 - f0) / seconds;
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = double(i) / rate;
        x[i] = 300.0 * std::sin(2.0 * kPi * (f0 * t + k * t * t / 2.0));
    }
    return x;
}

TEST(Spectrogram, AChirpShowsItsRisingLineAndAGapSplitsTheColumns) {
    const double rate = 100.0, seconds = 120.0, f0 = 1.0, f1 = 40.0;
    Spectrogram s;
    addSpectrogramColumns(&s, chirp(rate, seconds, f0, f1), 1000.0, rate, 256, 0.5);
    ASSERT_EQ(s.bins, 129);
    EXPECT_DOUBLE_EQ(s.hop, 1.28);
    const size_t columns = s.times.size();
    ASSERT_EQ(columns, size_t((12000 - 256) / 128 + 1));
    ASSERT_EQ(s.decibels.size(), columns * size_t(s.bins));
    double previous = 0.0;
    for (size_t c = 0; c < columns; ++c) {
        const auto begin = s.decibels.begin() + std::ptrdiff_t(c * size_t(s.bins));
        const auto peak = std::max_element(begin, begin + s.bins);
        const double f = double(peak - begin) * s.df;
        const double expected = f0 + (f1 - f0) * (s.times[c] - 1000.0) / seconds;
        EXPECT_NEAR(f, expected, 2 * s.df) << "column " << c;
        EXPECT_GE(f, previous - s.df) << "column " << c;
        previous = f;
        // A sine of amplitude 300 stands about 20 log10(300) dB above a unit sine.
        EXPECT_NEAR(*peak, 20.0 * std::log10(300.0), 3.0);
    }
    // A second run after a gap adds its own columns, at its own times; a short one none.
    addSpectrogramColumns(&s, chirp(rate, 10.0, 5, 5), 5000.0, rate, 256, 0.5);
    EXPECT_GT(s.times.size(), columns);
    EXPECT_NEAR(s.times[columns], 5000.0 + 1.28, 1e-9);
    const size_t withSecond = s.times.size();
    addSpectrogramColumns(&s, std::vector<double>(100, 1.0), 9000.0, rate, 256, 0.5);
    EXPECT_EQ(s.times.size(), withSecond);
}

} // namespace
