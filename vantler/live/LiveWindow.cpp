/*
 * Joins a live source to the two views of its streams. The source fills m_queue from its own
 * thread; drain(), run by a timer, moves the events into m_channels, which both views read, and
 * then refreshes the view whose tab is open. When the number of streams changes, the drum tabs,
 * the menu of marks and the budget line are brought up to date. Captions are set in
 * languageChange(), so the widgets are built without text and it has to run after all of them
 * exist.
 */
#include "vantler/live/LiveWindow.h"

#include "vantler/ScalingChooser.h"
#include "vantler/TimeAxis.h"
#include "vantler/TraceView.h"
#include "vantler/ValueReadout.h"
#include "vantler/ViewerTexts.h"
#include "vantler/live/HelicorderView.h"
#include "vantler/live/LiveScrollView.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

// A choice's current index is an index into its table, and each choice starts at index 1: 5
// minutes of span, 30-minute rows, 12 hours and a clip of 2 spacings. Reordering a table changes
// these defaults.
constexpr int kSpanMinutes[] = {1, 5, 15, 60};
constexpr int kRowMinutes[] = {15, 30, 60};
constexpr int kDrumHours[] = {6, 12, 24};
constexpr double kClipSpacings[] = {1, 2, 3, 5};

double wallClock() {
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// The items start empty so that an index can be chosen at once; their texts come later from
// languageChange(). The index is set before anything is connected, so the callers apply the first
// value themselves.
QComboBox* choice(const char* name, int count, int current) {
    auto* box = new QComboBox;
    box->setObjectName(QLatin1String(name));
    for (int i = 0; i < count; ++i)
        box->addItem(QString());
    box->setCurrentIndex(current);
    return box;
}

// Changes the texts in place: the chosen index stays, and no currentIndexChanged is sent when the
// language changes. The box needs at least N items.
template <typename T, size_t N>
void fillChoice(QComboBox* box, const T (&values)[N], const QString& format) {
    for (size_t i = 0; i < N; ++i)
        box->setItemText(int(i), format.arg(values[i]));
}

} // namespace

// m_channels is built from m_options, which works because the header declares m_options first;
// members are initialized in the order of declaration.
LiveWindow::LiveWindow(const QString& server, std::unique_ptr<LiveSource> source,
                       LiveWindowOptions options, QWidget* parent)
    : QMainWindow(parent), m_server(server), m_options(std::move(options)),
      m_channels(m_options.keepSeconds, memoryBudgetFor(m_options.physicalMemory)),
      m_source(std::move(source)) {
    setObjectName(QStringLiteral("LiveWindow"));
    // Has to come before the views are built, as they are handed this clock.
    if (!m_options.clock)
        m_options.clock = wallClock;
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    m_views = new QTabWidget;
    m_views->setObjectName(QStringLiteral("views"));
    // Tab 0 is the scrolling view and tab 1 the drums; drain() and languageChange() go by these
    // numbers.
    m_views->addTab(buildScrolling(), QString());
    m_views->addTab(buildHelicorder(), QString());
    m_readout = new QLabel;
    m_readout->setObjectName(QStringLiteral("liveReadout"));
    m_views->setCornerWidget(m_readout, Qt::TopRightCorner);
    connect(m_scroll, &LiveScrollView::pointerAt, this, &LiveWindow::showReadout);
    connect(m_helicorder, &HelicorderView::pointerAt, this, &LiveWindow::showReadout);
    layout->addWidget(m_views);
    m_state = new QLabel;
    m_state->setObjectName(QStringLiteral("stateLabel"));
    layout->addWidget(m_state);
    m_budget = new QLabel;
    m_budget->setObjectName(QStringLiteral("budgetLabel"));
    m_budget->hide();
    layout->addWidget(m_budget);
    setCentralWidget(central);
    resize(1200, 800);
    m_timer = new QTimer(this);
    m_timer->setInterval(m_options.drainInterval);
    // Drains per second: 50 ms gives 20. The inner max keeps an interval of 0 from dividing by
    // zero, the outer one gives 1 for intervals above a second, such as 3000 ms.
    m_drainsPerRepaint = std::max(1, 1000 / std::max(m_options.drainInterval, 1));
    connect(m_timer, &QTimer::timeout, this, &LiveWindow::drain);
    languageChange();
}

LiveWindow::~LiveWindow() {
    // The source's thread calls the queue: it ends before the queue goes, and a packet waiting
    // for room stops waiting.
    m_queue.close();
    if (m_source)
        m_source->stop();
}

