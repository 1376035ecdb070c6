#ifndef PARVANE_VANTLER_VIEWERWINDOW_H
#define PARVANE_VANTLER_VIEWERWINDOW_H

#include "vantler/FileChooser.h"
#include "vantler/TraceSet.h"
#include "vantler/ViewerTexts.h"

#include <QMainWindow>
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

// The viewer's main window: the traces, a list of channels to show or hide, the messages about
// rows that could not be read in full, File (Open, Export as PNG, Quit) and View (Show all).
// Tables are read on a worker thread; the window stays live meanwhile.
class ViewerWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit ViewerWindow(QWidget* parent = nullptr);
    ~ViewerWindow() override;

    // Replaces the file dialogs (the window does not own the chooser; null restores them).
    void setFileChooser(FileChooser* chooser);

    // Starts reading the table at path; loaded() follows when it is shown. A table asked for
    // while another is being read is read after it.
    void openFile(const QString& path);
    // Writes the picture as shown to a PNG file; false when it cannot be written.
    bool exportPng(const QString& path);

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
    void chooseAndExport();
    void channelChanged(QListWidgetItem* item);
    void loaderFinished();

private:
    void buildActions();
    void buildDocks();
    void buildProcessing();
    void showProcessed(std::shared_ptr<TraceSet> set);
    void startLoader(const QString& path);
    void showTraceSet(std::shared_ptr<TraceSet> set);
    void updateTitle(const QString& path);
    // Where Export as PNG offers to write: the table's name with ".png", beside it.
    QString proposedPngPath() const;
    FileChooser& chooser();

    const ViewerTexts m_texts;
    TraceView* m_view;
    QListWidget* m_channels;
    QPlainTextEdit* m_messages;
    QDockWidget* m_messageDock;
    ProcessingPanel* m_processingPanel = nullptr;
    ProcessingRunner* m_processing = nullptr;
    DialogFileChooser m_dialogs;
    FileChooser* m_chooser = nullptr;
    QThread* m_loader = nullptr;
    std::shared_ptr<std::shared_ptr<TraceSet>> m_loaded; // filled by the loader thread
    std::shared_ptr<std::atomic<bool>> m_stopLoading = std::make_shared<std::atomic<bool>>(false);
    QString m_loadingPath;
    QString m_nextPath;
};

#endif
