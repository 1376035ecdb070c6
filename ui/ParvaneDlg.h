#ifndef PARVANE_UI_PARVANEDLG_H
#define PARVANE_UI_PARVANEDLG_H

#include "catalogue/CNRTSINFO.h"
#include "catalogue/CatalogueExchange.h"
#include "config/AppConfig.h"
#include "config/ServerList.h"
#include "ui/ExchangeTexts.h"
#include "ui/WindowSeams.h"
#include "ui/WindowTexts.h"

#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QSet>
#include <QString>

#include <functional>

class CNRTSCHANINFO;
class CNRTSSTAINFO;
class DateTimeEdit;
class LiveLauncher;
class QNSettings;
class SettingsReport;
struct SettingsFault;
class QCheckBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QVBoxLayout;
class QWidget;

// The program's only top-level window: station and channel tables, the options and the time
// window on the right, the server list with its edit mode and the query button below. It owns
// the catalogue of the current server. Construction reads the settings file and shows the
// window; destruction saves the server list, the configuration, the window geometry and the
// catalogue, in that order.
//
// The window's concerns live in separate files: construction and captions (ParvaneDlg.cpp),
// widgets and layouts (ParvaneDlgWidgets.cpp), the server list (ParvaneDlgServers.cpp), the
// station and channel tables (ParvaneDlgTables.cpp), geometry and column widths
// (ParvaneDlgWindow.cpp), the get-data command (ParvaneDlgGetData.cpp).
class ParvaneDlg : public QMainWindow {
    Q_OBJECT

public:
    // A null name gives the object name "ParvaneDlg". The window and the dialogs it opens use
    // `seams` (by default the real prompts and the protocols' own delays).
    explicit ParvaneDlg(const WindowSeams& seams = WindowSeams(), QWidget* parent = nullptr,
                        const char* name = nullptr, Qt::WindowFlags fl = {});
    ~ParvaneDlg() override;

    // Replaces the seams for what comes after (the exchanges and dialogs not yet begun).
    void setSeams(const WindowSeams& seams) { m_seams = seams; }

    // Server list
    ServerRecord recordOfRow(int row);
    int insertServer(const ServerRecord& record, bool save, bool editable);
    void saveServers(int last);
    void loadServers();
    bool queryServer();

    // Station and channel tables
    void fillStationTable();
    void showStationChannels(const QString& code);
    void hideStationChannels(const QString& code);
    void setChannelSelected(const QString& station, const QString& channel, const QString& location,
                            bool selected);
    void refreshChannelTimes();
    int countSelectedChannels() const;

    // Window geometry
    void placeWindow(int& x, int& y, int& width, int& height, int& monitor, bool maximized,
                     int leastWidth, int leastHeight);
    void saveWindowState();
    void restoreWindowState();

    // Configuration
    // Saves the configuration; a time field that holds no real date and time (marked in the
    // field) leaves the time window saved before as it was.
    void saveConfiguration();

    // Tells the operator, the first time in the window's life, what keeps the settings file
    // from being read or written (see SettingsReport).
    void reportSettings(const SettingsFault& fault);
    // Saves the store and reports a fault.
    void saveSettings(QNSettings& store);

    const CNRTSINFO& catalogue() const { return m_catalogue; }

public slots:
    virtual void languageChange();
    void queryButton_clicked();
    void servers_currentCellChanged(int currentRow, int currentColumn, int previousRow,
                                    int previousColumn);
    void servers_cellChanged(int row, int column);
    void OnClickStaListTableItem(int row, int col);
    void OnClickChanListTableItem(int row, int col);
    void queryTimeButton_clicked();
    void resetButton_clicked();
    void getDataButton_clicked();
    void liveButton_clicked();
    void configButton_clicked();
    void SelectAllStaButton_clicked();
    void UnSelectAllStaButton_clicked();
    void selectWildButton_clicked();
    void OnDblClickChanListTableItem(int row, int col);
    void cb_changed(int index);
    void on_editServ_stateChanged(int state);
    void addSButton_clicked();
    void delSButton_clicked();
    // Shows only the stations whose code contains the filter text or matches it as a
    // wildcard, without regard to case.
    void staFilter_textChanged(const QString& text);

protected:
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Construction
    void loadPictures();
    void buildWidgets();
    void buildStationGroup();
    void buildChannelGroup();
    void buildRightColumn();
    void buildServerRow();
    void buildStatusBar();
    void styleButtons();
    void styleTables();
    void setTabOrder();
    void connectSignals();
    void connectServerSignals();
    void readConfiguration();
    void applyTimeFormat();
    // timeBeg and timeEnd from the time fields, each only when it holds a real date and time.
    void takeEntryTimes();
    void fitFixedWidths();
    void chooseStartServer();

