/*
 * Puts the scaling choices on a toolbar as a group of checkable actions, starts the view with the
 * remembered one, and on a click applies the new choice and writes it to the settings file.
 * Reading and writing use the same key, so choosers with different keys keep separate choices.
 */
#include "vantler/ScalingChooser.h"

#include "vantler/ProcessingTexts.h"
#include "vantler/TraceView.h"

#include <QAction>
#include <QActionGroup>
#include <QSettings>
#include <QStandardPaths>
#include <QToolBar>

const QString ScalingChooser::kFileViewKey = QStringLiteral("view/scaling");
const QString ScalingChooser::kStretchKey = QStringLiteral("live/stretchScaling");

ScalingChooser::ScalingChooser(TraceView* view, QToolBar* tools, const QString& key,
                               Scaling fallback)
    : QObject(view), m_view(view), m_key(key) {
    const ProcessingTexts& t = processingTexts();
    // Starts as the fallback, so a stored name that sets nothing still leaves a valid choice.
    Scaling remembered = fallback;
    scalingFromName(QSettings(settingsPath(), QSettings::IniFormat).value(m_key).toString(),
                    &remembered);
    auto* group = new QActionGroup(this);
    tools->addSeparator();
    const std::pair<Scaling, QString> choices[] = {{Scaling::Trace, t.scaleTrace},
                                                   {Scaling::Robust, t.scaleRobust},
                                                   {Scaling::Common, t.scaleCommon}};
    for (const auto& [scaling, text] : choices) {
        QAction* action = group->addAction(text);
        action->setObjectName(QStringLiteral("scale_") + scalingName(scaling));
        action->setCheckable(true);
        action->setChecked(scaling == remembered);
        // Qt emits triggered for a user's action but not for setChecked, so restoring the choice
        // does not write it back.
        connect(action, &QAction::triggered, this, [this, s = scaling] { choose(s); });
        tools->addAction(action);
    }
    m_view->setScaling(remembered);
}

QString ScalingChooser::settingsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Parvane/vantler.ini");
}

void ScalingChooser::choose(Scaling scaling) {
    m_view->setScaling(scaling);
    QSettings(settingsPath(), QSettings::IniFormat).setValue(m_key, scalingName(scaling));
}