QWidget* LiveWindow::buildScrolling() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* bar = new QHBoxLayout;
    m_spanLabel = new QLabel;
    m_span = choice("spanChoice", int(std::size(kSpanMinutes)), 1);
    m_pause = new QPushButton;
    m_pause->setObjectName(QStringLiteral("pauseButton"));
    m_pause->setCheckable(true);
    bar->addWidget(m_spanLabel);
    bar->addWidget(m_span);
    bar->addWidget(m_pause);
    bar->addStretch();
    layout->addLayout(bar);
    m_scroll = new LiveScrollView(&m_channels, m_options.clock);
    // Set by hand, since the connection below reports only later changes: index 1 gives 300 s.
    m_scroll->setSpan(60.0 * kSpanMinutes[m_span->currentIndex()]);
    layout->addWidget(m_scroll, 1);
    connect(m_scroll, &LiveScrollView::painted, this, &LiveWindow::scrollPainted);
    connect(m_span, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int i) { m_scroll->setSpan(60.0 * kSpanMinutes[i]); });
    connect(m_pause, &QPushButton::toggled, this, [this](bool paused) {
        m_scroll->setPaused(paused);
        // Swaps the button's caption between pause and resume.
        languageChange();
    });
    return page;
}

QWidget* LiveWindow::buildHelicorder() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* bar = new QHBoxLayout;
    m_rowsLabel = new QLabel;
    m_hoursLabel = new QLabel;
    m_clipLabel = new QLabel;
    m_rows = choice("rowChoice", int(std::size(kRowMinutes)), 1);
    m_hours = choice("hoursChoice", int(std::size(kDrumHours)), 1);
    m_clip = choice("clipChoice", int(std::size(kClipSpacings)), 1);
    m_drumsLabel = new QLabel;
    m_drumLayout = choice("drumLayoutChoice", 2, 0);
    m_marks = new QToolButton;
    m_marks->setObjectName(QStringLiteral("markedChannels"));
    m_marks->setPopupMode(QToolButton::InstantPopup);
    m_marks->setMenu(new QMenu(m_marks));
    for (QWidget* w : {static_cast<QWidget*>(m_rowsLabel), static_cast<QWidget*>(m_rows),
                       static_cast<QWidget*>(m_hoursLabel), static_cast<QWidget*>(m_hours),
                       static_cast<QWidget*>(m_clipLabel), static_cast<QWidget*>(m_clip),
                       static_cast<QWidget*>(m_drumsLabel), static_cast<QWidget*>(m_drumLayout),
                       static_cast<QWidget*>(m_marks)})
        bar->addWidget(w);
    bar->addStretch();
    layout->addLayout(bar);
    m_drums = new QTabBar;
    m_drums->setObjectName(QStringLiteral("drums"));
    layout->addWidget(m_drums);
    m_helicorder = new HelicorderView(&m_channels, m_options.clock);
    layout->addWidget(m_helicorder, 1);
    // The rows and the clip are applied once here, before their choices are connected.
    applyRows();
    m_helicorder->setClip(kClipSpacings[m_clip->currentIndex()]);
    connect(m_rows, qOverload<int>(&QComboBox::currentIndexChanged), this, &LiveWindow::applyRows);
    connect(m_hours, qOverload<int>(&QComboBox::currentIndexChanged), this, &LiveWindow::applyRows);
    connect(m_clip, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int i) { m_helicorder->setClip(kClipSpacings[i]); });
    connect(m_drums, &QTabBar::currentChanged, this, &LiveWindow::showDrums);
    connect(m_drumLayout, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &LiveWindow::showDrums);
    // Needs the tab bar, the layout choice, the marks button and the helicorder view, all made
    // above. With no streams yet it selects channel 0.
    showDrums();
    connect(m_helicorder, &HelicorderView::rowClicked, this, &LiveWindow::openStretch);
    return page;
}

void LiveWindow::applyRows() {
    m_helicorder->setRows(60.0 * kRowMinutes[m_rows->currentIndex()],
                          kDrumHours[m_hours->currentIndex()]);
}

// A second call does nothing. Without a source the timer still runs, and the status line says that
// live data is unavailable.
void LiveWindow::start() {
    if (m_started)
        return;
    m_started = true;
    if (m_source)
        m_source->start(&m_queue);
    m_timer->start();
    updateState();
}

