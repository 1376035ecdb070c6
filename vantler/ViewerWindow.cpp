#include "vantler/ViewerWindow.h"

#include "output/ControlEscape.h"
#include "vantler/AnalysisMenu.h"
#include "vantler/ProcessingPanel.h"
#include "vantler/ProcessingRunner.h"
#include "vantler/ProcessingTexts.h"
#include "vantler/ScalingChooser.h"
#include "vantler/TimeAxis.h"
#include "vantler/TraceOrder.h"
#include "vantler/TraceView.h"
#include "vantler/ValueReadout.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>

#include <utility>

namespace {

// The messages panel opens this high, leaving the room to the traces.
constexpr int kMessageDockHeight = 110;

} // namespace

ViewerWindow::ViewerWindow(QWidget* parent)
    : QMainWindow(parent), m_texts(viewerTexts()), m_view(new TraceView(this)),
      m_channels(new QListWidget), m_messages(new QPlainTextEdit), m_messageDock(nullptr) {
    setObjectName(QStringLiteral("ViewerWindow"));
    m_view->setCaptions(m_texts.rateUnit, m_texts.noData);
    setCentralWidget(m_view);
    buildActions();
    buildDocks();
    buildProcessing();
    // The span shown is a permanent part of the status bar: menus and messages pass it by.
    auto* span = new QLabel(this);
    span->setObjectName(QStringLiteral("spanLabel"));
    statusBar()->addPermanentWidget(span);
    connect(m_view, &TraceView::rangeChanged, this, [this, span] {
        const ViewRange& r = m_view->range();
        span->setText(formatUtc(r.begin) + QStringLiteral(" - ") + formatUtc(r.end));
    });
    updateTitle(QString());
    resize(1200, 700);
}

ViewerWindow::~ViewerWindow() {
    // A table still being read is given up at its next block: closing does not wait for it.
    m_stopLoading->store(true);
    if (m_loader) {
        m_loader->wait();
        delete m_loader; // its finished signal can no longer be delivered to this window
    }
}

void ViewerWindow::buildActions() {
    QMenu* file = menuBar()->addMenu(m_texts.fileMenu);
    QAction* open = file->addAction(m_texts.open, this, &ViewerWindow::chooseAndOpen);
    open->setShortcut(QKeySequence::Open);
    QAction* exportAction =
        file->addAction(m_texts.exportPng, this, &ViewerWindow::chooseAndExport);
    exportAction->setObjectName(QStringLiteral("exportPng"));
    file->addSeparator();
    QAction* quit = file->addAction(m_texts.quit, this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);
    QMenu* view = menuBar()->addMenu(m_texts.viewMenu);
    QAction* showAll = view->addAction(m_texts.showAll, m_view, &TraceView::showAll);
    showAll->setObjectName(QStringLiteral("showAll"));
    QToolBar* tools = addToolBar(m_texts.viewMenu);
    tools->setObjectName(QStringLiteral("toolBar"));
    tools->addAction(open);
    tools->addAction(showAll);
}

void ViewerWindow::buildDocks() {
    auto* channels = new QDockWidget(m_texts.channels, this);
    channels->setObjectName(QStringLiteral("channelDock"));
    channels->setWidget(m_channels);
    addDockWidget(Qt::LeftDockWidgetArea, channels);
    connect(m_channels, &QListWidget::itemChanged, this, &ViewerWindow::channelChanged);

    m_messageDock = new QDockWidget(m_texts.messages, this);
    m_messageDock->setObjectName(QStringLiteral("messageDock"));
    m_messages->setReadOnly(true);
    m_messageDock->setWidget(m_messages);
    addDockWidget(Qt::BottomDockWidgetArea, m_messageDock);
    m_messageDock->hide();
}

void ViewerWindow::buildProcessing() {
    new ValueReadout(m_view, statusBar());
    new AnalysisMenu(this, m_view, m_channels);
    new ScalingChooser(m_view, findChild<QToolBar*>(QStringLiteral("toolBar")));
    m_processingPanel = new ProcessingPanel();
    m_processing = new ProcessingRunner(this);
    auto* dock = new QDockWidget(processingTexts().panelTitle, this);
    dock->setObjectName(QStringLiteral("processingDock"));
    dock->setWidget(m_processingPanel);
    addDockWidget(Qt::RightDockWidgetArea, dock);
    connect(m_processingPanel, &ProcessingPanel::applyRequested, this,
            [this](const ProcessingSpec& spec, bool allTraces) {
                const int picked = m_channels->currentRow();
                if (allTraces || picked >= 0)
                    m_processing->apply(spec, allTraces ? -1 : picked);
            });
    connect(m_processingPanel, &ProcessingPanel::resetRequested, m_processing,
            &ProcessingRunner::reset);
    connect(m_processing, &ProcessingRunner::progress, m_processingPanel,
            &ProcessingPanel::showProgress);
    connect(m_processing, &ProcessingRunner::processed, this, &ViewerWindow::showProcessed);
}

