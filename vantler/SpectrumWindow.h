#ifndef PARVANE_VANTLER_SPECTRUMWINDOW_H
#define PARVANE_VANTLER_SPECTRUMWINDOW_H

#include "vantler/Spectrum.h"

#include <QWidget>

class QLabel;

// The amplitude spectrum of a span on log-log axes (frequency across, amplitude up), with the
// frequency and amplitude under the pointer below it.
class SpectrumWindow : public QWidget {
    Q_OBJECT

public:
    SpectrumWindow(const AmplitudeSpectrum& spectrum, const QString& title,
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

    AmplitudeSpectrum m_spectrum;
    double m_fMin, m_fMax, m_aMin, m_aMax; // the axes' ends, log10
    QLabel* m_readout;
};

#endif
