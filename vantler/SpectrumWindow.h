#ifndef PARVANE_VANTLER_SPECTRUMWINDOW_H
#define PARVANE_VANTLER_SPECTRUMWINDOW_H

#include "vantler/Spectrum.h"

#include <QWidget>

class FileChooser;
class QLabel;

// Writes the spectrum's values to path as CSV: a header line "frequency_hz,amplitude", then
// one line a bin from 0 to the Nyquist frequency, numbers in C notation to 12 digits (a
// temporary name, then renamed); false when it cannot be written.
bool writeSpectrumCsv(const AmplitudeSpectrum& spectrum, const QString& path);

// The amplitude spectrum of a span on log-log axes (frequency across, amplitude up), with the
// frequency and amplitude under the pointer below it, and a button that exports the values
// as CSV to a file chooser asks for.
class SpectrumWindow : public QWidget {
    Q_OBJECT

public:
    // chooser (not owned) outlives the window.
    SpectrumWindow(const AmplitudeSpectrum& spectrum, const QString& title, FileChooser* chooser,
                   QWidget* parent = nullptr);

    // The plot's rectangle and the frequency at pixel column x of it.
    QRect plotRect() const;
    double frequencyAt(double x) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    double xOf(double f) const;
    double yOf(double a) const;
    void chooseAndExport();

    AmplitudeSpectrum m_spectrum;
    double m_fMin, m_fMax, m_aMin, m_aMax; // the axes' ends, log10
    QLabel* m_readout;
    QString m_title;
    FileChooser* m_chooser;
};

#endif
