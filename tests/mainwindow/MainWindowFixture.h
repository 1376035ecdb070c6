// Shared pieces of the main-window tests: a scratch working folder holding the settings file, a
// recorder in place of the message boxes and file dialogs, the simulated server (ISI or XFER) on
// a free loopback port with shortened delays, and helpers that act as the operator on modal
// dialogs from a timer.
#ifndef PARVANE_TESTS_MAINWINDOW_MAINWINDOWFIXTURE_H
#define PARVANE_TESTS_MAINWINDOW_MAINWINDOWFIXTURE_H

#include "catalogue/CatalogueExchange.h"
#include "config/AppConfig.h"
#include "tests/guisupport/PromptRecorder.h"
#include "tests/guisupport/WindowWidgets.h"
#include "tests/support/CaseName.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SimulatedServer.h"
#include "ui/ParvaneDlg.h"
#include "util/util.h"

#include <gtest/gtest.h>

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include <ostream>

using testsupport::closedPort;

class QTableWidget;

class QWidget;

// The settings file as written: sections in file order, each with its keys and values in order.
struct IniSection {
    QString name;
    QList<QPair<QString, QString>> entries;
    QStringList keys() const;
    // The value of the key (exact name), a null text when it is missing.
    QString value(const QString& key) const;
};
using IniFile = QList<IniSection>;

QStringList sectionNames(const IniFile& file);
// The section (exact name); an empty one when it is missing.
IniSection section(const IniFile& file, const QString& name);

// The texts of a table's column, top to bottom ("" for a missing item).
QStringList columnTexts(const QTableWidget* table, int column);
// The row whose texts in columns 0, 1 and 2 are these, or -1.
int channelRow(const QTableWidget* table, const QString& station, const QString& channel,
               const QString& location);
// The horizontal header texts of a table.
QStringList headerTexts(const QTableWidget* table);
// The widths of the table's columns, left to right.
QList<int> columnWidths(const QTableWidget* table);

class MainWindowTest : public ::testing::Test {
protected:
    enum Protocol { Isi = PROTOCOL_ISI, Xfer = PROTOCOL_XFER };

    void SetUp() override;
    void TearDown() override;

    // Writes "./Parvane.ini" of the scratch folder (lines joined with CR LF).
    void writeIni(const QStringList& lines);
    // Adds a catalogue to the settings file as the program saves it. Each station is
    // "CODE[*]" (* checked) followed by channels "CHN[/LOC][:rate][*]" (* marked).
    void writeCatalogue(const QList<QStringList>& stations);
    IniFile readIni() const;
    QString iniText() const;

    // Constructs the window in the scratch folder (which shows it) and waits until it is exposed.
    ParvaneDlg& openWindow();
    // Destroys the window, which saves everything.
    void closeWindow();

    // Starts the simulated server of the protocol; returns its port.
    int startServer(Protocol protocol);
    // The lines of server number n of "IDA SERVERS".
    static QStringList serverLines(int n, const QString& name, const QString& host, int port,
                                   int protocol);
    // The start of a settings file naming the configured server, up to the "IDA SERVERS" header.
    static QStringList listHeader(const QString& configured);

    // Runs `act` once on the first active modal widget of type W (within about two seconds, else
    // the test fails and the widget, if any, is rejected), from a timer, so that the modal
    // dialog the next command opens is operated as the operator would.
    template <class W> void whenModal(std::function<void(W&)> act) {
        whenModalWidget([act](QWidget* w) {
            W* dialog = qobject_cast<W*>(w);
            if (!dialog)
                return false;
            act(*dialog);
            return true;
        });
    }
    void whenModalWidget(std::function<bool(QWidget*)> act);
    // True when every modal action set up has run.
    bool modalActionsDone() const { return pendingModal_ == 0; }

    // Checks or unchecks the check box of a table item, as a click on it does.
    static void setChecked(QTableWidget* table, int row, int column, bool checked);
    // Row of a station in the station table, -1 when absent.
    int stationRow(const QString& code) const;
    // Double-clicks a cell of a table.
    static void doubleClickCell(QTableWidget* table, int row, int column);
    // Types into a time editor, replacing its text.
    static void typeTime(QWidget* editor, const QString& digits);
    // Runs the wildcard command of the open window, typing `mask` (or cancelling when null);
    // returns the mask the dialog offered.
    QString runWildcard(const char* mask);

    WorkingFolder folder_; // the scratch working folder, entered for the test's life
    PromptRecorder prompts_;
    // What the windows are built with: prompts_ and shortened delays. A test that changes them
    // for an open window hands them to it (setSeams).
    WindowSeams seams_;
    std::unique_ptr<ParvaneDlg> window_;
    testsupport::SimulatedServer sim_{simBounds()};

private:
    // The simulator announces the tests' time-out and waits 2 s for a client to leave.
    static testsupport::SimBounds simBounds();

    uint32_t savedMinTimeout_ = 0;
    testsupport::QuietLog quietLog_;
    std::tuple<int, int, int, int, QString, QString, double, double, ServerRecord> savedValues_;
    int pendingModal_ = 0;
    std::vector<std::unique_ptr<QTimer>> timers_;
};

#endif
