#include "vantler/AnalysisMenu.h"

#include "vantler/Measurement.h"
#include "vantler/ProcessingTexts.h"
#include "vantler/SpectrogramWindow.h"
#include "vantler/SpectrumWindow.h"
#include "vantler/TraceView.h"

#include <QAction>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

namespace {

// A spectrum needs at least this many samples.
constexpr size_t kMinSpectrumSamples = 16;

} // namespace

AnalysisMenu::AnalysisMenu(QMainWindow* window, TraceView* view, QListWidget* channels,
                           std::function<FileChooser&()> chooser)
    : QObject(window), m_window(window), m_view(view), m_channels(channels),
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
        m_window->statusBar()->showMessage(t.needSelection);
        return;
    }
    const Trace& tr = m_view->traceSet()->traces[size_t(trace)];
    double start = 0.0, rate = 0.0;
    const std::vector<double> x = longestRun(tr, from, to, &start, &rate);
    if (x.size() < kMinSpectrumSamples) {
        m_window->statusBar()->showMessage(t.tooFewSamples);
        return;
    }
    auto* w = new SpectrumWindow(amplitudeSpectrum(x, rate), tr.name(), &m_chooser(), m_window);
    w->show();
}

void AnalysisMenu::showSpectrogram() {
    const int trace = m_channels->currentRow();
    if (trace < 0 || !m_view->traceSet()) {
        m_window->statusBar()->showMessage(processingTexts().needPickedTrace);
        return;
    }
    auto* w = new SpectrogramWindow(m_view->sharedTraceSet(), trace, m_view->range(), m_window);
    w->show();
}
