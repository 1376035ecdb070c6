#ifndef PARVANE_VANTLER_ANALYSISMENU_H
#define PARVANE_VANTLER_ANALYSISMENU_H

#include <QObject>

#include <functional>

class FileChooser;
class QListWidget;
class QMainWindow;
class TraceView;

// The Analysis menu: the amplitude spectrum of the span selected with Shift + drag, and the
// spectrogram of the trace picked in the channel list over the span in view, each in a window
// of its own (the spectrum's values exported through chooser). What is missing for either is
// said in the status bar.
class AnalysisMenu : public QObject {
    Q_OBJECT

public:
    AnalysisMenu(QMainWindow* window, TraceView* view, QListWidget* channels,
                 std::function<FileChooser&()> chooser);

    void showSpectrum();
    void showSpectrogram();

private:
    QMainWindow* m_window;
    TraceView* m_view;
    QListWidget* m_channels;
    std::function<FileChooser&()> m_chooser;
};

#endif