// Takes all waiting events as one batch, so a burst of packets costs one update of the state and
// at most one repaint request.
void LiveWindow::drain() {
    const size_t before = m_channels.channels().size();
    const std::vector<LiveEvent> events = m_queue.take();
    for (const LiveEvent& e : events) {
        // The stamps pile up while the scrolling view is paused or behind the other tab. Once the
        // list is full the earliest are kept and later ones are left out.
        if (e.kind == LiveEvent::Packet && m_received.size() < kMaxShownStamps)
            m_received.push_back(e.packet.received);
    }
    const bool changed = m_channels.apply(events);
    // The tabs and marks are rebuilt only when the number of streams changed, since that clears
    // the tab bar and the menu.
    if (m_channels.channels().size() != before) {
        updateDrums();
        updateBudget();
    }
    if (changed)
        updateState();
    // With 20 drains per repaint this is true on drains 20, 40, 60 and so on, whether or not data
    // came, so the latencies grow on screen even when the streams fall silent.
    const bool second = ++m_drains % m_drainsPerRepaint == 0;
    // The scrolling view follows every change; a drum, whose rows move a pixel in many seconds,
    // and the latencies are redrawn once a second.
    if (m_views->currentIndex() == 0 && (changed || second))
        m_scroll->refresh();
    else if (m_views->currentIndex() == 1 && second)
        m_helicorder->update();
}

// Paused, the stamps wait for the first paint after resuming. The swap empties m_received before
// the signal goes out, so a stamp is reported once.
void LiveWindow::scrollPainted() {
    if (m_scroll->paused())
        return;
    std::vector<double> shown;
    shown.swap(m_received);
    emit packetsShown(shown);
}

void LiveWindow::updateDrums() {
    // New streams take their place in the channels' order; the drum shown stays the same.
    const QString shown =
        m_drums->count() > 0 ? m_drums->tabText(m_drums->currentIndex()) : QString();
    // Removing and adding tabs moves the current index; unblocked, each step would call
    // showDrums() with a half-built bar. The call at the end makes up for the silence.
    const QSignalBlocker block(m_drums);
    while (m_drums->count() > 0)
        m_drums->removeTab(0);
    // Falls back to the first tab when no drum was shown before or its name is gone.
    int current = 0;
    for (const LiveChannel& c : m_channels.channels()) {
        const int i = m_drums->addTab(c.name());
        if (c.name() == shown)
            current = i;
    }
    m_drums->setCurrentIndex(current);
    // A tab bar hidden with its page lays its tabs out only when shown, and its layout keeps the
    // height it had without tabs: it is told of the new height now.
    m_drums->updateGeometry();
    QMenu* menu = m_marks->menu();
    menu->clear();
    for (const LiveChannel& c : m_channels.channels()) {
        QAction* mark = menu->addAction(c.name());
        mark->setCheckable(true);
        // Streams are marked unless the user unmarked them, so a new one joins the grid by itself.
        // Names, unlike indexes, still fit when a new stream shifts the order. The check is set
        // before connecting, so rebuilding the menu does not count as a user's change.
        mark->setChecked(!m_unmarked.contains(c.name()));
        // The name is captured by value because the action outlives this loop.
        connect(mark, &QAction::toggled, this, [this, name = c.name()](bool marked) {
            if (marked)
                m_unmarked.remove(name);
            else
                m_unmarked.insert(name);
            showDrums();
        });
    }
    showDrums();
}

// A tab's index serves as the channel's index, which holds because updateDrums() adds the tabs in
// the channels' order. An empty tab bar has index -1, so 0 is passed instead.
void LiveWindow::showDrums() {
    const bool grid = m_drumLayout->currentIndex() == 1;
    m_drums->setVisible(!grid);
    m_marks->setEnabled(grid);
    if (!grid) {
        m_helicorder->setChannel(m_drums->count() > 0 ? m_drums->currentIndex() : 0);
        return;
    }
    // With three streams and the second unmarked, the grid gets indexes 0 and 2; with all unmarked
    // it gets an empty list.
    std::vector<int> marked;
    for (size_t i = 0; i < m_channels.channels().size(); ++i) {
        if (!m_unmarked.contains(m_channels.channels()[i].name()))
            marked.push_back(int(i));
    }
    m_helicorder->setChannels(std::move(marked));
}

// Builds the line anew each time: the state, then the session's message, then one part per stream
// with refused packets.
void LiveWindow::updateState() {
    const LiveTexts t = liveTexts();
    QString text;
    if (!m_source) {
        text = t.unavailable;
    } else {
        switch (m_channels.state()) {
        case LiveState::Connecting:
            text = t.connecting;
            break;
        case LiveState::Receiving:
            text = t.receiving;
            break;
        case LiveState::Reconnecting:
            text = t.reconnecting;
            break;
        case LiveState::Ended:
            text = t.ended;
            break;
        case LiveState::Failed:
            text = t.failed.arg(QString::fromStdString(m_channels.message()));
            break;
        }
    }
    // A failure already carries its message in place of %1; other states have it added after a
    // colon.
    if (m_source && m_channels.state() != LiveState::Failed && !m_channels.message().empty())
        text += QStringLiteral(": ") + QString::fromStdString(m_channels.message());
    for (const auto& [stream, refused] : m_channels.sessionRefusals())
        text += QStringLiteral("; ") + t.refusedPackets.arg(liveStreamName(stream),
                                                            QString::number(refused.count),
                                                            liveRefusalReason(t, refused.reason));
    m_state->setText(text);
}

