/*
 * Joins the trace view, its docks, the toolbar and the file commands in one main window. Opening
 * runs on a worker thread: startLoader gives it the inputs, loaderFinished takes the result back
 * on the window's thread, and showTraceSet passes it to the channel list, the processing runner
 * and the view. Sets the runner has processed arrive in showProcessed and replace only what the
 * view draws, while the export of data starts from the runner's source. One load runs at a time,
 * and a request made meanwhile waits in m_nextInputs.
 */
#include "vantler/ViewerWindow.h"

#include "output/ControlEscape.h"
#include "vantler/AnalysisMenu.h"
#include "vantler/InputSet.h"
#include "vantler/MeasurementPanel.h"
#include "vantler/MiniSeedExport.h"
#include "vantler/PictureExport.h"
#include "vantler/ProcessingPanel.h"
#include "vantler/ProcessingRunner.h"
#include "vantler/ProcessingTexts.h"
#include "vantler/ScalingChooser.h"
#include "vantler/TimeAxis.h"
#include "vantler/TraceOrder.h"
#include "vantler/TraceView.h"
#include "vantler/UnitsChooser.h"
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

// The order of the build steps matters. buildActions makes the view menu and the toolbar, which
// buildProcessing and addPanelToggles look up by object name, and the toggles come last so that
// the docks already exist.
ViewerWindow::ViewerWindow(QWidget* parent)
    : QMainWindow(parent), m_texts(viewerTexts()), m_view(new TraceView(this)),
      m_channels(new QListWidget), m_messages(new QPlainTextEdit), m_messageDock(nullptr) {
    setObjectName(QStringLiteral("ViewerWindow"));
    m_view->setCaptions(m_texts.rateUnit, m_texts.noData);
    setCentralWidget(m_view);
    buildActions();
    buildDocks();
    buildProcessing();
    addPanelToggles();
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
    // m_loader is set from the start of a load until loaderFinished has run. The wait comes before
    // the delete because destroying a QThread that still runs ends the program.
    if (m_loader) {
        m_loader->wait();
        delete m_loader; // its finished signal can no longer be delivered to this window
    }
}

void ViewerWindow::buildActions() {
    QMenu* file = menuBar()->addMenu(m_texts.fileMenu);
    QAction* open = file->addAction(m_texts.open, this, &ViewerWindow::chooseAndOpen);
    open->setShortcut(QKeySequence::Open);
    QAction* openFolder =
        file->addAction(m_texts.openFolder, this, &ViewerWindow::chooseFolderAndOpen);
    openFolder->setObjectName(QStringLiteral("openFolder"));
    QAction* exportPng = file->addAction(m_texts.exportPng, this,
                                         [this] { chooseAndExport(QStringLiteral("png")); });
    exportPng->setObjectName(QStringLiteral("exportPng"));
    QAction* exportSvg = file->addAction(m_texts.exportSvg, this,
                                         [this] { chooseAndExport(QStringLiteral("svg")); });
    exportSvg->setObjectName(QStringLiteral("exportSvg"));
    file->addAction(m_texts.exportData, this, &ViewerWindow::chooseAndExportData)
        ->setObjectName(QStringLiteral("exportData"));
    file->addSeparator();
    QAction* quit = file->addAction(m_texts.quit, this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);
    QMenu* view = menuBar()->addMenu(m_texts.viewMenu);
    view->setObjectName(QStringLiteral("viewMenu"));
    QAction* showAll = view->addAction(m_texts.showAll, m_view, &TraceView::showAll);
    showAll->setObjectName(QStringLiteral("showAll"));
    // Wherever the focus is in the window.
    showAll->setShortcut(Qt::Key_Home);
    // The keys the traces take when they have the focus, shown beside their entries.
    const struct {
        const char* name;
        QString text;
        Qt::Key key;
        void (TraceView::*slot)();
    } moves[] = {
        {"zoomIn", m_texts.zoomIn, Qt::Key_Plus, &TraceView::zoomIn},
        {"zoomOut", m_texts.zoomOut, Qt::Key_Minus, &TraceView::zoomOut},
        {"panLeft", m_texts.panLeft, Qt::Key_Left, &TraceView::panLeft},
        {"panRight", m_texts.panRight, Qt::Key_Right, &TraceView::panRight},
        {"previousTrace", m_texts.previousTrace, Qt::Key_Up, &TraceView::previousTrace},
        {"nextTrace", m_texts.nextTrace, Qt::Key_Down, &TraceView::nextTrace},
    };
    for (const auto& m : moves) {
        const QString key = QKeySequence(m.key).toString(QKeySequence::NativeText);
        // The text after the tab appears in the menu's shortcut column but registers no shortcut.
        // The arrow keys therefore still reach the widget with the focus, such as the channel
        // list.
        view->addAction(m.text + QLatin1Char('\t') + key, m_view, m.slot)
            ->setObjectName(QLatin1String(m.name));
    }
    view->addSeparator();
    QToolBar* tools = addToolBar(m_texts.viewMenu);
    tools->setObjectName(QStringLiteral("toolBar"));
    // The toolbar shows the same action objects as the menu, so a change of text or state appears
    // in both.
    tools->addAction(open);
    tools->addAction(showAll);
}

