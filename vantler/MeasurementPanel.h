#ifndef PARVANE_VANTLER_MEASUREMENTPANEL_H
#define PARVANE_VANTLER_MEASUREMENTPANEL_H

#include <QWidget>

class QLabel;
struct Trace;

// The measurements of the span selected with Shift + drag, a value per line: its trace, start,
// end and duration, the minimum, maximum, peak-to-peak, mean and RMS of its samples; and above
// them what the Analysis menu needs first when it cannot show anything.
class MeasurementPanel : public QWidget {
    Q_OBJECT

public:
    explicit MeasurementPanel(QWidget* parent = nullptr);

    // Measures the samples of trace from `from` to `to`.
    void showSpan(const Trace& trace, double from, double to);
    // Empties the values and the hint.
    void clear();
    // Shows hint above the values (until the next span or clear), the panel's dock opened and
    // raised.
    void showHint(const QString& hint);

private:
    enum Value { TraceName, From, To, Duration, Min, Max, PeakToPeak, Mean, Rms, Count };
    QLabel* m_hint;
    QLabel* m_values[Count];
};

#endif
