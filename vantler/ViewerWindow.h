#ifndef PARVANE_VANTLER_VIEWERWINDOW_H
#define PARVANE_VANTLER_VIEWERWINDOW_H

#include "util/WorkerResult.h"
#include "vantler/FileChooser.h"
#include "vantler/SampleUnits.h"
#include "vantler/TraceSet.h"
#include "vantler/ViewerTexts.h"

#include <QMainWindow>
#include <QSize>
#include <QStringList>

#include <atomic>
#include <memory>

class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QDockWidget;
class QThread;
class ProcessingPanel;
class ProcessingRunner;
class TraceView;
class UnitsChooser;

// The viewer's main window: the traces, a list of channels to show or hide, the messages about
// rows that could not be read in full, File (Open, Open folder, Export as PNG or SVG, Export
// data as miniSEED, Quit) and View (Show all, on Home wherever the focus is; zooming, panning
// and moving between traces; every panel and the toolbar shown or hidden). Tables and miniSEED
// files are read on a worker thread; the window stays live meanwhile.
class ViewerWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit ViewerWindow(QWidget* parent = nullptr);
    ~ViewerWindow() override;

    // Replaces the file dialogs (the window does not own the chooser; null restores them).
    void setFileChooser(FileChooser* chooser);

    // Starts reading the table or miniSEED file at path; loaded() follows when it is shown.
    void openFile(const QString& path);
    // Starts reading a wfdisc table, or miniSEED files and folders, shown together (loadInputs).
    // Inputs asked for while others are being read are read after them.
    void openInputs(const QStringList& inputs);
    // Writes the picture as shown, at size (the view's size when empty), to a PNG file, or an
    // SVG file when the name ends in ".svg"; false when it cannot be written.
    bool exportPicture(const QString& path, QSize size = QSize());
    // Writes the traces shown, processed as they are, within the span in view, as miniSEED of
    // 64-bit floats (exportMiniSeed) to path; false with *error when nothing was written.
    bool exportData(const QString& path, QString* error);

    // Shows the traces in units (as the toolbar's choice does).
    void setUnits(Units units);

    TraceView* traceView() const { return m_view; }
    QListWidget* channelList() const { return m_channels; }
    QPlainTextEdit* messageView() const { return m_messages; }
    ProcessingRunner* processing() const { return m_processing; }

signals:
    // A table has been read and is shown, with messages about the rows not read in full;
    // tableRead is false (and the table shown before stays) when the file could not be read.
    void loaded(bool tableRead, const QStringList& messages);

private slots:
    void chooseAndOpen();
    void chooseFolderAndOpen();
    void chooseAndExport(const QString& suffix);
    void chooseAndExportData();
    void channelChanged(QListWidgetItem* item);
    void loaderFinished();

private:
    void buildActions();
    void buildDocks();
    void buildProcessing();
    // The View menu's entries that show and hide each panel and the toolbar.
    void addPanelToggles();
    void showProcessed(std::shared_ptr<TraceSet> set);
    void startLoader(const QStringList& inputs);
    void showTraceSet(std::shared_ptr<TraceSet> set);
    void updateTitle(const QString& path);
    // Where Export offers to write: the table's (or first file's) name with suffix, beside it.
    QString proposedPicturePath(const QString& suffix) const;
    FileChooser& chooser();

    const ViewerTexts m_texts;
    TraceView* m_view;
    QListWidget* m_channels;
    QPlainTextEdit* m_messages;
    QDockWidget* m_messageDock;
    ProcessingPanel* m_processingPanel = nullptr;
    ProcessingRunner* m_processing = nullptr;
    UnitsChooser* m_units = nullptr;
    DialogFileChooser m_dialogs;
    FileChooser* m_chooser = nullptr;
    QThread* m_loader = nullptr;
    std::shared_ptr<WorkerResult<std::shared_ptr<TraceSet>>> m_loaded; // set by the loader
    std::shared_ptr<std::atomic<bool>> m_stopLoading = std::make_shared<std::atomic<bool>>(false);
    QStringList m_loadingInputs;
    QStringList m_nextInputs;
};

#endif
