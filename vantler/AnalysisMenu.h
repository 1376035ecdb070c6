#ifndef PARVANE_VANTLER_ANALYSISMENU_H
#define PARVANE_VANTLER_ANALYSISMENU_H

#include <QObject>

#include <functional>

class FileChooser;
class MeasurementPanel;
class QMainWindow;
class TraceView;

// The Analysis menu: the amplitude spectrum and the spectrogram of the span selected with
// Shift + drag, each in a window of its own (the spectrum's values and picture exported through
// chooser). What is missing for either is said in the measurements panel.
class AnalysisMenu : public QObject {
    Q_OBJECT

public:
    // chooser: where the spectrum is exported to.
    AnalysisMenu(QMainWindow* window, TraceView* view, MeasurementPanel* panel,
                 std::function<FileChooser&()> chooser);

    void showSpectrum();
    void showSpectrogram();

private:
    QMainWindow* m_window;
    TraceView* m_view;
    MeasurementPanel* m_panel;
    std::function<FileChooser&()> m_chooser;
};

#endif
