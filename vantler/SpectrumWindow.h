#ifndef PARVANE_VANTLER_SPECTRUMWINDOW_H
#define PARVANE_VANTLER_SPECTRUMWINDOW_H

#include "vantler/Spectrum.h"

#include <QWidget>

class FileChooser;
class QLabel;
class QPainter;

// Writes the spectrum's values to path as CSV: a header line "frequency_hz,amplitude", then
// one line a bin from 0 to the Nyquist frequency, numbers in C notation to 12 digits (a
// temporary name, then renamed); false when it cannot be written.
bool writeSpectrumCsv(const AmplitudeSpectrum& spectrum, const QString& path);

// The amplitude spectrum of a span on log-log axes (frequency across, amplitude up, each axis
// named), with the frequency and amplitude under the pointer below it, and buttons that export
// the values as CSV, or the picture as PNG or SVG, to a file chooser asks for.
class SpectrumWindow : public QWidget {
    Q_OBJECT

public:
    // chooser (not owned) outlives the window.
    SpectrumWindow(const AmplitudeSpectrum& spectrum, const QString& title, FileChooser* chooser,
                   QWidget* parent = nullptr);

    // The picture's rectangle (above the readout and buttons), the plot's within it, and the
    // frequency at pixel column x of the plot.
    QRect pictureRect() const;
    QRect plotRect() const;
    double frequencyAt(double x) const;
    // Writes the picture as shown to path: SVG when it ends in ".svg", else PNG; false when it
    // cannot be written.
    bool exportPicture(const QString& path) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    double xOf(double f) const;
    double yOf(double a) const;
    void drawPicture(QPainter& p) const;
    void chooseAndExport();
    void choosePicture(const QString& suffix);

    AmplitudeSpectrum m_spectrum;
    QString m_title;
    FileChooser* m_chooser;
    QWidget* m_controls;                   // the readout and the buttons, below the picture
    double m_fMin, m_fMax, m_aMin, m_aMax; // the axes' ends, log10
    QLabel* m_readout;
};

#endif
