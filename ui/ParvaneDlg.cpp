// The main window: construction and shutdown, captions, the configuration read and save, and the
// options command.
#include "ui/ParvaneDlg.h"

#include "config/InterfaceLanguage.h"
#include "config/SettingsSchema.h"
#include "settings/QNSettings.h"
#include "ui/DateTimeEdit.h"
#include "ui/LiveLauncher.h"
#include "ui/SettingsReport.h"
#include "ui/TimeFormat.h"
#include "ui/configDlg.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

namespace Config = SettingsSchema::Config;

QString settingsFile() {
    return QString::fromLatin1(SETTINGS_FILE);
}

void setButtonTexts(QPushButton* button, const QString& text, const QString& tip) {
    button->setText(text);
    button->setToolTip(tip);
}

// A command button with a keyboard shortcut, which its tool tip names. (Setting the text sets
// the button's shortcut from a mnemonic, so the shortcut comes after it.)
void setCommandTexts(QPushButton* button, const QString& text, const QString& tip,
                     const QKeySequence& shortcut) {
    // The tool tip ends with the shortcut in the platform's own spelling, for instance "(Ctrl+G)".
    setButtonTexts(button, text,
                   QStringLiteral("%1 (%2)").arg(tip, shortcut.toString(QKeySequence::NativeText)));
    button->setShortcut(shortcut);
}

} // namespace

// The steps depend on each other: the configuration comes before the widgets are filled, because
// captions, time format and entry times are taken from it, and the server list comes before the
// start server is chosen.
ParvaneDlg::ParvaneDlg(const WindowSeams& seams, QWidget* parent, const char* name,
                       Qt::WindowFlags fl)
    : QMainWindow(parent, fl), m_seams(seams) {
    setObjectName(name ? name : "ParvaneDlg");
    // Made before readConfiguration(), which already reports through it. It is given a function
    // rather than the prompts themselves, so they are looked up when they are needed.
    m_settingsReport = new SettingsReport(this, [this]() -> UserPrompts& { return userPrompts(); });
    readConfiguration();
    loadPictures();
    buildWidgets();
    IDC_CHAN->horizontalHeader()->setSortIndicator(sortColumn, sortDescending ? Qt::DescendingOrder
                                                                              : Qt::AscendingOrder);
    languageChange();
    resize(QSize(582, 390).expandedTo(minimumSizeHint()));
    setEntryTime(*startTime, timeBeg);
    setEntryTime(*endTime, timeEnd);
    // Connected only now, so the handlers connected here do not run for the texts and times set
    // above.
    connectSignals();
    loadServers();
    m_catalogue.RestoreFromSettings(recordOfRow(-1), true);
    fillStationTable();
    chooseStartServer();
    // The saved catalogue is taken for the start server's, whose selection it carries.
    if (!m_catalogue.stations.isEmpty())
        m_origin = {CatalogueOrigin::Saved, recordOfRow(-1), QDateTime()};
    // Needed again here: the call inside languageChange() ran before the saved catalogue and its
    // origin were in place.
    updateCatalogueStatus();
    applyColumnWidths();
    // Kept until the servers are loaded and one is chosen, so that these changes do not reach the
    // handlers connected here.
    connectServerSignals();
    setTabOrder();
    restoreWindowState();
    // Comes last, and the destructor takes it back first, so the report is told that the window is
    // up only while it is complete.
    m_settingsReport->setWindowUp(true);
}

// Saves for a window destroyed without a close event. The child widgets still exist in this body,
// as the base class deletes them later, so their contents can be read.
ParvaneDlg::~ParvaneDlg() {
    m_settingsReport->setWindowUp(false);
    if (!m_savedOnClose)
        saveAll();
}

// The flag is set before saving because a message box runs its own event loop: a second close
// event arriving there finds the flag set and does not start another save.
void ParvaneDlg::closeEvent(QCloseEvent* event) {
    if (!m_savedOnClose) {
        m_savedOnClose = true; // also while the saving shows a box
        saveAll();
    }
    QMainWindow::closeEvent(event);
}

// Edit mode is left first, so that its checks have run before the server list is written.
void ParvaneDlg::saveAll() {
    if (editServ->isChecked())
        editServ->setChecked(false); // leaves edit mode, with its checks and messages
    saveServers(-1);
    saveConfiguration();
    saveWindowState();
    currentServer = recordOfRow(-1);
    saveCatalogue(false);
}

