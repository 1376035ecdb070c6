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

// The state of one section in transposed direct form II.
struct SectionState {
    double z1 = 0.0, z2 = 0.0;
};

// Runs the cascade over x in steps of step (1 forwards, -1 backwards) from index first, every
// section at rest at the first value. All sections run per sample in one sweep, so the data
// is read and written once and the sections' dependency chains overlap.
void runCascade(const std::vector<Biquad>& sections, double* x, long n, long first, long step) {
    std::vector<SectionState> states(sections.size());
    double in = x[first];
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
    runCascade(sections, x, n, 0, 1);
    if (zeroPhase)
        runCascade(sections, x, n, n - 1, -1);
}