void ViewerWindow::addPanelToggles() {
    QMenu* view = findChild<QMenu*>(QStringLiteral("viewMenu"));
    // Only docks that exist at this moment are found, so one built later gets no entry. The toggle
    // action follows the dock's visibility, also when code shows or hides it as with the messages.
    for (QDockWidget* dock : findChildren<QDockWidget*>()) {
        QAction* toggle = dock->toggleViewAction();
        toggle->setObjectName(QStringLiteral("toggle_") + dock->objectName());
        view->addAction(toggle);
    }
    auto* tools = findChild<QToolBar*>(QStringLiteral("toolBar"));
    QAction* toggle = tools->toggleViewAction();
    // Without this the entry would carry the toolbar's window title, which is the text of the view
    // menu.
    toggle->setText(m_texts.toolBar);
    toggle->setObjectName(QStringLiteral("toggle_toolBar"));
    view->addAction(toggle);
}

void ViewerWindow::buildDocks() {
    auto* channels = new QDockWidget(m_texts.channels, this);
    channels->setObjectName(QStringLiteral("channelDock"));
    channels->setWidget(m_channels);
    addDockWidget(Qt::LeftDockWidgetArea, channels);
    connect(m_channels, &QListWidget::itemChanged, this, &ViewerWindow::channelChanged);
    // The row picked and the trace current in the view are one.
    connect(m_view, &TraceView::currentTraceChanged, m_channels,
            qOverload<int>(&QListWidget::setCurrentRow));
    // The two connections call each other, and the loop ends because setCurrentRow emits nothing
    // when the row stays the same. It relies on row i standing for trace i, with -1 for none on
    // both sides.
    connect(m_channels, &QListWidget::currentRowChanged, m_view, &TraceView::setCurrentTrace);

    m_messageDock = new QDockWidget(m_texts.messages, this);
    m_messageDock->setObjectName(QStringLiteral("messageDock"));
    m_messages->setReadOnly(true);
    m_messageDock->setWidget(m_messages);
    addDockWidget(Qt::BottomDockWidgetArea, m_messageDock);
    // Hidden until a set arrives that has messages; showTraceSet and showProcessed then set the
    // visibility for each new set.
    m_messageDock->hide();
}

