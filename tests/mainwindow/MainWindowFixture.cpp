/*
 * Runs the program's main window against a scratch settings file and a simulated server, and reads
 * back what the window shows or the file holds. SetUp saves the process-wide values and puts short
 * delays into seams_, which openWindow hands to the window; TearDown puts the values back once the
 * window is gone. Text reaches the file through writeIni and writeCatalogue and returns through
 * iniText, readIni and the IniSection lookups. Dialogs that block their caller are worked by
 * timers armed beforehand, kept in timers_ until TearDown and counted in pendingModal_.
 */
#include "MainWindowFixture.h"

#include "catalogue/CNRTSINFO.h"
#include "iacp/iacp.h"
#include "ui/ServerWaitDialog.h"
#include "ui/parvaneWcard.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextCodec>
#include <QTimer>

namespace {

// Shared by the IACP minimum, the ISI and XFER time-outs and the simulator's bounds, so client and
// server change together.
constexpr uint32_t kTestTimeoutMs = 3000;
constexpr int kModalPollMs = 10;
// 300 polls of 10 ms give a modal dialog about 3 s, counted from when the action is set up.
constexpr int kModalPolls = 300;
// An exchange with the simulated server ends in well under this; a longer one is cancelled
// and fails the test instead of hanging it.
constexpr int kExchangeGuardMs = 20000;

// The process-wide values a window reads and changes.
auto processValues() {
    // A tuple of references: copying it into savedValues_ takes a snapshot, and assigning to it
    // writes the variables themselves. The order and types must match the declaration of
    // savedValues_.
    return std::tie(lang, timeFormat, outputByteOrder, outputFormat, serverHost, wfdDir, timeBeg,
                    timeEnd, currentServer);
}

// Resolved against the current folder at each call, so it names the scratch file only while the
// test's working folder is entered.
QString settingsPath() {
    return QDir::current().filePath(QStringLiteral("Parvane.ini"));
}

} // namespace

QStringList IniSection::keys() const {
    QStringList out;
    for (const auto& entry : entries)
        out.append(entry.first);
    return out;
}

// With a repeated key the first entry wins.
QString IniSection::value(const QString& key) const {
    for (const auto& entry : entries)
        if (entry.first == key)
            return entry.second;
    return QString();
}

QStringList sectionNames(const IniFile& file) {
    QStringList out;
    for (const IniSection& s : file)
        out.append(s.name);
    return out;
}

// A missing section comes back with the name asked for and no entries, so a chained value() gives
// a null text instead of failing.
IniSection section(const IniFile& file, const QString& name) {
    for (const IniSection& s : file)
        if (s.name == name)
            return s;
    return IniSection{name, {}};
}

// A missing item still takes its place in the list, so an index in the result is a table row;
// stationRow relies on this.
QStringList columnTexts(const QTableWidget* table, int column) {
    QStringList out;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* cell = table->item(row, column);
        out.append(cell ? cell->text() : QString());
    }
    return out;
}

int channelRow(const QTableWidget* table, const QString& station, const QString& channel,
               const QString& location) {
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* s = table->item(row, 0);
        const QTableWidgetItem* c = table->item(row, 1);
        const QTableWidgetItem* l = table->item(row, 2);
        if (s && c && l && s->text() == station && c->text() == channel && l->text() == location)
            return row;
    }
    return -1;
}

QStringList headerTexts(const QTableWidget* table) {
    QStringList out;
    for (int column = 0; column < table->columnCount(); ++column) {
        const QTableWidgetItem* header = table->horizontalHeaderItem(column);
        out.append(header ? header->text() : QString());
    }
    return out;
}

QList<int> columnWidths(const QTableWidget* table) {
    QList<int> out;
    for (int column = 0; column < table->columnCount(); ++column)
        out.append(table->columnWidth(column));
    return out;
}

