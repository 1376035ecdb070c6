#ifndef PARVANE_VANTLER_BUTTERWORTH_H
#define PARVANE_VANTLER_BUTTERWORTH_H

#include <vector>

// One second-order section: y = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2) x.
struct Biquad {
    double b0 = 1.0, b1 = 0.0, b2 = 0.0;
    double a1 = 0.0, a2 = 0.0;

    // The section's gain at zero frequency.
    double dcGain() const { return (b0 + b1 + b2) / (1.0 + a1 + a2); }
};

// What a filter does: pass everything, or a Butterworth high-pass, low-pass or band-pass.
struct FilterSpec {
    enum Kind { None, HighPass, LowPass, BandPass };
    static constexpr int kMinOrder = 2;
    static constexpr int kMaxOrder = 8;

    Kind kind = None;
    double low = 0.0;  // Hz: the corner of a high-pass, the lower corner of a band-pass
    double high = 0.0; // Hz: the corner of a low-pass, the upper corner of a band-pass
    int order = 4;
    bool zeroPhase = false; // run forwards and backwards (the magnitude squared, no delay)

    bool operator==(const FilterSpec& o) const {
        return kind == o.kind && low == o.low && high == o.high && order == o.order &&
               zeroPhase == o.zeroPhase;
    }
    // The corner that does not lie strictly between 0 and the Nyquist frequency of rate, or 0
    // when all of them do (or there is no filter).
    double cornerOutOfRange(double rate) const;
};

// The sections of the digital Butterworth filter of spec for samples at rate (bilinear
// transform with the corners pre-warped, so the magnitude at a corner is exactly 1/sqrt(2)).
// A band-pass is a high-pass at low followed by a low-pass at high, each of spec.order.
// Empty for None. spec's corners must be in range (cornerOutOfRange() == 0).
std::vector<Biquad> designButterworth(const FilterSpec& spec, double rate);

// Filters x in place through the sections, starting at rest at x's first value (as if that
// value had lasted forever, so a constant offset starts no transient); with spec.zeroPhase
// then again backwards, starting at rest at the last value.
void applyButterworth(const std::vector<Biquad>& sections, bool zeroPhase, double* x, long n);

#endif