void ViewerWindow::showProcessed(std::shared_ptr<TraceSet> set) {
    m_messages->setPlainText(set->messages.join(QLatin1Char('\n')));
    m_messageDock->setVisible(!set->messages.isEmpty());
    m_view->replaceTraceSet(std::move(set));
}

void ViewerWindow::setFileChooser(FileChooser* chooser) {
    m_chooser = chooser;
}

FileChooser& ViewerWindow::chooser() {
    return m_chooser ? *m_chooser : m_dialogs;
}

void ViewerWindow::updateTitle(const QString& path) {
    if (path.isEmpty())
        setWindowTitle(m_texts.appName);
    else
        setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" - ") + m_texts.appName);
}

void ViewerWindow::openFile(const QString& path) {
    if (m_loader)
        m_nextPath = path;
    else
        startLoader(path);
}

void ViewerWindow::startLoader(const QString& path) {
    m_loadingPath = path;
    m_loaded = std::make_shared<std::shared_ptr<TraceSet>>();
    statusBar()->showMessage(m_texts.loading.arg(QFileInfo(path).fileName()));
    // The thread gets its own copies of what it needs and fills only its result holder.
    m_loader = QThread::create([path, result = m_loaded, stop = m_stopLoading] {
        LoadOptions options;
        options.stop = stop.get();
        *result = loadTraceSet(path, options);
        sortTraces(result->get());
    });
    connect(m_loader, &QThread::finished, this, &ViewerWindow::loaderFinished);
    m_loader->start();
}

void ViewerWindow::loaderFinished() {
    m_loader->deleteLater();
    m_loader = nullptr;
    showTraceSet(std::move(*m_loaded));
    m_loaded.reset();
    if (!m_nextPath.isEmpty())
        startLoader(std::exchange(m_nextPath, QString()));
}

void ViewerWindow::showTraceSet(std::shared_ptr<TraceSet> set) {
    const QStringList messages = set->messages;
    m_messages->setPlainText(messages.join(QLatin1Char('\n')));
    m_messageDock->setVisible(!messages.isEmpty());
    resizeDocks({m_messageDock}, {kMessageDockHeight}, Qt::Vertical);
    if (!set->tableRead) {
        // The table shown so far stays.
        statusBar()->showMessage(m_texts.openFailed.arg(escapeControls(m_loadingPath)));
        emit loaded(false, messages);
        return;
    }
    updateTitle(m_loadingPath);
    m_channels->blockSignals(true);
    m_channels->clear();
    for (const Trace& trace : set->traces) {
        auto* item = new QListWidgetItem(trace.name(), m_channels);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Checked);
    }
    // The panel no wider than the names need.
    const int namesWidth = m_channels->sizeHintForColumn(0) + 2 * m_channels->frameWidth() +
                           m_channels->verticalScrollBar()->sizeHint().width();
    m_channels->setMaximumWidth(namesWidth);
    resizeDocks({findChild<QDockWidget*>(QStringLiteral("channelDock"))}, {namesWidth},
                Qt::Horizontal);
    m_channels->blockSignals(false);
    m_processing->setSource(set);
    m_view->setTraceSet(std::move(set));
    emit loaded(true, messages);
}

void ViewerWindow::channelChanged(QListWidgetItem* item) {
    m_view->setTraceShown(size_t(m_channels->row(item)), item->checkState() == Qt::Checked);
}

void ViewerWindow::chooseAndOpen() {
    const QString path = chooser().openFile(this, m_texts.open, m_texts.openFilter);
    if (!path.isEmpty())
        openFile(path);
}

bool ViewerWindow::exportPng(const QString& path) {
    QImage image(m_view->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    static const TraceSet empty;
    const TraceSet* set = m_view->traceSet();
    renderTraces(painter, image.rect(), set ? *set : empty, m_view->request());
    painter.end();
    return image.save(path, "PNG");
}

QString ViewerWindow::proposedPngPath() const {
    const TraceSet* set = m_view->traceSet();
    if (!set)
        return QStringLiteral("vantler.png");
    const QFileInfo table(set->path);
    return table.dir().filePath(table.completeBaseName() + QStringLiteral(".png"));
}

void ViewerWindow::chooseAndExport() {
    QString path =
        chooser().saveFile(this, m_texts.exportPng, m_texts.pngFilter, proposedPngPath());
    if (path.isEmpty())
        return;
    // A name typed without an extension gets the one of what is written.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".png");
    if (!exportPng(path))
        statusBar()->showMessage(m_texts.exportFailed.arg(path));
}
