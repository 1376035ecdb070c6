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

// What a filter does: pass everything, or a Butterworth high-pass, low-pass, band-pass or
// band-stop, and how it runs over the samples.
struct FilterSpec {
    // Appended to, never reordered: the processing panel lists the kinds in this order.
    enum Kind { None, HighPass, LowPass, BandPass, BandStop };
    static constexpr int kMinOrder = 2;
    static constexpr int kMaxOrder = 8;

    Kind kind = None;
    double low = 0.0;  // Hz: the corner of a high-pass, the lower corner of a band
    double high = 0.0; // Hz: the corner of a low-pass, the upper corner of a band
    // The order of the Butterworth low-pass the filter is made from, as ObsPy's corners and
    // SciPy's butter(N) count it: a band-pass or band-stop of order N has 2N poles.
    int order = 4;
    bool zeroPhase = false; // run forwards and backwards (the magnitude squared, no delay)
    // Every pass starts from zero (as ObsPy's filters do) instead of at rest at the first
    // value it reads.
    bool fromZero = false;

    bool operator==(const FilterSpec& o) const {
        return kind == o.kind && low == o.low && high == o.high && order == o.order &&
               zeroPhase == o.zeroPhase && fromZero == o.fromZero;
    }
    // Whether the kind has a lower corner (high-pass and bands) and an upper one (low-pass
    // and bands).
    bool hasLow() const { return kind == HighPass || kind == BandPass || kind == BandStop; }
    bool hasHigh() const { return kind == LowPass || kind == BandPass || kind == BandStop; }
    // The corner that does not lie strictly between 0 and the Nyquist frequency of rate, or 0
    // when all of them do (or there is no filter).
    double cornerOutOfRange(double rate) const;
};

// The sections of the digital Butterworth filter of spec for samples at rate: the analogue
// low-pass prototype of spec.order moved to the corners (a band-pass or band-stop by the
// low-pass to band transform, doubling the poles), then through the bilinear transform with
// the corners pre-warped, so the magnitude at a corner is exactly 1/sqrt(2). The same filter
// as SciPy's butter(order, corners, kind, fs=rate), sections paired and ordered in their own
// way. Empty for None. spec's corners must be in range (cornerOutOfRange() == 0).
std::vector<Biquad> designButterworth(const FilterSpec& spec, double rate);

// Filters x in place through the sections: forwards, and with spec.zeroPhase then backwards.
// Each pass starts at rest at the first value it reads (as if that value had lasted forever,
// so a constant offset starts no transient), or with spec.fromZero from zero.
void applyButterworth(const std::vector<Biquad>& sections, const FilterSpec& spec, double* x,
                      long n);

#endif
