// The main window: construction and shutdown, captions, the configuration read and save, and the
// options command.
#include "ui/ParvaneDlg.h"

#include "config/SettingsSchema.h"
#include "settings/QNSettings.h"
#include "ui/DateTimeEdit.h"
#include "ui/LangText.h"
#include "ui/LiveLauncher.h"
#include "ui/QtTranslations.h"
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
    setButtonTexts(button, text,
                   QStringLiteral("%1 (%2)").arg(tip, shortcut.toString(QKeySequence::NativeText)));
    button->setShortcut(shortcut);
}

} // namespace

ParvaneDlg::ParvaneDlg(const WindowSeams& seams, QWidget* parent, const char* name,
                       Qt::WindowFlags fl)
    : QMainWindow(parent, fl), m_seams(seams) {
    setObjectName(name ? name : "ParvaneDlg");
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
    connectSignals();
    loadServers();
    m_catalogue.RestoreFromSettings(recordOfRow(-1), true);
    fillStationTable();
    chooseStartServer();
    // The saved catalogue is taken for the start server's, whose selection it carries.
    if (!m_catalogue.stations.isEmpty())
        m_origin = {CatalogueOrigin::Saved, recordOfRow(-1), QDateTime()};
    updateCatalogueStatus();
    applyColumnWidths();
    connectServerSignals();
    setTabOrder();
    restoreWindowState();
    m_settingsReport->setWindowUp(true);
}

ParvaneDlg::~ParvaneDlg() {
    m_settingsReport->setWindowUp(false);
    if (!m_savedOnClose)
        saveAll();
}

void ParvaneDlg::closeEvent(QCloseEvent* event) {
    if (!m_savedOnClose) {
        m_savedOnClose = true; // also while the saving shows a box
        saveAll();
    }
    QMainWindow::closeEvent(event);
}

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
    reportSettings(store.isReadOnlyFile() ? SettingsFault{SettingsFault::ReadOnly, QString()}
                                          : store.fault());
    loadConfig(store);
    store.beginGroup(Config::Section);
    timeBeg = store.value(Config::TimeBeg, 0).toDouble();
    timeEnd = store.value(Config::TimeEnd, 1).toDouble();
    channelMask = store.value(Config::ChannelMask, QString()).toString();
    const ChannelSort sort =
        parseChannelSort(store.value(Config::ChannelSort, QStringLiteral("0,asc")).toString());
    sortColumn = sort.column;
    sortDescending = sort.descending;
    store.endGroup();
    readColumnWidths(store);
}

void ParvaneDlg::saveConfiguration() {
    QNSettings store(settingsFile());
    serverHost = recordOfRow(-1).host;
    saveConfig(store);
    timeBeg = entryTime(*startTime);
    timeEnd = entryTime(*endTime);
    store.beginGroup(Config::Section);
    store.setValue(Config::TimeBeg, timeBeg);
    store.setValue(Config::TimeEnd, timeEnd);
    store.setValue(Config::ChannelMask, channelMask);
    const QHeaderView* header = IDC_CHAN->horizontalHeader();
    ChannelSort sort;
    sort.column = header->sortIndicatorSection();
    sort.descending = header->sortIndicatorOrder() == Qt::DescendingOrder;
    if (sort.column < 0 || sort.column >= IDC_CHAN->columnCount()) {
        // No indicator shown: the order read at start-up is kept.
        sort.column = sortColumn;
        sort.descending = sortDescending;
    }
    store.setValue(Config::ChannelSort, formatChannelSort(sort));
    store.endGroup();
    writeColumnWidths(store);
    saveSettings(store);
}

void ParvaneDlg::configButton_clicked() {
    timeEnd = entryTime(*endTime);
    timeBeg = entryTime(*startTime);
    configDlg dialog(this, nullptr, true);
    if (dialog.exec() == QDialog::Accepted)
        languageChange();
}

