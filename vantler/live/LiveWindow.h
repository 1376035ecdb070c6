#ifndef PARVANE_VANTLER_LIVE_LIVEWINDOW_H
#define PARVANE_VANTLER_LIVE_LIVEWINDOW_H

#include "vantler/SampleBudget.h"
#include "vantler/live/LiveChannels.h"
#include "vantler/live/LiveQueue.h"
#include "vantler/live/LiveSource.h"
#include "vantler/live/LiveTexts.h"

#include <QMainWindow>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

class HelicorderView;
class LiveScrollView;
class QComboBox;
class QLabel;
class QPushButton;
class QTabBar;
class QTabWidget;
class QTimer;
class QToolButton;

// What a live window is handed besides its source; the defaults are the real ones.
struct LiveWindowOptions {
    // Seconds since 1970 now, for the latencies and for a drum without samples.
    std::function<double()> clock;
    // How often the window takes what the source delivered, in milliseconds.
    int drainInterval = 50;
    // What each stream keeps: the longest span the window shows.
    double keepSeconds = 86400.0;
    // Bytes of physical memory: the rings of all streams together take a quarter of it at most
    // (memoryBudgetFor), as the samples of vantler's file view do.
    int64_t physicalMemory = physicalMemoryBytes();
};

// Live data of one server: the streams scrolling, or their helicorder drums, one per tab or
// those of the streams marked all in a grid. A
// timer takes what the source queued (drain()) and repaints; pausing freezes the scrolling
// picture, never the reception. The sample under the pointer is read out beside the views' tabs.
// A click on a drum's row opens its stretch in vantler's file view. Without a source the window
// says that live data is not available.
class LiveWindow : public QMainWindow {
    Q_OBJECT

public:
    LiveWindow(const QString& server, std::unique_ptr<LiveSource> source,
               LiveWindowOptions options = {}, QWidget* parent = nullptr);
    ~LiveWindow() override;

    static constexpr size_t kMaxShownStamps = LiveQueue::kMaxEvents;

    // Starts the source (once).
    void start();
    const LiveChannels& channels() const { return m_channels; }
    LiveQueue& queue() { return m_queue; }

signals:
    // The scrolling picture was painted; received: the receive stamps (LivePacket::received) of
    // the packets it shows first, taken in since the paint before (at most kMaxShownStamps).
    void packetsShown(const std::vector<double>& received);
    // Streams arrived and the memory budget shortened the span each keeps: message says how
    // many hours that is now (as the status line does), for the program's standard error.
    void budgetMessage(const QString& message);

public slots:
    // Takes what the source queued into the streams and repaints what changed.
    void drain();
    void languageChange();

private slots:
    void openStretch(int channel, double from, double to);
    // The sample of channel nearest to time t under the pointer, or nothing (channel -1).
    void showReadout(int channel, double t);

private:
    QWidget* buildScrolling();
    QWidget* buildHelicorder();
    void applyRows();
    void updateDrums();
    // Shows the drum of the current tab, or the drums of the marked streams in a grid.
    void showDrums();
    void updateState();
    // What the status line says of the memory budget: nothing while every stream keeps all it
    // would.
    QString budgetText() const;
    void updateBudget();
    void scrollPainted();

    QString m_server;
    LiveWindowOptions m_options;
    LiveQueue m_queue;
    LiveChannels m_channels;
    std::unique_ptr<LiveSource> m_source;
    bool m_started = false;
    int m_drains = 0;
    int m_drainsPerRepaint = 20;
    std::vector<double> m_received; // stamps of the packets not yet painted

    QTabWidget* m_views = nullptr;
    LiveScrollView* m_scroll = nullptr;
    HelicorderView* m_helicorder = nullptr;
    QTabBar* m_drums = nullptr;
    QComboBox* m_drumLayout = nullptr;
    QToolButton* m_marks = nullptr;
    QSet<QString> m_unmarked; // streams left out of the grid, by name
    QComboBox* m_span = nullptr;
    QComboBox* m_rows = nullptr;
    QComboBox* m_hours = nullptr;
    QComboBox* m_clip = nullptr;
    QPushButton* m_pause = nullptr;
    QLabel* m_state = nullptr;
    QLabel* m_budget = nullptr;
    QLabel* m_spanLabel = nullptr;
    QLabel* m_rowsLabel = nullptr;
    QLabel* m_hoursLabel = nullptr;
    QLabel* m_clipLabel = nullptr;
    QLabel* m_drumsLabel = nullptr;
    QLabel* m_readout = nullptr;
    QTimer* m_timer = nullptr;
};

#endif
