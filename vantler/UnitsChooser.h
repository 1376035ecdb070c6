#ifndef PARVANE_VANTLER_UNITSCHOOSER_H
#define PARVANE_VANTLER_UNITSCHOOSER_H

#include "vantler/SampleUnits.h"

#include <QObject>

class QAction;
class QToolBar;
class ProcessingRunner;

// The toolbar's choice of units (counts, or nanometres where the rows are calibrated), handed
// to the processing of the traces.
class UnitsChooser : public QObject {
    Q_OBJECT

public:
    UnitsChooser(ProcessingRunner* runner, QToolBar* tools);

    // Checks the action of units and shows the traces in them.
    void choose(Units units);

private:
    ProcessingRunner* m_runner;
    QAction* m_counts;
    QAction* m_nanometres;
};

#endif
