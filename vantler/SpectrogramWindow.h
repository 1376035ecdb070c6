#ifndef PARVANE_VANTLER_SPECTROGRAMWINDOW_H
#define PARVANE_VANTLER_SPECTROGRAMWINDOW_H

#include "util/WorkerResult.h"
#include "vantler/Spectrum.h"
#include "vantler/TraceSet.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QPainter;
class QSpinBox;
class QThread;

// The spectrogram of one trace over a span: time across, frequency up, power in colour with
// its scale in dB at the right. The window length and overlap are chosen above the picture;
// each change computes it again on a worker thread.
class SpectrogramWindow : public QWidget {
    Q_OBJECT

public:
    SpectrogramWindow(std::shared_ptr<const TraceSet> set, int trace, const ViewRange& span,
                      QWidget* parent = nullptr);
    ~SpectrogramWindow() override;

    const Spectrogram& spectrogram() const { return *m_shown; }
    // Where the spectrogram is drawn, in the window's pixels.
    QRect plotRect() const;
    // Draws what the window shows below its controls (the spectrogram, its axes and colour bar)
    // into area with p's font, as the window paints itself into its own rectangle.
    void paintPicture(QPainter& p, const QRect& area) const;

signals:
    // A spectrogram has been computed and is shown.
    void computed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void compute();
    void workerFinished();

    std::shared_ptr<const TraceSet> m_set;
    int m_trace;
    ViewRange m_span;
    QComboBox* m_length;
    QSpinBox* m_overlap;
    QThread* m_worker = nullptr;
    bool m_again = false;
    std::shared_ptr<WorkerResult<std::shared_ptr<Spectrogram>>> m_result; // set by the worker
    std::shared_ptr<Spectrogram> m_shown;
};

// A colour for a value from 0 to 1 (dark blue through cyan and yellow to red).
QColor spectrogramColour(double v);

// Computes the spectrogram of trace's samples within span, segment by segment.
Spectrogram traceSpectrogram(const Trace& trace, const ViewRange& span, int windowLength,
                             double overlap);

#endif