void ParvaneDlg::languageChange() {
    useQtTranslations(lang);
    setWindowTitle(QStringLiteral("Parvane qt v") + QString::fromLatin1(APPLICATION_VERSION));
    setWindowIconText(QStringLiteral("Parvane qt"));
    addSButton->setText(QStringLiteral("+"));
    delSButton->setText(QStringLiteral("-"));

    m_texts = WindowTexts::forLanguage(lang);

    addSButton->setToolTip(langText(lang, "Add a new server", "Добавить новый сервер"));
    delSButton->setToolTip(langText(lang, "Remove a selected server", "Удалить выбранный сервер"));
    servers->setHorizontalHeaderLabels(
        {langText(lang, "Server's name", "Имя сервера"),
         langText(lang, "NRTS Server", "Сервер NRTS"), langText(lang, "Port", "Порт"),
         langText(lang, "Protocol", "Протокол"), langText(lang, "Network", "Сеть")});
    groupBox1->setTitle(langText(lang, "Stations", "Станции"));
    staFilter->setPlaceholderText(langText(lang, "Filter stations", "Фильтр станций"));
    setButtonTexts(UnSelectAllStaButton, langText(lang, "Unselect all", "Убрать все"),
                   langText(lang, "Unselect all station", "Снять выделение со всех станций"));
    setButtonTexts(SelectAllStaButton, langText(lang, "Select all", "Выбрать все"),
                   langText(lang, "Select all station", "Выбрать все станции"));
    groupBox2->setTitle(langText(lang, "Stations && Channels", "Станции и каналы"));
    setButtonTexts(
        selectWildButton,
        langText(lang, "Select channels with wildcards", "Выбрать каналы по шаблону"),
        langText(lang, "Mark the channels shown whose code matches a mask such as BH? or *Z",
                 "Отметить показанные каналы, код которых подходит под шаблон, например BH? "
                 "или *Z"));
    setButtonTexts(resetButton3, langText(lang, "Clear", "Убрать выделение"),
                   langText(lang, "Unmark every channel shown in the table",
                            "Снять отметки со всех каналов, показанных в таблице"));
    groupBox4->setTitle(langText(lang, "Configuration", "Конфигурация"));
    groupBox3->setTitle(langText(lang, "Time interval", "Временной интервал"));
    endTimeLabel->setText(langText(lang, "End time", "Время конца"));
    startTimeLabel->setText(langText(lang, "Start time", "Время начала"));
    setCommandTexts(getDataButton, langText(lang, "Get data", "Получить данные"),
                    langText(lang,
                             "Fetch the marked channels over the time interval into a wfdisc "
                             "table",
                             "Получить данные отмеченных каналов за временной интервал в "
                             "таблицу wfdisc"),
                    QKeySequence(Qt::CTRL | Qt::Key_G));
    m_live->languageChange(lang);
    setCommandTexts(queryButton, langText(lang, "Query\nserver", "Запросить\nсервер"),
                    langText(lang, "Ask the current server for its stations and channels",
                             "Запросить у текущего сервера его станции и каналы"),
                    QKeySequence(Qt::CTRL | Qt::Key_Q));
    setButtonTexts(queryTimeButton, langText(lang, "Update times", "Обновить времена"),
                   langText(lang,
                            "Ask the server for the first and last data time of each channel "
                            "(Tbeg, Tend)",
                            "Запросить у сервера время начала и конца данных каждого канала"));
    setButtonTexts(configButton, langText(lang, "Options", "Настройки"),
                   langText(lang, "Language, time format and byte order of the data files",
                            "Язык, формат времени и порядок байтов в файлах данных"));
    IDC_STA->setHorizontalHeaderLabels(
        {QStringLiteral("  "), langText(lang, "Station", "Станция")});
    IDC_CHAN->setHorizontalHeaderLabels(
        {langText(lang, "Station", "Станция"), langText(lang, "Channel", "Канал"),
         QStringLiteral("Lcode"), QStringLiteral("SpS"), langText(lang, "Tbeg", "Начало данных"),
         langText(lang, "Tend", "Конец данных")});
    editServLabel->setText(langText(lang, "Edit", "Редактировать"));

    IDC_STA->setColumnWidth(0, 20);
    IDC_STA->setColumnWidth(1, 80);
    applyTimeFormat();
    fitFixedWidths();
    updateSelectedCount();
    updateCatalogueStatus();
}

void ParvaneDlg::updateCatalogueStatus() {
    catalogueStatus->setText(catalogueStatusText(m_catalogue, m_origin, lang));
}

void ParvaneDlg::applyTimeFormat() {
    const QString layout = timeFormatLabel(timeFormat, lang);
    if (!layout.isNull())
        timeFormattextLabel->setText(tr(layout.toUtf8().constData()));
    startTime->setFormat(timeFormat);
    endTime->setFormat(timeFormat);
    setEntryTime(*startTime, timeBeg);
    setEntryTime(*endTime, timeEnd);
    refreshChannelTimes();
}

void ParvaneDlg::fitFixedWidths() {
    const QMargins timeMargins = groupBox3->layout()->contentsMargins();
    const int right =
        timeFormattextLabel->fontMetrics().horizontalAdvance(timeFormattextLabel->text()) +
        timeMargins.left() + timeMargins.right() + 40;
    groupBox3->setMinimumWidth(right);
    groupBox3->setMaximumWidth(right);
    groupBox4->setMinimumWidth(right);
    groupBox4->setMaximumWidth(right);

    const QMargins stationMargins = groupBox1->layout()->contentsMargins();
    const int station = IDC_STA->columnWidth(0) + IDC_STA->columnWidth(1) + stationMargins.left() +
                        stationMargins.right() + 30;
    groupBox1->setMinimumWidth(station);
    groupBox1->setMaximumWidth(station);
}