// Empty when the streams keep the whole span asked for. A budget of 536870912 bytes and 43200 s
// kept read as 512 MiB and 12.0 hours.
QString LiveWindow::budgetText() const {
    if (m_channels.keptSeconds() >= m_options.keepSeconds)
        return QString();
    return liveTexts().ringBudget.arg(
        QString::number(double(m_channels.budget()) / (1024.0 * 1024.0), 'f', 0),
        QString::number(m_channels.keptSeconds() / 3600.0, 'f', 1));
}

// The label's text serves as the memory of what was last said, so budgetMessage goes out only when
// the wording changes and is not empty.
void LiveWindow::updateBudget() {
    const QString text = budgetText();
    if (text == m_budget->text())
        return;
    m_budget->setText(text);
    m_budget->setVisible(!text.isEmpty());
    if (!text.isEmpty())
        emit budgetMessage(text);
}

void LiveWindow::showReadout(int channel, double t) {
    double time = 0;
    float value = 0;
    const auto& channels = m_channels.channels();
    // The index is checked before the ring is touched, and the order of the conditions matters. A
    // channel of -1, an index past the end or a ring that finds no sample clears the readout.
    if (channel < 0 || size_t(channel) >= channels.size() ||
        !channels[size_t(channel)].ring->nearest(t, &time, &value)) {
        m_readout->clear();
        return;
    }
    // Shows the time of the sample found, not that of the pointer.
    m_readout->setText(liveTexts().readout.arg(formatUtc(time), channels[size_t(channel)].name(),
                                               ValueReadout::formatValue(value)));
}

// channel has to be an index into channels(). The dialog is shown without blocking, so reception
// goes on and several stretches can be open together; each dialog deletes itself when closed.
void LiveWindow::openStretch(int channel, double from, double to) {
    const LiveTexts t = liveTexts();
    const ViewerTexts v = viewerTexts();
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("stretchDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QString name = m_channels.channels()[size_t(channel)].name();
    dialog->setWindowTitle(t.stretchTitle.arg(name, formatUtc(from), formatUtc(to)));
    auto* layout = new QVBoxLayout(dialog);
    auto* view = new TraceView;
    view->setObjectName(QStringLiteral("stretchView"));
    view->setCaptions(v.rateUnit, v.noData);
    view->setTraceSet(m_channels.stretch(size_t(channel), from, to));
    // Robust, as the drum it comes from, until another scaling is chosen there.
    auto* tools = new QToolBar;
    new ScalingChooser(view, tools, ScalingChooser::kStretchKey, Scaling::Robust);
    layout->addWidget(tools);
    layout->addWidget(view);
    dialog->resize(1000, 360);
    dialog->show();
}

// Runs at the end of the constructor and whenever the pause button is toggled, as well as for a
// new language. It looks the texts up again and hands the views their own.
void LiveWindow::languageChange() {
    const LiveTexts t = liveTexts();
    const ViewerTexts v = viewerTexts();
    setWindowTitle(t.title.arg(m_server));
    m_views->setTabText(0, t.scrolling);
    m_views->setTabText(1, t.helicorder);
    m_spanLabel->setText(t.span);
    m_rowsLabel->setText(t.rows);
    m_hoursLabel->setText(t.hours);
    m_clipLabel->setText(t.clip);
    m_drumsLabel->setText(t.drums);
    m_drumLayout->setItemText(0, t.tabs);
    m_drumLayout->setItemText(1, t.grid);
    m_marks->setText(t.channels);
    fillChoice(m_span, kSpanMinutes, t.minutes);
    fillChoice(m_rows, kRowMinutes, t.minutes);
    fillChoice(m_hours, kDrumHours, t.hoursUnit);
    fillChoice(m_clip, kClipSpacings, t.clipTimes);
    // The caption names what the next press does, not the present state.
    m_pause->setText(m_pause->isChecked() ? t.resume : t.pause);
    m_scroll->setTexts(t, v.rateUnit);
    m_helicorder->setTexts(t, v.rateUnit);
    // Written straight to the label, so a change of language does not send budgetMessage.
    m_budget->setText(budgetText());
    updateState();
}
