#include "vantler/Spectrum.h"

#include <fftw3.h>

#include <cmath>
#include <memory>
#include <mutex>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Power below this (relative to a unit sine) is drawn as this, so silence stays finite.
constexpr double kPowerFloor = 1e-20;

// FFTW's planner is not thread-safe: plans are made and destroyed under this lock.
std::mutex& plannerLock() {
    static std::mutex lock;
    return lock;
}

// A real-to-complex transform of n points with its own buffers.
class RealTransform {
public:
    explicit RealTransform(int n)
        : m_n(n), m_in(fftw_alloc_real(size_t(n))), m_out(fftw_alloc_complex(size_t(n / 2 + 1))) {
        std::lock_guard<std::mutex> guard(plannerLock());
        m_plan = fftw_plan_dft_r2c_1d(n, m_in, m_out, FFTW_ESTIMATE);
    }
    ~RealTransform() {
        {
            std::lock_guard<std::mutex> guard(plannerLock());
            fftw_destroy_plan(m_plan);
        }
        fftw_free(m_in);
        fftw_free(m_out);
    }
    RealTransform(const RealTransform&) = delete;
    RealTransform& operator=(const RealTransform&) = delete;

    double* input() { return m_in; }
    void run() { fftw_execute(m_plan); }
    // |X_k|^2 of the last run.
    double power(int k) const { return m_out[k][0] * m_out[k][0] + m_out[k][1] * m_out[k][1]; }
    int bins() const { return m_n / 2 + 1; }

private:
    int m_n;
    double* m_in;
    fftw_complex* m_out;
    fftw_plan m_plan;
};

std::vector<double> hann(size_t n) {
    std::vector<double> w(n);
    for (size_t i = 0; i < n; ++i)
        w[i] = 0.5 - 0.5 * std::cos(2.0 * kPi * double(i) / double(n));
    return w;
}

// Copies x[from, from + n) into the transform's input, demeaned and windowed.
void load(RealTransform& t, const double* x, size_t n, const std::vector<double>& window) {
    double mean = 0.0;
    for (size_t i = 0; i < n; ++i)
        mean += x[i];
    mean /= double(n);
    double* in = t.input();
    for (size_t i = 0; i < n; ++i)
        in[i] = (x[i] - mean) * window[i];
}

// The factor that folds bin k of an n-point transform of real samples into the one-sided
// spectrum: 2 for the bins whose mirror image at n - k carries the other half, 1 for bin 0
// and, for an even n, bin n/2 at the Nyquist frequency, which have none.
double oneSided(int k, int n) {
    return k == 0 || 2 * k == n ? 1.0 : 2.0;
}

} // namespace

AmplitudeSpectrum amplitudeSpectrum(const std::vector<double>& x, double rate) {
    AmplitudeSpectrum s;
    if (x.size() < 2)
        return s;
    const int n = int(x.size());
    RealTransform t(n);
    const std::vector<double> window = hann(x.size());
    load(t, x.data(), x.size(), window);
    t.run();
    double gain = 0.0;
    for (double w : window)
        gain += w;
    s.df = rate / n;
    s.amplitude.resize(size_t(t.bins()));
    for (int k = 0; k < t.bins(); ++k)
        s.amplitude[size_t(k)] = oneSided(k, n) * std::sqrt(t.power(k)) / gain;
    return s;
}

void addSpectrogramColumns(Spectrogram* s, const std::vector<double>& x, double start, double rate,
                           int windowLength, double overlap) {
    const size_t n = size_t(windowLength);
    const size_t step = std::max<size_t>(1, size_t(std::lround(double(n) * (1.0 - overlap))));
    s->bins = windowLength / 2 + 1;
    s->df = rate / windowLength;
    s->hop = double(step) / rate;
    if (x.size() < n)
        return;
    RealTransform t(windowLength);
    const std::vector<double> window = hann(n);
    double gain = 0.0;
    for (double w : window)
        gain += w;
    // Scaled as the amplitude spectrum, squared: a unit sine shows 0 dB.
    std::vector<double> scale(size_t(s->bins));
    for (int k = 0; k < s->bins; ++k)
        scale[size_t(k)] = std::pow(oneSided(k, windowLength) / gain, 2);
    for (size_t from = 0; from + n <= x.size(); from += step) {
        load(t, x.data() + from, n, window);
        t.run();
        s->times.push_back(start + (double(from) + double(n) / 2.0) / rate);
        for (int k = 0; k < s->bins; ++k)
            s->decibels.push_back(
                float(10.0 * std::log10(std::max(t.power(k) * scale[size_t(k)], kPowerFloor))));
    }
}