void MainWindowTest::SetUp() {
    ASSERT_TRUE(folder_.isValid());
    savedValues_ = processValues();
    seams_.prompts = &prompts_;

    // The call returns the previous minimum, which TearDown hands back.
    savedMinTimeout_ = iacpSetMinTimeout(kTestTimeoutMs);
    CatalogueExchangeSettings& fast = seams_.exchange;
    fast.connectAttempts = 3;
    fast.isi.attributes.timeout = kTestTimeoutMs;
    fast.isi.attributes.retryDelay = 5;
    fast.isi.pauseMsec = 5;
    fast.isi.logger = quietLog_.handle();
    fast.xfer.retryDelaysMs = {0, 5, 5, 5};
    fast.xfer.sendTimeoutMs = int(kTestTimeoutMs);
    fast.xfer.recvTimeoutMs = int(kTestTimeoutMs);
    // Quick exchanges show no wait dialog; tests that operate it set the delay to 0.
    seams_.waitDialogDelayMs = kExchangeGuardMs;
}

void MainWindowTest::TearDown() {
    // The timers go first because their callbacks use the window and this fixture. The window goes
    // before the values are restored, since closing it saves the settings and must still see the
    // test's own values.
    timers_.clear();
    window_.reset();
    sim_.stop();
    iacpSetMinTimeout(savedMinTimeout_);
    processValues() = savedValues_;
}

// Truncates the file, so a catalogue has to be added after this call, not before. Opened without
// text translation, so the CR LF pairs reach the disk as joined.
void MainWindowTest::writeIni(const QStringList& lines) {
    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QTextCodec::codecForName("windows-1251")->fromUnicode(lines.join("\r\n") + "\r\n"));
}

// The star is taken off first, then the rate, then the location: "BHZ/10:40*" gives channel BHZ,
// location 10, rate 40, marked. A bare "BHZ" gets an empty location and rate 20. A station listed
// without channels adds nothing.
void MainWindowTest::writeCatalogue(const QList<QStringList>& stations) {
    CNRTSINFO catalogue;
    for (const QStringList& station : stations) {
        QString code = station.first();
        const bool checked = code.endsWith(u'*');
        code.remove(u'*');
        for (int i = 1; i < station.size(); ++i) {
            QString channel = station[i];
            const bool marked = channel.endsWith(u'*');
            channel.remove(u'*');
            const QStringList rate = channel.split(u':');
            const QStringList name = rate.first().split(u'/');
            catalogue.AddChannel(code, name.first(), name.value(1), rate.value(1, "20").toDouble(),
                                 checked, marked ? 1 : 0);
        }
    }
    catalogue.SaveToSettings(ServerRecord(), false);
}

QString MainWindowTest::iniText() const {
    QFile file(settingsPath());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QTextCodec::codecForName("windows-1251")->toUnicode(file.readAll());
}

// Splits at the first '=', so "a=b=c" is key "a" with value "b=c". Lines before the first header,
// without '=' or with an empty key are dropped; a repeated header opens a second section. An
// unreadable file gives an empty list.
IniFile MainWindowTest::readIni() const {
    IniFile out;
    for (QString line : iniText().split(u'\n')) {
        line.remove(u'\r');
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            out.append(IniSection{line.mid(1, line.size() - 2), {}});
            continue;
        }
        const int eq = line.indexOf(u'=');
        if (eq > 0 && !out.isEmpty())
            out.last().entries.append({line.left(eq), line.mid(eq + 1)});
    }
    return out;
}

ParvaneDlg& MainWindowTest::openWindow() {
    window_ = std::make_unique<ParvaneDlg>(seams_);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    // An exchange that outlives the guard is cancelled, so that a fault never hangs the suite.
    auto guard = std::make_unique<QTimer>();
    guard->setSingleShot(true);
    QObject::connect(guard.get(), &QTimer::timeout, [this] {
        // The timer outlives closeWindow, so the window may be gone when it fires, 25 s after
        // opening.
        if (!window_)
            return;
        for (ServerWaitDialog* wait : window_->findChildren<ServerWaitDialog*>()) {
            ADD_FAILURE() << "a server exchange did not end";
            wait->cancel();
        }
    });
    guard->start(kExchangeGuardMs + 5000);
    timers_.push_back(std::move(guard));
    return *window_;
}

void MainWindowTest::closeWindow() {
    window_.reset();
}

// Called by the initializer of sim_, before SetUp has run, so it must not depend on anything SetUp
// prepares.
testsupport::SimBounds MainWindowTest::simBounds() {
    testsupport::SimBounds bounds;
    bounds.timeoutMs = kTestTimeoutMs;
    bounds.lingerMs = 2000;
    bounds.lifetimeMs = 60000;
    return bounds;
}

