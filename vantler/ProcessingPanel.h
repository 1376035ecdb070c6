#ifndef PARVANE_VANTLER_PROCESSINGPANEL_H
#define PARVANE_VANTLER_PROCESSINGPANEL_H

#include "vantler/Processing.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QSpinBox;

// The controls of processing: remove mean, remove trend, a Butterworth filter (kind, corners,
// order, zero-phase), whether to apply to all traces or the picked one, Apply and Reset, and
// the progress of a run. It only asks; the window does the work.
class ProcessingPanel : public QWidget {
    Q_OBJECT

public:
    explicit ProcessingPanel(QWidget* parent = nullptr);

    // The processing the controls describe.
    ProcessingSpec spec() const;
    // Shows a run's progress (0 to 100), or hides the bar for -1.
    void showProgress(int percent);

signals:
    // Apply pressed with valid settings; allTraces false for the picked trace only.
    void applyRequested(const ProcessingSpec& spec, bool allTraces);
    void resetRequested();

private:
    // Every control back as the panel opens: no processing, the default corners and order.
    void resetControls();
    void updateEnabled();
    void requestApply();

    QCheckBox* m_demean;
    QCheckBox* m_detrend;
    QComboBox* m_kind;
    QDoubleSpinBox* m_low;
    QDoubleSpinBox* m_high;
    QSpinBox* m_order;
    QCheckBox* m_zeroPhase;
    QCheckBox* m_fromZero; // with zero-phase: each pass from zero, not at its first value
    QComboBox* m_target;
    QLabel* m_problem;
    QProgressBar* m_progress;
    const QString m_bandOrder;
};

#endif
