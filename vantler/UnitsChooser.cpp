/*
 * Puts two exclusive toolbar buttons, counts and nanometres, in front of a processing runner. A
 * click and a call from code both go through choose, which passes the units on only when they
 * differ from the runner's.
 */
#include "vantler/UnitsChooser.h"

#include "vantler/ProcessingRunner.h"
#include "vantler/ProcessingTexts.h"

#include <QAction>
#include <QActionGroup>
#include <QToolBar>

UnitsChooser::UnitsChooser(ProcessingRunner* runner, QToolBar* tools)
    : QObject(runner), m_runner(runner) {
    const ProcessingTexts& t = processingTexts();
    auto* group = new QActionGroup(this);
    tools->addSeparator();
    m_counts = group->addAction(t.unitsCounts);
    m_nanometres = group->addAction(t.unitsNanometres);
    for (QAction* action : {m_counts, m_nanometres}) {
        const Units units = action == m_counts ? Units::Counts : Units::Nanometres;
        action->setObjectName(QStringLiteral("units_") + unitsName(units));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, units] { choose(units); });
        tools->addAction(action);
    }
    m_counts->setChecked(true);
}

// setChecked does not emit triggered, so checking the action here does not lead back into choose.
void UnitsChooser::choose(Units units) {
    (units == Units::Counts ? m_counts : m_nanometres)->setChecked(true);
    if (units != m_runner->units())
        m_runner->setUnits(units);
}