    // Server list
    // Shows a record in row `row` of the table.
    void writeRecord(int row, const ServerRecord& record, bool editable);
    // Removes a server from the list and its row from the table.
    void removeServer(int row);
    QTableWidgetItem* serverItem(int row, int column);
    void setServersEditable(bool editable);
    void leaveEditMode();
    enum class QueryOutcome { Loaded, Failed, Cancelled };
    // The query of the current row's server. A cancel changes nothing; a failure empties the
    // tables and the catalogue and says why.
    QueryOutcome runQuery();
    // Keeps the catalogue's selection under the server it came from, asks the current row's
    // server for its catalogue and marks the selection saved for it. When the operator cancels
    // the query, the server whose catalogue is still on screen becomes current again.
    void changeServer();
    // Saves the catalogue (unless selectionOnly) and its selection under the server it came
    // from. A catalogue without stations is never saved: it is no catalogue but the trace of a
    // failed query, and would wipe what the file holds.
    void saveCatalogue(bool selectionOnly);
    void updateCatalogueStatus();
    // The output of a retrieval, chosen by the operator: a wfdisc table (outputFile, its folder
    // wfdDir), or for miniSEED the folder of the files (wfdDir; outputFile empty). Asks before
    // replacing what is there; false when the operator cancelled or said No.
    bool chooseTable();
    bool chooseMiniSeedFolder();
    CatalogueExchangeResult exchange(const ServerRecord& server, CatalogueOperation operation,
                                     CNRTSINFO& work, bool* cancelled);

    // Station and channel tables
    CNRTSCHANINFO* channelOfRow(int row) const;
    void setStationIcon(const QString& code);
    bool stationHasSelection(const CNRTSSTAINFO& station) const;
    void showStations(const QStringList& codes);
    void hideStations(const QSet<QString>& codes);
    void sortChannels();
    void setStationChecks(const QList<int>& rows, bool checked);
    // Sets the flag and check box of each shown channel whose row `wanted` names (rows that
    // already have it are left alone), then the flags of their stations and the count line.
    void markShownChannels(const std::function<bool(int row)>& wanted, bool selected);
    void updateSelectedCount();
    bool stationShown(int row) const;

    // Window geometry and column widths
    void readColumnWidths(QNSettings& store);
    void applyColumnWidths();
    void writeColumnWidths(QNSettings& store);

    // The prompts of the seams.
    UserPrompts& userPrompts() const { return m_seams.userPrompts(); }

    CNRTSINFO m_catalogue;
    CatalogueOrigin m_origin;
    WindowSeams m_seams;
    // The server list; row r of the table "servers" shows record r.
    ServerList m_servers;

    // Widgets, named after their object names
    QWidget* centralWidget_;
    QGridLayout* VLayout0;
    QHBoxLayout* HLayout1;
    QVBoxLayout* VLayout1;
    QVBoxLayout* VLayout2;
    QVBoxLayout* VLayout3;
    QGridLayout* HLayout2;
    QGroupBox* groupBox1;
    QLineEdit* staFilter;
    QTableWidget* IDC_STA;
    QPushButton* SelectAllStaButton;
    QPushButton* UnSelectAllStaButton;
    QGroupBox* groupBox2;
    QTableWidget* IDC_CHAN;
    QLabel* selectedCountLabel;
    QPushButton* selectWildButton;
    QPushButton* resetButton3;
    QPushButton* queryTimeButton;
    QGroupBox* groupBox4;
    QPushButton* configButton;
    QGroupBox* groupBox3;
    QGridLayout* VLayoutTimeDate;
    QLabel* timeFormattextLabel;
    QLabel* startTimeLabel;
    DateTimeEdit* startTime;
    QLabel* endTimeLabel;
    DateTimeEdit* endTime;
    QPushButton* getDataButton;
    QFrame* servLeft;
    QLabel* editServLabel;
    QCheckBox* editServ;
    QPushButton* addSButton;
    QPushButton* delSButton;
    QTableWidget* servers;
    QPushButton* queryButton;
    QLabel* catalogueStatus; // in the status bar: what the tables show

    int normalX = -1000000;
    int normalY = -1000000;
    int normalWidth = -1000000;
    int normalHeight = -1000000;
    int normalMonitor = -1;

    QPixmap windowIcon_;
    QPixmap unselectAllPicture;
    QPixmap selectAllPicture;
    QPixmap selectWildPicture;
    QPixmap clearPicture;
    QPixmap getDataPicture;
    QPixmap optionsPicture;
    QPixmap queryServerPicture;
    QPixmap updateTimesPicture;
    QPixmap redFlagPicture;
    QPixmap noFlagPicture;

    QList<int> channelColumnWidths;
    QList<int> serverColumnWidths;
    int sortColumn = 0;
    bool sortDescending = false;
    QString channelMask;
    // The server that was current at the last save, read at start-up.
    ServerChoice m_startServer;
    ServerRecord editStartServer;

    WindowTexts m_texts; // the messages in the interface language

protected:
    // Saves everything while the window is still up, so that a failure can be shown.
    void closeEvent(QCloseEvent* event) override;

private:
    // Leaves edit mode and saves the server list, the configuration, the geometry and the
    // catalogue, in that order.
    void saveAll();

    SettingsReport* m_settingsReport = nullptr;
    bool m_savedOnClose = false;
    // The "Live" command: its button's state and the viewer it starts.
    LiveLauncher* m_live = nullptr;
    void updateLiveButton();
};

#endif
