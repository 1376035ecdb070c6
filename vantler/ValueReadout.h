#ifndef PARVANE_VANTLER_VALUEREADOUT_H
#define PARVANE_VANTLER_VALUEREADOUT_H

#include <QObject>
#include <QPointF>
#include <QString>

class QLabel;
class QStatusBar;
class TraceView;

// The value under the pointer, in the status bar: the UTC time of the sample nearest to the
// pointer, its trace, index and value.
class ValueReadout : public QObject {
    Q_OBJECT

public:
    ValueReadout(TraceView* view, QStatusBar* bar);

    // A value as the readout writes it: thousands separated, two decimals unless whole.
    static QString formatValue(double v);

private:
    void pointerMoved(QPointF pos);

    TraceView* m_view;
    QLabel* m_readout;
};

#endif
