#ifndef PARVANE_VANTLER_VALUEREADOUT_H
#define PARVANE_VANTLER_VALUEREADOUT_H

#include "vantler/Measurement.h"
#include "vantler/TraceSet.h"

#include <QObject>
#include <QPointF>
#include <QString>

class QLabel;
class QStatusBar;
class TraceView;

// The value under the pointer, in the status bar: the UTC time of the sample nearest to the
// pointer, its trace, index and value; for a trace in nanometres the value in counts beside it.
class ValueReadout : public QObject {
    Q_OBJECT

public:
    ValueReadout(TraceView* view, QStatusBar* bar);

    // A value as the readout writes it: thousands separated, two decimals unless whole.
    static QString formatValue(double v);
    // The value at of trace: in nanometres with its counts beside it, or as it is.
    static QString valueText(const Trace& trace, const SampleAt& at);

private:
    void pointerMoved(QPointF pos);

    TraceView* m_view;
    QLabel* m_readout;
};

#endif
