#include "vantler/Butterworth.h"

#include <cmath>
#include <complex>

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

// The state of one section in transposed direct form II.
struct SectionState {
    double z1 = 0.0, z2 = 0.0;
};

// Runs the cascade over x in steps of step (1 forwards, -1 backwards) from index first, every
// section at rest at the first value (or with fromZero from zero). All sections run per sample
// in one sweep, so the data is read and written once and the sections' dependency chains
// overlap.
void runCascade(const std::vector<Biquad>& sections, bool fromZero, double* x, long n, long first,
                long step) {
    std::vector<SectionState> states(sections.size());
    double in = fromZero ? 0.0 : x[first];
    for (size_t k = 0; k < sections.size(); ++k) {
        const Biquad& q = sections[k];
        const double out = q.dcGain() * in;
        states[k].z2 = q.b2 * in - q.a2 * out;
        states[k].z1 = q.b1 * in - q.a1 * out + states[k].z2;
        in = out;
    }
    const Biquad* q = sections.data();
    SectionState* z = states.data();
    const size_t count = sections.size();
    double* p = x + first;
    for (long i = 0; i < n; ++i, p += step) {
        double v = *p;
        for (size_t k = 0; k < count; ++k) {
            const double y = q[k].b0 * v + z[k].z1;
            z[k].z1 = q[k].b1 * v - q[k].a1 * y + z[k].z2;
            z[k].z2 = q[k].b2 * v - q[k].a2 * y;
            v = y;
        }
        *p = v;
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