int MainWindowTest::startServer(Protocol protocol) {
    if (protocol == Isi)
        sim_.startIsi();
    else
        sim_.startXfer();
    return sim_.port();
}

// For n = 2 the keys are server2_name, server2, server2_port and server2_protocol. The lines fit
// directly after listHeader, which ends with the section header they belong under.
QStringList MainWindowTest::serverLines(int n, const QString& name, const QString& host, int port,
                                        int protocol) {
    const QString key = QStringLiteral("server%1").arg(n);
    return {key + "_name=" + name, key + "=" + host, key + "_port=" + QString::number(port),
            key + "_protocol=" + QString::number(protocol)};
}

QStringList MainWindowTest::listHeader(const QString& configured) {
    return {"[-CONFIG-]", "SERVER=" + configured, "[IDA SERVERS]"};
}

// Must be called before the command that opens the dialog, because that command does not return
// until the dialog closes; the timer fires inside the dialog's own event loop. A false from `act`
// means "not this widget" and polling goes on, so `act` may be called many times before it accepts
// one.
void MainWindowTest::whenModalWidget(std::function<bool(QWidget*)> act) {
    auto timer = std::make_unique<QTimer>();
    QTimer* t = timer.get();
    auto polls = std::make_shared<int>(0);
    ++pendingModal_;
    QObject::connect(t, &QTimer::timeout, [this, t, polls, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && act(modal)) {
            t->stop();
            --pendingModal_;
            return;
        }
        if (++*polls < kModalPolls)
            return;
        // Giving up lowers the count as well, so modalActionsDone() then holds although `act` did
        // not succeed; the recorded failure tells the two apart. Rejecting the dialog lets the
        // blocked command return.
        t->stop();
        --pendingModal_;
        ADD_FAILURE() << "the expected modal dialog did not appear";
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
    t->start(kModalPollMs);
    timers_.push_back(std::move(timer));
}

// Setting the state the item already has changes nothing and sends no itemChanged signal.
void MainWindowTest::setChecked(QTableWidget* table, int row, int column, bool checked) {
    QTableWidgetItem* cell = table->item(row, column);
    ASSERT_NE(cell, nullptr);
    cell->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Station codes are in column 1 of the table. Needs an open window.
int MainWindowTest::stationRow(const QString& code) const {
    const QStringList codes = columnTexts(ui(*window_).IDC_STA, 1);
    return int(codes.indexOf(code));
}

void MainWindowTest::doubleClickCell(QTableWidget* table, int row, int column) {
    QTableWidgetItem* cell = table->item(row, column);
    ASSERT_NE(cell, nullptr);
    // The click position is in viewport coordinates, so a cell scrolled out of view would be
    // missed without this.
    table->scrollToItem(cell);
    const QPoint at = table->visualItemRect(cell).center();
    // A double click as the desktop delivers it: press, release, double click, release.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, at);
}

// Home makes the digits start at the first position. Nothing is selected or cleared, so replacing
// the old text depends on the editor typing over it.
void MainWindowTest::typeTime(QWidget* editor, const QString& digits) {
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Home);
    QTest::keyClicks(editor, digits);
}

// An empty mask types nothing and accepts the offered text as it stands, while a null one cancels.
QString MainWindowTest::runWildcard(const char* mask) {
    // Shared with the callback, which stays in timers_ after this method returns and could
    // otherwise write to a dead local. `mask` is captured as a bare pointer, so it should be a
    // literal or outlive the test.
    auto offered = std::make_shared<QString>();
    whenModal<parvaneWcard>([mask, offered](parvaneWcard& d) {
        *offered = d.wc->text();
        if (!mask) {
            d.ButtonCANCEL->click();
            return;
        }
        d.wc->selectAll();
        QTest::keyClicks(d.wc, QString::fromLatin1(mask));
        d.ButtonOK->click();
    });
    QTest::mouseClick(ui(*window_).selectWildButton, Qt::LeftButton);
    EXPECT_TRUE(modalActionsDone());
    return *offered;
}
