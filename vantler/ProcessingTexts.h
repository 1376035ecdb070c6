#ifndef PARVANE_VANTLER_PROCESSINGTEXTS_H
#define PARVANE_VANTLER_PROCESSINGTEXTS_H

#include <QString>

// The viewer's texts about processing, reading values and spectra, in the language installed
// (config/InterfaceLanguage.h).
struct ProcessingTexts {
    // Trace labels: the steps done, and where each pass of a filter starts.
    QString demean, detrend, highPass, lowPass, bandPass, bandStop, zeroPhase, fromFirstValue,
        fromZero, hz;
    // "%1: corner %2 Hz is not between 0 and the Nyquist frequency %3 Hz; left unfiltered"
    QString cornerOutOfRange;
    // Units: the label line of a trace in nanometres ("nm", "nm at %1 s"), or in counts for
    // want of a calibration, and the message saying so ("%1" the trace).
    QString nanometres, nanometresAt, uncalibrated, noCalibration;
    // The toolbar's and the readout's units: "counts", "nm", and "%1 nm (%2 counts)".
    QString unitsCounts, unitsNanometres, readoutNanometres;
    // The processing panel.
    QString panelTitle, removeMean, removeTrend, filter, filterNone, filterHighPass, filterLowPass,
        filterBandPass, filterBandStop, lowCorner, highCorner, order, zeroPhaseBox, fromZeroBox,
        applyTo, allTraces, pickedTrace, apply, reset, bandOrder;
    // The status bar: "%1 UTC  %2  sample %3: %4" (time, trace, index, value).
    QString readout;
    // The measurements panel: its title, the names of its values, "%1 s" (the duration), and
    // what it says of a span without samples.
    QString measurementsTitle, measureTrace, measureFrom, measureTo, measureDuration, measureMin,
        measureMax, measurePeakToPeak, measureMean, measureRms, seconds, noSamples;
    // The toolbar's scaling choice.
    QString scaleTrace, scaleRobust, scaleCommon;
    // Spectra: the menu, its actions, window titles ("%1" the trace), "%1 Hz: %2" under the
    // pointer, the spectrogram's controls and axes, and why nothing could be shown.
    QString analysisMenu, spectrumAction, spectrogramAction, spectrumTitle, spectrogramTitle,
        frequencyReadout, windowLength, overlap, frequencyAxis, amplitudeAxis, decibels,
        needSelection, tooFewSamples;
    // The spectrum's export: the button, the file filter and "Cannot write %1".
    QString exportSpectrum, csvFilter, cannotWrite;
};

// The texts, looked up now.
ProcessingTexts processingTexts();

#endif
