#ifndef PARVANE_VANTLER_SPECTRUM_H
#define PARVANE_VANTLER_SPECTRUM_H

#include <vector>

// The one-sided amplitude spectrum of a run of samples, computed with FFTW3: the mean removed,
// a Hann window applied, and each bin scaled so that a sine of amplitude A centred on a bin
// shows A there (the bins between zero and the Nyquist frequency doubled for their mirror
// images, those two counted once).
struct AmplitudeSpectrum {
    double df = 0.0;               // Hz between bins; bin k is at k * df
    std::vector<double> amplitude; // bins 0 .. n/2
};

// The spectrum of x (n >= 2 samples at rate per second); empty for fewer samples.
AmplitudeSpectrum amplitudeSpectrum(const std::vector<double>& x, double rate);

// The power of a trace's samples in successive windows, in decibels, computed with FFTW3.
struct Spectrogram {
    int bins = 0;                // per column: 0 .. windowLength/2
    double df = 0.0;             // Hz between bins
    double hop = 0.0;            // seconds between the starts of windows
    std::vector<double> times;   // epoch seconds of each column's middle
    std::vector<float> decibels; // column after column, bins values each: 10 log10 of power
};

// Adds to s the columns of one continuous run x of samples starting at time start: windows of
// windowLength samples (a power of two from 16 on) overlapping by overlap (0 to 0.9) of their
// length, each demeaned and Hann-windowed, scaled as the amplitude spectrum squared (a sine
// of amplitude A shows 20 log10 A). A run shorter than a window adds nothing; s's bins,
// df and hop are set by the first call.
void addSpectrogramColumns(Spectrogram* s, const std::vector<double>& x, double start, double rate,
                           int windowLength, double overlap);

#endif
