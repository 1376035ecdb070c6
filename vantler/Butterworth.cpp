#include "vantler/Butterworth.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

double prewarp(double f, double rate) {
    return std::tan(kPi * f / rate);
}

// The sections of a Butterworth low-pass (highPass false) or high-pass of the given order with
// the pre-warped corner w: the analogue poles paired into second-order sections, an odd order
// adding one first-order section, each through the bilinear transform s = (1 - z^-1)/(1 + z^-1).
void addSections(std::vector<Biquad>* out, int order, double w, bool highPass) {
    for (int k = 0; k < order / 2; ++k) {
        // 2 cos of the angle of pole k from the negative real axis.
        const double a = 2.0 * std::sin(kPi * (2 * k + 1) / (2.0 * order)) * w;
        const double w2 = w * w;
        const double a0 = 1.0 + a + w2;
        Biquad q;
        q.a1 = (2.0 * w2 - 2.0) / a0;
        q.a2 = (1.0 - a + w2) / a0;
        if (highPass) {
            q.b0 = 1.0 / a0;
            q.b1 = -2.0 / a0;
            q.b2 = 1.0 / a0;
        } else {
            q.b0 = w2 / a0;
            q.b1 = 2.0 * w2 / a0;
            q.b2 = w2 / a0;
        }
        out->push_back(q);
    }
    if (order % 2 == 1) {
        const double a0 = 1.0 + w;
        Biquad q;
        q.a1 = (w - 1.0) / a0;
        q.b0 = (highPass ? 1.0 : w) / a0;
        q.b1 = (highPass ? -1.0 : w) / a0;
        out->push_back(q);
    }
}

// Runs one section over x in steps of step (1 forwards, -1 backwards) from index first,
// transposed direct form II, its state at rest at the first value.
void runSection(const Biquad& q, double* x, long n, long first, long step) {
    const double x0 = x[first];
    const double y0 = q.dcGain() * x0;
    double z2 = q.b2 * x0 - q.a2 * y0;
    double z1 = q.b1 * x0 - q.a1 * y0 + z2;
    double* p = x + first;
    for (long i = 0; i < n; ++i, p += step) {
        const double in = *p;
        const double y = q.b0 * in + z1;
        z1 = q.b1 * in - q.a1 * y + z2;
        z2 = q.b2 * in - q.a2 * y;
        *p = y;
    }
}

} // namespace

double FilterSpec::cornerOutOfRange(double rate) const {
    const double nyquist = rate / 2.0;
    const auto bad = [nyquist](double f) { return !(f > 0.0 && f < nyquist); };
    if ((kind == HighPass || kind == BandPass) && bad(low))
        return low > 0.0 ? low : -1.0;
    if ((kind == LowPass || kind == BandPass) && bad(high))
        return high > 0.0 ? high : -1.0;
    return 0.0;
}

std::vector<Biquad> designButterworth(const FilterSpec& spec, double rate) {
    std::vector<Biquad> sections;
    if (spec.kind == FilterSpec::HighPass || spec.kind == FilterSpec::BandPass)
        addSections(&sections, spec.order, prewarp(spec.low, rate), true);
    if (spec.kind == FilterSpec::LowPass || spec.kind == FilterSpec::BandPass)
        addSections(&sections, spec.order, prewarp(spec.high, rate), false);
    return sections;
}

void applyButterworth(const std::vector<Biquad>& sections, bool zeroPhase, double* x, long n) {
    if (n <= 0)
        return;
    for (const Biquad& q : sections)
        runSection(q, x, n, 0, 1);
    if (!zeroPhase)
        return;
    for (const Biquad& q : sections)
        runSection(q, x, n, n - 1, -1);
}