void ParvaneDlg::readConfiguration() {
    QNSettings store(settingsFile(), true);
    // A read-only file is reported as such, ahead of any fault the store itself holds.
    reportSettings(store.isReadOnlyFile() ? SettingsFault{SettingsFault::ReadOnly, QString()}
                                          : store.fault());
    loadConfig(store);
    m_startServer = readServerChoice(store);
    // The group is open only for the keys read directly here; the helpers before and after it get
    // the store with no group open.
    store.beginGroup(Config::Section);
    // Missing keys give 0 and 1, so a new settings file still starts with a beginning that lies
    // before the end.
    timeBeg = store.value(Config::TimeBeg, 0).toDouble();
    timeEnd = store.value(Config::TimeEnd, 1).toDouble();
    channelMask = store.value(Config::ChannelMask, QString()).toString();
    const ChannelSort sort =
        parseChannelSort(store.value(Config::ChannelSort, QStringLiteral("0,asc")).toString());
    // The constructor puts this pair on the table header, and saveConfiguration() falls back on
    // it.
    sortColumn = sort.column;
    sortDescending = sort.descending;
    store.endGroup();
    readColumnWidths(store);
}

void ParvaneDlg::saveConfiguration() {
    QNSettings store(settingsFile());
    // Refreshed before saveConfig(), so that the configuration is saved with the host of the
    // present server.
    serverHost = recordOfRow(-1).host;
    saveConfig(store);
    // Brings times typed since the last reading into timeBeg and timeEnd before they are stored; a
    // field without a valid time leaves the earlier value to be saved.
    takeEntryTimes();
    store.beginGroup(Config::Section);
    store.setValue(Config::TimeBeg, timeBeg);
    store.setValue(Config::TimeEnd, timeEnd);
    store.setValue(Config::ChannelMask, channelMask);
    const QHeaderView* header = IDC_CHAN->horizontalHeader();
    ChannelSort sort;
    sort.column = header->sortIndicatorSection();
    sort.descending = header->sortIndicatorOrder() == Qt::DescendingOrder;
    // With six columns, sections 0 to 5 are accepted, while -1 or 6 falls back on the stored
    // order.
    if (sort.column < 0 || sort.column >= IDC_CHAN->columnCount()) {
        // No indicator shown: the order read at start-up is kept.
        sort.column = sortColumn;
        sort.descending = sortDescending;
    }
    store.setValue(Config::ChannelSort, formatChannelSort(sort));
    store.endGroup();
    saveServerChoice(store, recordOfRow(-1));
    writeColumnWidths(store);
    // Comes last, after the helpers above have put their values into the store.
    saveSettings(store);
}

// Each field is judged by itself: with a half-typed start and a valid end, only timeEnd changes.
// Zero counts as a time, a negative result does not. The order of the two times is not checked
// here.
void ParvaneDlg::takeEntryTimes() {
    // A field that holds no time keeps the last one it held.
    const double beg = entryTime(*startTime);
    const double end = entryTime(*endTime);
    if (beg >= 0)
        timeBeg = beg;
    if (end >= 0)
        timeEnd = end;
}

void ParvaneDlg::configButton_clicked() {
    // Has to come before languageChange(), which rewrites both time fields from timeBeg and
    // timeEnd; without it, times just typed would be replaced by older ones.
    takeEntryTimes();
    configDlg dialog(this, nullptr, true);
    if (dialog.exec() == QDialog::Accepted)
        languageChange();
}

