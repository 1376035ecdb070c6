/*
 * Looks up every text of ProcessingTexts through Qt's translators and returns them as one plain
 * struct. The English literal is both the key of the look-up and the text shown when no
 * translation is found, so rewording one here detaches its existing translations. Nothing is
 * cached: each call repeats all the look-ups, and a struct fetched earlier keeps its old language.
 * Code that needs a text often should therefore keep a copy, as ProcessingPanel does with
 * bandOrder.
 */
#include "vantler/ProcessingTexts.h"

#include <QCoreApplication>

// Also called on the processing thread: look-ups are thread-safe once the translators are
// installed, which the viewer does before it starts any thread.
ProcessingTexts processingTexts() {
    // The context and text are written out as literals in each call because Qt's lupdate collects
    // them from the source; a helper taking them as variables would hide them from it.
    ProcessingTexts t;
    // Short forms for a trace's label, where several steps share a line; the controls have their
    // own longer texts further down, such as removeMean for demean.
    t.demean = QCoreApplication::translate("ProcessingTexts", "demean");
    t.detrend = QCoreApplication::translate("ProcessingTexts", "detrend");
    t.highPass = QCoreApplication::translate("ProcessingTexts", "HP");
    t.lowPass = QCoreApplication::translate("ProcessingTexts", "LP");
    t.bandPass = QCoreApplication::translate("ProcessingTexts", "BP");
    t.bandStop = QCoreApplication::translate("ProcessingTexts", "BS");
    t.zeroPhase = QCoreApplication::translate("ProcessingTexts", "zero-phase");
    // This and the next text are the two ways a zero-phase pass can start, matching
    // FilterSpec::fromZero being false or true.
    t.fromFirstValue = QCoreApplication::translate("ProcessingTexts", "from the first value");
    t.fromZero = QCoreApplication::translate("ProcessingTexts", "from 0");
    t.hz = QCoreApplication::translate("ProcessingTexts", "Hz");
    // The markers stand for the trace, the corner and the Nyquist frequency, which is half the
    // sample rate: at 20 samples per second it is 10 Hz, so a corner of 12 Hz gets this message. A
    // translation may move the markers but must keep all three, as QString::arg() fills them by
    // number and not by position.
    t.cornerOutOfRange = QCoreApplication::translate(
        "ProcessingTexts", "%1: corner %2 Hz is not between 0 and the Nyquist frequency %3 Hz; "
                           "the trace is left unfiltered");
    t.nanometres = QCoreApplication::translate("ProcessingTexts", "nm");
    t.nanometresAt = QCoreApplication::translate("ProcessingTexts", "nm at %1 s");
    // The short text stands with the trace itself, while the one after it is a full message and so
    // has to name the trace.
    t.uncalibrated = QCoreApplication::translate("ProcessingTexts", "counts: no calibration");
    t.noCalibration = QCoreApplication::translate(
        "ProcessingTexts", "%1: a row has no calibration (calib 0); the trace stays in counts");
    t.unitsCounts = QCoreApplication::translate("ProcessingTexts", "Counts");
    t.unitsNanometres = QCoreApplication::translate("ProcessingTexts", "Nanometres");
    // Gives both values, as in "12.5 nm (100 counts)", so the reading in counts stays visible in
    // nanometres.
    t.readoutNanometres = QCoreApplication::translate("ProcessingTexts", "%1 nm (%2 counts)");
    t.panelTitle = QCoreApplication::translate("ProcessingTexts", "Processing");
    // The ampersand marks the letter that works with Alt. The letters of the panel's boxes and
    // buttons, M, T, Z, 0, A and R, differ from one another, and translations should keep theirs
    // distinct as well.
    t.removeMean = QCoreApplication::translate("ProcessingTexts", "Remove &mean");
    t.removeTrend = QCoreApplication::translate("ProcessingTexts", "Remove &trend");
    t.filter = QCoreApplication::translate("ProcessingTexts", "Filter:");
    // The five filter names go into the panel's combo box, where their place is fixed by
    // FilterSpec::Kind; the order of the lines here has no effect.
    t.filterNone = QCoreApplication::translate("ProcessingTexts", "None");
    t.filterHighPass = QCoreApplication::translate("ProcessingTexts", "High-pass");
    t.filterLowPass = QCoreApplication::translate("ProcessingTexts", "Low-pass");
    t.filterBandPass = QCoreApplication::translate("ProcessingTexts", "Band-pass");
    t.filterBandStop = QCoreApplication::translate("ProcessingTexts", "Band-stop");
    t.lowCorner = QCoreApplication::translate("ProcessingTexts", "Low corner, Hz:");
    t.highCorner = QCoreApplication::translate("ProcessingTexts", "High corner, Hz:");
    t.order = QCoreApplication::translate("ProcessingTexts", "Order:");
    t.zeroPhaseBox = QCoreApplication::translate("ProcessingTexts", "&Zero-phase");
    t.fromZeroBox = QCoreApplication::translate(
        "ProcessingTexts", "Start each pass from &0 (as ObsPy), not at its first value");
    t.applyTo = QCoreApplication::translate("ProcessingTexts", "Apply to:");
    t.allTraces = QCoreApplication::translate("ProcessingTexts", "All traces");
    t.pickedTrace = QCoreApplication::translate("ProcessingTexts", "Picked trace");
    t.apply = QCoreApplication::translate("ProcessingTexts", "&Apply");
    t.reset = QCoreApplication::translate("ProcessingTexts", "&Reset");
    // Shown by the panel when Apply is pressed with a low corner at or above the high one, so
    // equal corners bring it up too.
    t.bandOrder = QCoreApplication::translate(
        "ProcessingTexts", "A band-pass or band-stop needs its low corner below its high corner");
    // Four markers: time, trace, sample index and value. The runs of spaces are part of the text
    // and set the fields apart.
    t.readout = QCoreApplication::translate("ProcessingTexts", "%1 UTC   %2   sample %3: %4");
    t.measurementsTitle = QCoreApplication::translate("ProcessingTexts", "Measurements");
    t.measureTrace = QCoreApplication::translate("ProcessingTexts", "Trace:");
    t.measureFrom = QCoreApplication::translate("ProcessingTexts", "From, UTC:");
    t.measureTo = QCoreApplication::translate("ProcessingTexts", "To, UTC:");
    t.measureDuration = QCoreApplication::translate("ProcessingTexts", "Duration:");
    t.measureMin = QCoreApplication::translate("ProcessingTexts", "Minimum:");
    t.measureMax = QCoreApplication::translate("ProcessingTexts", "Maximum:");
    // The maximum less the minimum: a span from -3 to 5 has 8.
    t.measurePeakToPeak = QCoreApplication::translate("ProcessingTexts", "Peak to peak:");
    t.measureMean = QCoreApplication::translate("ProcessingTexts", "Mean:");
    t.measureRms = QCoreApplication::translate("ProcessingTexts", "RMS:");
    t.seconds = QCoreApplication::translate("ProcessingTexts", "%1 s");
    // Stands for the case where the span holds no samples and there is no minimum, mean or RMS to
    // give.
    t.noSamples = QCoreApplication::translate("ProcessingTexts", "no samples in the span");
    t.scaleTrace = QCoreApplication::translate("ProcessingTexts", "Scale per trace");
    t.scaleRobust = QCoreApplication::translate("ProcessingTexts", "Robust scale");
    t.scaleCommon = QCoreApplication::translate("ProcessingTexts", "Common scale");
    t.analysisMenu = QCoreApplication::translate("ProcessingTexts", "&Analysis");
    t.spectrumAction =
        QCoreApplication::translate("ProcessingTexts", "Amplitude &spectrum of the selection");
    // The marked letter is the g inside the word, as S is already taken by the action above in the
    // same menu.
    t.spectrogramAction =
        QCoreApplication::translate("ProcessingTexts", "Spectro&gram of the selection");
    t.spectrumTitle = QCoreApplication::translate("ProcessingTexts", "Amplitude spectrum: %1");
    t.spectrogramTitle = QCoreApplication::translate("ProcessingTexts", "Spectrogram: %1");
    t.frequencyReadout = QCoreApplication::translate("ProcessingTexts", "%1 Hz: %2");
    t.windowLength = QCoreApplication::translate("ProcessingTexts", "Window, samples:");
    // The percent sign here is plain text: with no digit after it, QString::arg() does not take it
    // for a marker.
    t.overlap = QCoreApplication::translate("ProcessingTexts", "Overlap, %:");
    t.frequencyAxis = QCoreApplication::translate("ProcessingTexts", "Frequency, Hz");
    t.amplitudeAxis = QCoreApplication::translate("ProcessingTexts", "Amplitude");
    t.decibels = QCoreApplication::translate("ProcessingTexts", "dB");
    t.needSelection = QCoreApplication::translate(
        "ProcessingTexts", "Select a span of a trace with Shift + drag first");
    t.tooFewSamples =
        QCoreApplication::translate("ProcessingTexts", "Too few samples in view for a spectrum");
    t.exportSpectrum = QCoreApplication::translate("ProcessingTexts", "&Export as CSV...");
    // Qt's file dialogs read the pattern from the parentheses, so a translation may change the
    // words before them but must keep "(*.csv)" as it is.
    t.csvFilter = QCoreApplication::translate("ProcessingTexts", "CSV files (*.csv)");
    t.cannotWrite = QCoreApplication::translate("ProcessingTexts", "Cannot write %1");
    return t;
}
