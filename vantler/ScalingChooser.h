#ifndef PARVANE_VANTLER_SCALINGCHOOSER_H
#define PARVANE_VANTLER_SCALINGCHOOSER_H

#include "vantler/AmplitudeScaling.h"

#include <QObject>

class QToolBar;
class TraceView;

// The toolbar's choice of scaling (per trace, robust, common), applied to the view and
// remembered in the viewer's own settings file for the next start.
class ScalingChooser : public QObject {
    Q_OBJECT

public:
    ScalingChooser(TraceView* view, QToolBar* tools);

    // The viewer's settings file: vantler.ini in the Parvane folder of the user's
    // configuration.
    static QString settingsPath();

private:
    void choose(Scaling scaling);

    TraceView* m_view;
};

#endif