// Also the way accepted options take effect: besides the captions it applies the time format and
// the widths that depend on it, so it can be called again at any time once the widgets exist.
void ParvaneDlg::languageChange() {
    // Comes before every tr() below, since tr() uses the translation installed at the moment of
    // the call.
    useConfiguredLanguage(lang);
    setWindowTitle(QStringLiteral("Parvane qt v") + QString::fromLatin1(APPLICATION_VERSION));
    setWindowIconText(QStringLiteral("Parvane qt"));
    addSButton->setText(QStringLiteral("+"));
    delSButton->setText(QStringLiteral("-"));

    m_texts = WindowTexts::current();

    addSButton->setToolTip(tr("Add a new server"));
    delSButton->setToolTip(tr("Remove a selected server"));
    servers->setHorizontalHeaderLabels(
        {tr("Server's name"), tr("NRTS Server"), tr("Port"), tr("Protocol"), tr("Network")});
    groupBox1->setTitle(tr("Stations"));
    staFilter->setPlaceholderText(tr("Filter stations"));
    setButtonTexts(UnSelectAllStaButton, tr("Unselect all"), tr("Unselect all station"));
    setButtonTexts(SelectAllStaButton, tr("Select all"), tr("Select all station"));
    // The doubled ampersand is shown as a single one; one alone would mark a shortcut letter.
    groupBox2->setTitle(tr("Stations && Channels"));
    setButtonTexts(selectWildButton, tr("Select channels with wildcards"),
                   tr("Mark the channels shown whose code matches a mask such as BH? or *Z"));
    setButtonTexts(resetButton3, tr("Clear"), tr("Unmark every channel shown in the table"));
    groupBox4->setTitle(tr("Configuration"));
    groupBox3->setTitle(tr("Time interval"));
    endTimeLabel->setText(tr("End time"));
    startTimeLabel->setText(tr("Start time"));
    setCommandTexts(getDataButton, tr("Get data"),
                    tr("Fetch the marked channels over the time interval into a wfdisc "
                       "table"),
                    QKeySequence(Qt::CTRL | Qt::Key_G));
    m_live->languageChange();
    setCommandTexts(queryButton, tr("Query\nserver"),
                    tr("Ask the current server for its stations and channels"),
                    QKeySequence(Qt::CTRL | Qt::Key_Q));
    setButtonTexts(queryTimeButton, tr("Update times"),
                   tr("Ask the server for the first and last data time of each channel "
                      "(Tbeg, Tend)"));
    setButtonTexts(configButton, tr("Options"),
                   tr("Language, time format and byte order of the data files"));
    IDC_STA->setHorizontalHeaderLabels({QStringLiteral("  "), tr("Station")});
    IDC_CHAN->setHorizontalHeaderLabels({tr("Station"), tr("Channel"), QStringLiteral("Lcode"),
                                         QStringLiteral("SpS"), tr("Tbeg"), tr("Tend")});
    editServLabel->setText(tr("Edit"));

    // Set before fitFixedWidths(), which adds up these two widths for the station box.
    IDC_STA->setColumnWidth(0, 20);
    IDC_STA->setColumnWidth(1, 80);
    // Comes before fitFixedWidths() because that measures the layout label written here.
    applyTimeFormat();
    fitFixedWidths();
    updateSelectedCount();
    // The status is a finished text in the old language, so it has to be built anew.
    updateCatalogueStatus();
}

// Reads m_catalogue and m_origin together, so both must be up to date before the call.
void ParvaneDlg::updateCatalogueStatus() {
    catalogueStatus->setText(catalogueStatusText(m_catalogue, m_origin));
}

void ParvaneDlg::applyTimeFormat() {
    const QString layout = timeFormatLabel(timeFormat);
    // A null label leaves the previous one standing.
    if (!layout.isNull())
        timeFormattextLabel->setText(layout);
    // setFormat() replaces the field's text with zeros, so the times are written back below from
    // timeBeg and timeEnd. Typed times must therefore have been taken over beforehand.
    startTime->setFormat(timeFormat);
    endTime->setFormat(timeFormat);
    setEntryTime(*startTime, timeBeg);
    setEntryTime(*endTime, timeEnd);
    refreshChannelTimes();
}

void ParvaneDlg::fitFixedWidths() {
    const QMargins timeMargins = groupBox3->layout()->contentsMargins();
    // The width follows the text of the layout label, plus 40 pixels to spare: a 150-pixel text
    // with margins of 9 on each side gives 208. Equal minimum and maximum pin both boxes to the
    // same width.
    const int right =
        timeFormattextLabel->fontMetrics().horizontalAdvance(timeFormattextLabel->text()) +
        timeMargins.left() + timeMargins.right() + 40;
    groupBox3->setMinimumWidth(right);
    groupBox3->setMaximumWidth(right);
    groupBox4->setMinimumWidth(right);
    groupBox4->setMaximumWidth(right);

    const QMargins stationMargins = groupBox1->layout()->contentsMargins();
    // With the column widths 20 and 80 and margins of 9 on each side this gives 148 pixels, 30 of
    // them to spare.
    const int station = IDC_STA->columnWidth(0) + IDC_STA->columnWidth(1) + stationMargins.left() +
                        stationMargins.right() + 30;
    groupBox1->setMinimumWidth(station);
    groupBox1->setMaximumWidth(station);
}
