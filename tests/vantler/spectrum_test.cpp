// Spectra through FFTW3: a sum of sines shows its peaks at their frequencies and relative
// heights; a chirp's spectrogram shows the rising line, and a gap splits the columns.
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