void ViewerWindow::buildProcessing() {
    // The readout makes itself a child of the view, which deletes it, so no pointer is kept here.
    new ValueReadout(m_view, statusBar());
    auto* measurements = new MeasurementPanel;
    auto* measurementDock = new QDockWidget(processingTexts().measurementsTitle, this);
    measurementDock->setObjectName(QStringLiteral("measurementDock"));
    measurementDock->setWidget(measurements);
    addDockWidget(Qt::RightDockWidgetArea, measurementDock);
    connect(m_view, &TraceView::spanSelected, measurements,
            [this, measurements](int trace, double from, double to) {
                // The index is looked up in the set the view holds now, so after processing the
                // measurements are taken from the processed samples.
                measurements->showSpan(m_view->traceSet()->traces[size_t(trace)], from, to);
            });
    connect(m_view, &TraceView::selectionCleared, measurements, &MeasurementPanel::clear);
    // A function is passed instead of the chooser itself, so that one set later with
    // setFileChooser is the one asked.
    new AnalysisMenu(this, m_view, measurements, [this]() -> FileChooser& { return chooser(); });
    new ScalingChooser(m_view, findChild<QToolBar*>(QStringLiteral("toolBar")));
    m_processingPanel = new ProcessingPanel();
    m_processing = new ProcessingRunner(this);
    m_units = new UnitsChooser(m_processing, findChild<QToolBar*>(QStringLiteral("toolBar")));
    auto* dock = new QDockWidget(processingTexts().panelTitle, this);
    dock->setObjectName(QStringLiteral("processingDock"));
    dock->setWidget(m_processingPanel);
    addDockWidget(Qt::RightDockWidgetArea, dock);
    connect(m_processingPanel, &ProcessingPanel::applyRequested, this,
            [this](const ProcessingSpec& spec, bool allTraces) {
                // The runner takes -1 for all traces, and currentRow is also -1 when no row is
                // picked. Without the test, applying to the picked trace with none picked would
                // process every trace.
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

// Goes through the chooser and not straight to the runner, so that the button checked on the
// toolbar matches the units.
void ViewerWindow::setUnits(Units units) {
    m_units->choose(units);
}

void ViewerWindow::showProcessed(std::shared_ptr<TraceSet> set) {
    m_messages->setPlainText(set->messages.join(QLatin1Char('\n')));
    m_messageDock->setVisible(!set->messages.isEmpty());
    // The move comes last because the messages are read from set above. The channel list needs no
    // rebuilding, as the traces are the same ones in the same places.
    m_view->replaceTraceSet(std::move(set));
}

// Only the pointer is kept, so the chooser has to live as long as the window may ask it. Null
// brings back the window's own dialogs.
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
    openInputs({path});
}

// While a load runs, only the latest request is kept: if A is loading and B and then C are asked
// for, C is read after A and B is dropped.
void ViewerWindow::openInputs(const QStringList& inputs) {
    if (m_loader)
        m_nextInputs = inputs;
    else
        startLoader(inputs);
}

void ViewerWindow::startLoader(const QStringList& inputs) {
    m_loadingInputs = inputs;
    // Each load has its own holder, shared by the window and the thread's function, so it lives
    // until both have let go of it.
    m_loaded = std::make_shared<WorkerResult<std::shared_ptr<TraceSet>>>();
    statusBar()->showMessage(m_texts.loading.arg(QFileInfo(inputs.value(0)).fileName()));
    // The thread gets its own copies of what it needs and fills only its result holder.
    m_loader = QThread::create([inputs, result = m_loaded, stop = m_stopLoading] {
        LoadOptions options;
        // options holds a plain pointer; the function's own share of the flag keeps it alive while
        // loadInputs runs.
        options.stop = stop.get();
        std::shared_ptr<TraceSet> set = loadInputs(inputs, options);
        // Sorting happens before the set is handed over, because the list rows, the current trace
        // and the shown flags all go by position in traces.
        sortTraces(set.get());
        result->set(std::move(set));
    });
    // finished is emitted on the worker thread and the window lives on another, so Qt queues the
    // call and loaderFinished may touch widgets.
    connect(m_loader, &QThread::finished, this, &ViewerWindow::loaderFinished);
    m_loader->start();
}

void ViewerWindow::loaderFinished() {
    // The thread object is the sender of the signal being handled, so it is deleted later from the
    // event loop.
    m_loader->deleteLater();
    m_loader = nullptr;
    showTraceSet(m_loaded->take());
    m_loaded.reset();
    // The waiting list is emptied as it is passed on; otherwise the same inputs would be loaded
    // again after each load.
    if (!m_nextInputs.isEmpty())
        startLoader(std::exchange(m_nextInputs, QStringList()));
}

void ViewerWindow::showTraceSet(std::shared_ptr<TraceSet> set) {
    // A copy, because set is moved into the view before the messages go out with loaded.
    const QStringList messages = set->messages;
    m_messages->setPlainText(messages.join(QLatin1Char('\n')));
    m_messageDock->setVisible(!messages.isEmpty());
    resizeDocks({m_messageDock}, {kMessageDockHeight}, Qt::Vertical);
    if (!set->tableRead) {
        // The table shown so far stays.
        statusBar()->showMessage(
            m_texts.openFailed.arg(escapeControls(m_loadingInputs.join(QStringLiteral(", ")))));
        emit loaded(false, messages);
        return;
    }
    updateTitle(m_loadingInputs.value(0));
    statusBar()->clearMessage(); // "Loading ..." is over
    // Filling the list would emit itemChanged for its items, and channelChanged would then act on
    // the set still in the view. The clearing would also report a change of current row.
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
    // With names 120 pixels wide, a frame of 1 and a scroll bar of 16, the limit is 120 + 2 + 16 =
    // 138. The scroll bar is counted even when it is not showing, so it covers no name when it
    // appears.
    m_channels->setMaximumWidth(namesWidth);
    resizeDocks({findChild<QDockWidget*>(QStringLiteral("channelDock"))}, {namesWidth},
                Qt::Horizontal);
    m_channels->blockSignals(false);
    // The runner takes its share first, because the next line moves the pointer away. exportData
    // later reads this set through source().
    m_processing->setSource(set);
    m_view->setTraceSet(std::move(set));
    emit loaded(true, messages);
}

// The row serves as the trace index, which holds because showTraceSet adds one row for each trace
// in order. itemChanged also comes for other changes to an item; the state is then just set again.
void ViewerWindow::channelChanged(QListWidgetItem* item) {
    m_view->setTraceShown(size_t(m_channels->row(item)), item->checkState() == Qt::Checked);
}

void ViewerWindow::chooseAndOpen() {
    const QStringList files =
        chooser().openFiles(this, dialogTitle(m_texts.open), m_texts.openFilter);
    if (!files.isEmpty())
        openInputs(files);
}

void ViewerWindow::chooseFolderAndOpen() {
    const QString folder = chooser().openFolder(this, dialogTitle(m_texts.openFolder));
    if (!folder.isEmpty())
        openInputs({folder});
}

// The ending of path alone picks the format: ".svg" in capitals or small letters gives an SVG,
// anything else a PNG.
bool ViewerWindow::exportPicture(const QString& path, QSize size) {
    // isEmpty is true as soon as one side is zero or less, so 800 x 0 also falls back to the size
    // of the view.
    if (size.isEmpty())
        size = m_view->size();
    // Before a table is opened the view has no set, and the picture is drawn from this empty one.
    static const TraceSet empty;
    const TraceSet* set = m_view->traceSet();
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        return writeSvg(set ? *set : empty, m_view->request(), size.width(), size.height(), path);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    renderTraces(painter, image.rect(), set ? *set : empty, m_view->request());
    // Painting ends here so that no painter is active on the image while it is written.
    painter.end();
    return writePng(image, path);
}

QString ViewerWindow::proposedPicturePath(const QString& suffix) const {
    const TraceSet* set = m_view->traceSet();
    if (!set)
        return QStringLiteral("vantler.") + suffix;
    // completeBaseName cuts at the last dot only, so "day.1.wfdisc" proposes "day.1.png" in the
    // same folder.
    const QFileInfo source(set->path);
    return source.dir().filePath(source.completeBaseName() + QLatin1Char('.') + suffix);
}

// Exports from the runner's source with the specs still to be run on it, not from the processed
// set on screen; the view supplies only the shown flags and the span. error is written without a
// test for null, so it must point to a string.
bool ViewerWindow::exportData(const QString& path, QString* error) {
    const std::shared_ptr<const TraceSet>& source = m_processing->source();
    if (!source) {
        *error = m_texts.exportFailed.arg(path);
        return false;
    }
    MiniSeedExportRequest request;
    request.specs = m_processing->specsToRun();
    request.shown = m_view->request().shown;
    request.span = m_view->range();
    QStringList messages;
    const bool written =
        exportMiniSeed(*source, request, path, &messages, error) == MiniSeedExportStatus::Written;
    // Appended, so that the messages of the table already listed stay above those of the export.
    if (!messages.isEmpty())
        m_messages->appendPlainText(messages.join(QLatin1Char('\n')));
    return written;
}

void ViewerWindow::chooseAndExportData() {
    QString path = chooser().saveFile(this, dialogTitle(m_texts.exportData), m_texts.miniSeedFilter,
                                      proposedPicturePath(QStringLiteral("mseed")));
    if (path.isEmpty())
        return;
    // "night" becomes "night.mseed", while a name that already has a suffix stays as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".mseed");
    QString error;
    if (!exportData(path, &error))
        statusBar()->showMessage(error);
}

// exportPicture sees only the path, so for a name typed without an extension the ending added here
// decides what is written.
void ViewerWindow::chooseAndExport(const QString& suffix) {
    const bool svg = suffix == QLatin1String("svg");
    QString path = chooser().saveFile(
        this, dialogTitle(svg ? m_texts.exportSvg : m_texts.exportPng),
        svg ? m_texts.svgFilter : m_texts.pngFilter, proposedPicturePath(suffix));
    if (path.isEmpty())
        return;
    // A name typed without an extension gets the one of what is written.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    // The size starts as the view's, and the chooser can change it through the pointer. False ends
    // the export before anything is written.
    QSize size = m_view->size();
    if (!chooser().pictureSize(this, &size))
        return;
    if (!exportPicture(path, size))
        statusBar()->showMessage(m_texts.exportFailed.arg(path));
}
