#include "vantler/Butterworth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <utility>

namespace {

constexpr double kPi = 3.14159265358979323846;

using Complex = std::complex<double>;

// An analogue section (n2 s^2 + n1 s + n0) / (d2 s^2 + d1 s + d0); first order when n2 and d2
// are both 0.
struct AnalogueSection {
    double n2, n1, n0;
    double d2, d1, d0;
};

// The corner f as an analogue frequency for the bilinear transform s = (1 - z^-1)/(1 + z^-1).
double prewarp(double f, double rate) {
    return std::tan(kPi * f / rate);
}

// The pole of the Butterworth low-pass prototype of order n (corner 1 rad/s) at angle
// pi (2k + 1) / (2n) from the imaginary axis, in the upper half-plane for k < (n - 1) / 2.
Complex prototypePole(int n, int k) {
    const double angle = kPi * (2 * k + 1) / (2.0 * n);
    return Complex(-std::sin(angle), std::cos(angle));
}

// (s - q)(s - conj(q)) as a section's denominator, over the numerator given.
AnalogueSection overPair(Complex q, double n2, double n1, double n0) {
    return {n2, n1, n0, 1.0, -2.0 * q.real(), std::norm(q)};
}

// The analogue sections of spec with the pre-warped corners. The prototype's poles come in
// conjugate pairs, with one real pole -1 for an odd order: each pair gives one section of a
// low-pass or high-pass and two of a band, the real pole one section (of first order for a
// low-pass or high-pass).
std::vector<AnalogueSection> analogueSections(const FilterSpec& spec, double low, double high) {
    const int n = spec.order;
    const double w = spec.kind == FilterSpec::HighPass ? low : high;
    const double bw = high - low, wo2 = low * high;
    std::vector<AnalogueSection> out;
    for (int k = 0; k < n / 2; ++k) {
        const Complex p = prototypePole(n, k);
        switch (spec.kind) {
        case FilterSpec::LowPass: // s -> s / w
            out.push_back(overPair(p * w, 0.0, 0.0, w * w));
            break;
        case FilterSpec::HighPass: // s -> w / s
            out.push_back(overPair(w / p, 1.0, 0.0, 0.0));
            break;
        case FilterSpec::BandPass: { // s -> (s^2 + wo^2) / (bw s): s^2 - p bw s + wo^2 = 0
            const Complex half = p * bw / 2.0, root = std::sqrt(half * half - wo2);
            out.push_back(overPair(half + root, 0.0, bw, 0.0));
            out.push_back(overPair(half - root, 0.0, bw, 0.0));
            break;
        }
        case FilterSpec::BandStop: { // s -> bw s / (s^2 + wo^2): s^2 - (bw / p) s + wo^2 = 0
            const Complex half = bw / (2.0 * p), root = std::sqrt(half * half - wo2);
            out.push_back(overPair(half + root, 1.0, 0.0, wo2));
            out.push_back(overPair(half - root, 1.0, 0.0, wo2));
            break;
        }
        case FilterSpec::None:
            break;
        }
    }
    if (n % 2 == 0)
        return out;
    // The real pole -1.
    switch (spec.kind) {
    case FilterSpec::LowPass:
        out.push_back({0.0, 0.0, w, 0.0, 1.0, w});
        break;
    case FilterSpec::HighPass:
        out.push_back({0.0, 1.0, 0.0, 0.0, 1.0, w});
        break;
    case FilterSpec::BandPass:
        out.push_back({0.0, bw, 0.0, 1.0, bw, wo2});
        break;
    case FilterSpec::BandStop:
        out.push_back({1.0, 0.0, wo2, 1.0, bw, wo2});
        break;
    case FilterSpec::None:
        break;
    }
    return out;
}

// The section through s = (1 - z^-1)/(1 + z^-1): numerator and denominator multiplied by
// (1 + z^-1)^2, or by (1 + z^-1) for a first-order section.
Biquad bilinear(const AnalogueSection& a) {
    Biquad q;
    if (a.n2 == 0.0 && a.d2 == 0.0) {
        const double a0 = a.d1 + a.d0;
        q.b0 = (a.n1 + a.n0) / a0;
        q.b1 = (a.n0 - a.n1) / a0;
        q.a1 = (a.d0 - a.d1) / a0;
        return q;
    }
    const double a0 = a.d2 + a.d1 + a.d0;
    q.b0 = (a.n2 + a.n1 + a.n0) / a0;
    q.b1 = 2.0 * (a.n0 - a.n2) / a0;
    q.b2 = (a.n2 - a.n1 + a.n0) / a0;
    q.a1 = 2.0 * (a.d0 - a.d2) / a0;
    q.a2 = (a.d2 - a.d1 + a.d0) / a0;
    return q;
}

// The most sections one sweep runs with their states in locals; a longer cascade runs in
// sweeps of this many.
constexpr size_t kSweepSections = 8;

// The states (z1, z2 in transposed direct form II) of sections at rest at input in: as if in
// had lasted forever, each section's output its steady value.
void restingStates(const Biquad* q, size_t count, double in, double* z1, double* z2) {
    for (size_t k = 0; k < count; ++k) {
        const double out = q[k].dcGain() * in;
        z2[k] = q[k].b2 * in - q[k].a2 * out;
        z1[k] = q[k].b1 * in - q[k].a1 * out + z2[k];
        in = out;
    }
}

// One sweep of K sections over n samples from p in steps of step. The coefficients and the
// states are locals, so the compiler keeps the states in registers; all K sections run per
// sample, so the data is read and written once and the sections' dependency chains overlap.
template <size_t K>
void sweep(const Biquad* sections, const double* z1In, const double* z2In, double* p, long n,
           long step) {
    double b0[K], b1[K], b2[K], a1[K], a2[K], z1[K], z2[K];
    for (size_t k = 0; k < K; ++k) {
        b0[k] = sections[k].b0;
        b1[k] = sections[k].b1;
        b2[k] = sections[k].b2;
        a1[k] = sections[k].a1;
        a2[k] = sections[k].a2;
        z1[k] = z1In[k];
        z2[k] = z2In[k];
    }
    for (long i = 0; i < n; ++i, p += step) {
        double v = *p;
        for (size_t k = 0; k < K; ++k) {
            const double y = b0[k] * v + z1[k];
            z1[k] = b1[k] * v - a1[k] * y + z2[k];
            z2[k] = b2[k] * v - a2[k] * y;
            v = y;
        }
        *p = v;
    }
}

using Sweep = void (*)(const Biquad*, const double*, const double*, double*, long, long);

// sweep<K> for K from 1 to kSweepSections.
template <size_t... K> constexpr std::array<Sweep, sizeof...(K)> sweeps(std::index_sequence<K...>) {
    return {&sweep<K + 1>...};
}
constexpr std::array<Sweep, kSweepSections> kSweeps =
    sweeps(std::make_index_sequence<kSweepSections>());

// Runs the cascade over x in steps of step (1 forwards, -1 backwards) from index first, every
// section at rest at the first value (or with fromZero from zero), in sweeps of at most
// kSweepSections sections.
void runCascade(const std::vector<Biquad>& sections, bool fromZero, double* x, long n, long first,
                long step) {
    std::vector<double> z1(sections.size()), z2(sections.size());
    restingStates(sections.data(), sections.size(), fromZero ? 0.0 : x[first], z1.data(),
                  z2.data());
    for (size_t from = 0; from < sections.size(); from += kSweepSections) {
        const size_t count = std::min(kSweepSections, sections.size() - from);
        kSweeps[count - 1](sections.data() + from, z1.data() + from, z2.data() + from, x + first, n,
                           step);
    }
}

} // namespace

double FilterSpec::cornerOutOfRange(double rate) const {
    const double nyquist = rate / 2.0;
    const auto bad = [nyquist](double f) { return !(f > 0.0 && f < nyquist); };
    if (hasLow() && bad(low))
        return low > 0.0 ? low : -1.0;
    if (hasHigh() && bad(high))
        return high > 0.0 ? high : -1.0;
    return 0.0;
}

std::vector<Biquad> designButterworth(const FilterSpec& spec, double rate) {
    std::vector<Biquad> sections;
    const double low = spec.hasLow() ? prewarp(spec.low, rate) : 0.0;
    const double high = spec.hasHigh() ? prewarp(spec.high, rate) : 0.0;
    for (const AnalogueSection& a : analogueSections(spec, low, high))
        sections.push_back(bilinear(a));
    return sections;
}

void applyButterworth(const std::vector<Biquad>& sections, const FilterSpec& spec, double* x,
                      long n) {
    if (n <= 0)
        return;
    runCascade(sections, spec.fromZero, x, n, 0, 1);
    if (spec.zeroPhase)
        runCascade(sections, spec.fromZero, x, n, n - 1, -1);
}
