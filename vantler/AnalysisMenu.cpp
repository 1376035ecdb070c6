/*
 * Adds two menu actions that turn the view's current selection into a spectrum or a spectrogram
 * window. Both handlers ask the view for the selection at the moment of the click and keep nothing
 * between calls. When there is no selection, they leave a hint in the panel and open no window.
 */
#include "vantler/AnalysisMenu.h"

#include "vantler/Measurement.h"
#include "vantler/MeasurementPanel.h"
#include "vantler/ProcessingTexts.h"
#include "vantler/SpectrogramWindow.h"
#include "vantler/SpectrumWindow.h"
#include "vantler/TraceView.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>

namespace {

// A spectrum needs at least this many samples.
constexpr size_t kMinSpectrumSamples = 16;

} // namespace

AnalysisMenu::AnalysisMenu(QMainWindow* window, TraceView* view, MeasurementPanel* panel,
                           std::function<FileChooser&()> chooser)
    : QObject(window), m_window(window), m_view(view), m_panel(panel),
      m_chooser(std::move(chooser)) {
    const ProcessingTexts& t = processingTexts();
    QMenu* menu = window->menuBar()->addMenu(t.analysisMenu);
    menu->addAction(t.spectrumAction, this, &AnalysisMenu::showSpectrum)
        ->setObjectName(QStringLiteral("showSpectrum"));
    menu->addAction(t.spectrogramAction, this, &AnalysisMenu::showSpectrogram)
        ->setObjectName(QStringLiteral("showSpectrogram"));
}

void AnalysisMenu::showSpectrum() {
    const ProcessingTexts& t = processingTexts();
    int trace = -1;
    double from = 0.0, to = 0.0;
    if (!m_view->selection(&trace, &from, &to)) {
        m_panel->showHint(t.needSelection);
        return;
    }
    const Trace& tr = m_view->traceSet()->traces[size_t(trace)];
    double start = 0.0, rate = 0.0;
    // A copy of the samples, so the spectrum is computed once, here, and does not follow later
    // changes of the traces.
    const std::vector<double> x = longestRun(tr, from, to, &start, &rate);
    if (x.size() < kMinSpectrumSamples) {
        m_panel->showHint(t.tooFewSamples);
        return;
    }
    // The chooser is asked for only now, when there is a spectrum to export, not when the menu is
    // built.
    auto* w = new SpectrumWindow(amplitudeSpectrum(x, rate), tr.name(), &m_chooser(), m_window);
    w->show();
}

void AnalysisMenu::showSpectrogram() {
    int trace = -1;
    double from = 0.0, to = 0.0;
    if (!m_view->selection(&trace, &from, &to)) {
        m_panel->showHint(processingTexts().needSelection);
        return;
    }
    // Handed the trace set, index and span instead of finished values, unlike the spectrum window.
    auto* w = new SpectrogramWindow(m_view->sharedTraceSet(), trace, ViewRange{from, to}, m_window);
    w->show();
}
