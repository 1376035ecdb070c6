#ifndef PARVANE_VANTLER_SCALINGCHOOSER_H
#define PARVANE_VANTLER_SCALINGCHOOSER_H

#include "vantler/AmplitudeScaling.h"

#include <QObject>

class QToolBar;
class TraceView;

// The toolbar's choice of scaling (per trace, robust, common), applied to the view and
// remembered under `key` in the viewer's own settings file for the next start; `fallback` until
// a choice is remembered. The file view remembers its choice under kFileViewKey, the window a
// click on a drum's row opens under kStretchKey (robust until chosen).
class ScalingChooser : public QObject {
    Q_OBJECT

public:
    static const QString kFileViewKey;
    static const QString kStretchKey;

    ScalingChooser(TraceView* view, QToolBar* tools, const QString& key = kFileViewKey,
                   Scaling fallback = Scaling::Trace);

    // The viewer's settings file: vantler.ini in the Parvane folder of the user's
    // configuration.
    static QString settingsPath();

private:
    void choose(Scaling scaling);

    TraceView* m_view;
    QString m_key;
};

#endif
