// The window's exchanges with a server, by ISI and by XFER: the query of the catalogue, the
// update of the data times, a change of server, and a server that refuses, ended by the
// operator's Cancel or by the bound on connection attempts.
#include "MainWindowFixture.h"

#include "catalogue/CNRTSCHANINFO.h"
#include "catalogue/CNRTSSTAINFO.h"
#include "tools/nrtssim/SimCatalogue.h"
#include "ui/DateTimeEdit.h"
#include "ui/ServerWaitDialog.h"
#include "ui/TimeFormat.h"
#include "ui/configDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>

#include <gmock/gmock.h>

namespace {

// Anything other than PROTOCOL_XFER reads as "Isi". The result becomes the suffix of a test's
// name, so it must stay distinct for each protocol and free of spaces and punctuation.
const char* protocolName(int protocol) {
    return protocol == PROTOCOL_XFER ? "Xfer" : "Isi";
}

// The parameter is the protocol number, kept as a plain int and cast to Protocol where startServer
// needs it. The helpers below read window_ and sim_, so a test calls openOn before simTimes or
// clickStation.
class Exchange : public MainWindowTest, public ::testing::WithParamInterface<int> {
protected:
    // Opens the window with one server, the simulator of the test's protocol, as the current one.
    // With `withStations`, the settings file also holds a catalogue with KBS checked.
    ParvaneDlg& openOn(int port, bool withStations = false) {
        // The lines of serverLines follow straight on from listHeader, whose last line opens the
        // server list. The configured host is the host of the only row, which makes that row
        // current at start-up.
        writeIni(listHeader("127.0.0.1") + serverLines(1, "sim", "127.0.0.1", port, GetParam()));
        // writeCatalogue adds to the settings file, so it comes after writeIni and before the
        // window reads the file. KBS is no station of the simulator, so a test can tell the saved
        // catalogue from a fetched one.
        if (withStations)
            writeCatalogue({{"KBS*", "BHZ*", "LHZ"}});
        return openWindow();
    }
    // The times of each row of the channel table as the simulator holds them, in `format`.
    QStringList simTimes(int column, int format) const {
        // Walks the rows now in the channel table, in their order, so the result compares directly
        // with columnTexts of the same column. Column 4 gives the begin times; another column
        // number gives the end times.
        QStringList out;
        const QTableWidget* t = ui(*window_).IDC_CHAN;
        for (int row = 0; row < t->rowCount(); ++row) {
            // The table shows an empty location code as two blanks, while the simulator is asked
            // for it as an empty text.
            const QString loc = t->item(row, 2)->text().trimmed();
            const nrtssim::SimChannel* c =
                nrtssim::simFindChannel(t->item(row, 0)->text().toStdString(),
                                        t->item(row, 1)->text().toStdString(), loc.toStdString());
            // A row the simulator does not know still gets an entry, so the two lists stay aligned
            // and the comparison fails at that row instead of the test crashing.
            if (!c) {
                out.append("?");
                continue;
            }
            // The end is the time of the last sample, not one interval past it: with a count of
            // 100 it is time(99).
            out.append(formatTime(column == 4 ? c->time(0) : c->time(c->count - 1), format));
        }
        return out;
    }
    // Column 1 of the station table holds both the code and the check box. Checks add up: after
    // PAR2 and then PAR3, the channel table lists the channels of both.
    void clickStation(const QString& code) {
        setChecked(ui(*window_).IDC_STA, stationRow(code), 1, true);
    }
    // What the simulator of the protocol was asked, one word per request.
    QStringList requests() const {
        // sim_ has a simulator only for the protocol that was started; the other pointer is null
        // and adds nothing, so the list holds one protocol's requests.
        QStringList out;
        if (sim_.isi() != nullptr) {
            for (const nrtssim::SimIsiRequest& r : sim_.isi()->requests())
                out.append(r.kind == nrtssim::SimIsiRequest::kCnf   ? "cnf"
                           : r.kind == nrtssim::SimIsiRequest::kSoh ? "soh"
                                                                    : "data");
        }
        if (sim_.xfer() != nullptr) {
            for (const nrtssim::SimXferRequest& r : sim_.xfer()->requests())
                out.append(r.type == XFER_CNFREQ ? "cnf" : "other");
        }
        return out;
    }
};

// Follows one session through: query, choice of stations, update of times, copying times to the
// editors, change of format. The server starts before openOn because its port goes into the
// settings file.
TEST_P(Exchange, AQueryShowsTheStationsAndAnUpdateFillsTheTimes) {
    ParvaneDlg& w = openOn(startServer(Protocol(GetParam())));
    QTest::mouseClick(ui(w).queryButton, Qt::LeftButton);
    EXPECT_TRUE(prompts_.messages.empty());
    EXPECT_EQ(columnTexts(ui(w).IDC_STA, 1), QStringList({"PAR1", "PAR2", "PAR3", "PAR4"}));
    // A fresh query leaves the stations unchecked, so there are no channels to list yet.
    EXPECT_EQ(ui(w).IDC_CHAN->rowCount(), 0);
    EXPECT_EQ(currentServer.port, sim_.port());
    EXPECT_EQ(currentServer.protocol, GetParam());

    clickStation("PAR2");
    // PAR2 has BHZ twice, told apart only by the locations 00 and 10; a row is therefore looked up
    // by station, channel and location together.
    EXPECT_EQ(columnTexts(ui(w).IDC_CHAN, 1), QStringList({"BHZ", "BHZ", "HNZ"}));
    EXPECT_EQ(columnTexts(ui(w).IDC_CHAN, 2), QStringList({"00", "10", "00"}));
    EXPECT_EQ(columnTexts(ui(w).IDC_CHAN, 3), QStringList({"20.00", "20.00", "80.00"}));
    // The catalogue query brings no data times; the columns stay blank until "Update times".
    EXPECT_EQ(columnTexts(ui(w).IDC_CHAN, 4), QStringList({"", "", ""}));
    clickStation("PAR3");
    // Three channels of PAR2 and two of PAR3.
    ASSERT_EQ(ui(w).IDC_CHAN->rowCount(), 5);

    QTest::mouseClick(ui(w).queryTimeButton, Qt::LeftButton);
    EXPECT_TRUE(prompts_.messages.empty());
    EXPECT_EQ(columnTexts(ui(w).IDC_CHAN, 4), simTimes(4, 0));
    EXPECT_EQ(columnTexts(ui(w).IDC_CHAN, 5), simTimes(5, 0));
    EXPECT_EQ(ui(w).IDC_CHAN->item(0, 4)->text(), "01.01.2021 00:00:00");
    // The update costs one request: state of health by ISI, a second configuration request by
    // XFER. The exact list also shows that checking stations asked the server nothing.
    EXPECT_EQ(requests(), QStringList({"cnf", GetParam() == PROTOCOL_ISI ? "soh" : "cnf"}));

    // A double click on a time copies it into its editor.
    const int hnz = channelRow(ui(w).IDC_CHAN, "PAR2", "HNZ", "00");
    doubleClickCell(ui(w).IDC_CHAN, hnz, 4);
    EXPECT_EQ(ui(w).startTime->text(), ui(w).IDC_CHAN->item(hnz, 4)->text());
    doubleClickCell(ui(w).IDC_CHAN, hnz, 5);
    EXPECT_EQ(ui(w).endTime->text(), ui(w).IDC_CHAN->item(hnz, 5)->text());

    // Another time format writes the same times again.
    whenModal<configDlg>([](configDlg& d) {
        // The second format button selects format 1, which writes the day of the year: 01.01.2021
        // becomes 2021.001.
        d.TIMEFORMAT2->click();
        d.ButtonOK->click();
    });
    QTest::mouseClick(ui(w).configButton, Qt::LeftButton);
    EXPECT_EQ(columnTexts(ui(w).IDC_CHAN, 4), simTimes(4, 1));
    EXPECT_EQ(columnTexts(ui(w).IDC_CHAN, 5), simTimes(5, 1));
    EXPECT_EQ(ui(w).IDC_CHAN->item(0, 4)->text(), "2021.001 00:00:00");
    EXPECT_EQ(ui(w).startTime->text(), "2021.001 00:00:00");
}

// Tries both ways an update can end without an answer, first the operator's Cancel and then the
// bound on attempts, against times that a good update has already filled in.
TEST_P(Exchange, AFailedOrCancelledUpdateChangesNothingAndShowsNoBox) {
    ParvaneDlg& w = openOn(startServer(Protocol(GetParam())));
    QTest::mouseClick(ui(w).queryButton, Qt::LeftButton);
    clickStation("PAR1");
    QTest::mouseClick(ui(w).queryTimeButton, Qt::LeftButton);
    // Matching these with the simulator first proves they are real times, so finding them again
    // later means they were kept, not that they were blank throughout.
    const QStringList begins = columnTexts(ui(w).IDC_CHAN, 4);
    ASSERT_EQ(begins, simTimes(4, 0));
    const double tbeg = w.catalogue().FindStation("PAR1")->channels.first()->tbeg;
    sim_.stop(); // the port now refuses

    // Zero attempts means no bound, so the exchange goes on until it is cancelled; the zero delay
    // brings up the wait dialog at once for the timer to find.
    seams_.exchange.connectAttempts = 0;
    seams_.waitDialogDelayMs = 0;
    window_->setSeams(seams_);
    whenModal<ServerWaitDialog>([](ServerWaitDialog& d) { d.cancelButton->click(); });
    QTest::mouseClick(ui(w).queryTimeButton, Qt::LeftButton);
    // Without this check the test could pass although the wait dialog never appeared and nothing
    // was cancelled.
    EXPECT_TRUE(modalActionsDone());
    EXPECT_EQ(columnTexts(ui(w).IDC_CHAN, 4), begins);

    // Now the exchange ends by itself after two refusals; the delay of a minute keeps the wait
    // dialog out of the way, as no operator action is set up for it.
    seams_.exchange.connectAttempts = 2;
    seams_.waitDialogDelayMs = 60000;
    window_->setSeams(seams_);
    QTest::mouseClick(ui(w).queryTimeButton, Qt::LeftButton);
    EXPECT_EQ(columnTexts(ui(w).IDC_CHAN, 4), begins);
    // Compares the catalogue itself, since the table could show old text over a changed value.
    // Exact equality of doubles is right here: the value must be untouched, not recomputed.
    EXPECT_EQ(w.catalogue().FindStation("PAR1")->channels.first()->tbeg, tbeg);
    EXPECT_EQ(columnTexts(ui(w).IDC_STA, 1), QStringList({"PAR1", "PAR2", "PAR3", "PAR4"}));
    EXPECT_TRUE(prompts_.messages.empty());
}

// What the tables show, as the status line says it.
QString statusText(const ParvaneDlg& w) {
    return w.findChild<QLabel*>("catalogueStatus")->text();
}

// Counted from the simulator's own catalogue, so the expected status texts follow when channels
// are added to it.
int simChannelCount() {
    int count = 0;
    for (const nrtssim::SimStation& station : nrtssim::simCatalogue())
        count += int(station.channels.size());
    return count;
}

TEST_P(Exchange, ACancelledQueryLeavesTheCatalogueAndTheTablesAsTheyWere) {
    const int port = closedPort();
    // The saved catalogue gives the cancelled query something to lose: KBS checked, with BHZ
    // marked and LHZ not.
    ParvaneDlg& w = openOn(port, true);
    ASSERT_EQ(ui(w).IDC_CHAN->rowCount(), 2);
    const QString status = statusText(w);
    seams_.exchange.connectAttempts = 0; // only Cancel ends it
    seams_.waitDialogDelayMs = 0;
    window_->setSeams(seams_);
    // The action runs later from a timer and may outlive this function if an assertion ends it
    // early; shared ownership keeps the text valid for it.
    auto shown = std::make_shared<QString>();
    whenModal<ServerWaitDialog>([shown](ServerWaitDialog& d) {
        *shown = d.serverLabel->text();
        QTest::mouseClick(d.cancelButton, Qt::LeftButton);
    });
    QTest::mouseClick(ui(w).queryButton, Qt::LeftButton);
    ASSERT_TRUE(modalActionsDone());

    EXPECT_TRUE(shown->contains(QStringLiteral("127.0.0.1:%1 (%2)")
                                    .arg(port)
                                    .arg(GetParam() == PROTOCOL_XFER ? "XFER" : "ISI")))
        << shown->toStdString();
    EXPECT_EQ(columnTexts(ui(w).IDC_STA, 1), QStringList({"KBS"}));
    EXPECT_EQ(columnTexts(ui(w).IDC_CHAN, 1), QStringList({"BHZ", "LHZ"}));
    EXPECT_EQ(w.countSelectedChannels(), 1);
    EXPECT_EQ(statusText(w), status);
    EXPECT_TRUE(prompts_.messages.empty());
    EXPECT_EQ(w.findChildren<ServerWaitDialog*>().size(), 0);
}

// Moving to another server and cancelling its query: the server whose catalogue is still on
// screen stays current.
TEST_P(Exchange, ACancelledChangeOfServerKeepsTheServerOfTheTables) {
    const int port = startServer(Protocol(GetParam()));
    const int closed = closedPort();
    writeIni(listHeader("127.0.0.1") + serverLines(1, "sim", "127.0.0.1", port, GetParam()) +
             serverLines(2, "closed", "127.0.0.2", closed, GetParam()));
    ParvaneDlg& w = openWindow();
    ASSERT_EQ(ui(w).servers->currentRow(), 0);
    QTest::mouseClick(ui(w).queryButton, Qt::LeftButton);
    clickStation("PAR1");
    const QStringList channels = columnTexts(ui(w).IDC_CHAN, 1);

    seams_.exchange.connectAttempts = 0;
    seams_.waitDialogDelayMs = 0;
    window_->setSeams(seams_);
    // Set up before the row changes, because moving to another server starts its query without a
    // click on "Query server".
    whenModal<ServerWaitDialog>([](ServerWaitDialog& d) { d.cancelButton->click(); });
    ui(w).servers->setCurrentCell(1, 0);
    ASSERT_TRUE(modalActionsDone());

    // The selection in the list has to go back as well, or it would name a server other than the
    // one the tables came from.
    EXPECT_EQ(ui(w).servers->currentRow(), 0);
    EXPECT_EQ(currentServer.port, port);
    EXPECT_EQ(columnTexts(ui(w).IDC_CHAN, 1), channels);
    EXPECT_EQ(columnTexts(ui(w).IDC_STA, 1), QStringList({"PAR1", "PAR2", "PAR3", "PAR4"}));
    EXPECT_TRUE(statusText(w).contains(QStringLiteral("from sim (127.0.0.1:%1)").arg(port)))
        << statusText(w).toStdString();
    EXPECT_TRUE(prompts_.messages.empty());
}

TEST_P(Exchange, AFailedUpdateSaysWhyInTheStatusLine) {
    ParvaneDlg& w = openOn(startServer(Protocol(GetParam())));
    QTest::mouseClick(ui(w).queryButton, Qt::LeftButton);
    clickStation("PAR1");
    // Noted while the server is up, since the expected message names the port after it has
    // stopped.
    const int port = sim_.port();
    sim_.stop(); // the port now refuses
    seams_.exchange.connectAttempts = 2;
    window_->setSeams(seams_);
    QTest::mouseClick(ui(w).queryTimeButton, Qt::LeftButton);
    EXPECT_TRUE(prompts_.messages.empty());
    // The reason goes to the status bar's message, apart from the catalogue label that statusText
    // reads; the attempt count is the bound set above.
    EXPECT_EQ(w.statusBar()->currentMessage(),
              QStringLiteral("Times not updated: 127.0.0.1:%1 (%2): connection refused, 2 attempts")
                  .arg(port)
                  .arg(GetParam() == PROTOCOL_XFER ? "XFER" : "ISI"));
}

// The status line says what the tables show: the saved catalogue, or a server's at the time it
// answered, in the interface language.
TEST_P(Exchange, TheStatusLineSaysWhereTheTablesComeFrom) {
    const int port = startServer(Protocol(GetParam()));
    ParvaneDlg& w = openOn(port, true);
    // Counts every channel of the saved catalogue, marked or not.
    EXPECT_EQ(statusText(w), "1 station, 2 channels from the saved catalogue");

    // The answer's minute is not known exactly, so the clock is read on both sides of the query:
    // if it starts at 12:59 and ends at 13:00, either time is accepted.
    const QString before = QDateTime::currentDateTimeUtc().toString("HH:mm");
    QTest::mouseClick(ui(w).queryButton, Qt::LeftButton);
    const QString after = QDateTime::currentDateTimeUtc().toString("HH:mm");
    const QString source = QStringLiteral("4 stations, %1 channels from sim (127.0.0.1:%2), ")
                               .arg(simChannelCount())
                               .arg(port);
    EXPECT_THAT(statusText(w).toStdString(),
                ::testing::AnyOf((source + before + " UTC").toStdString(),
                                 (source + after + " UTC").toStdString()));

    whenModal<configDlg>([](configDlg& d) {
        d.chlang->setCurrentIndex(1);
        d.ButtonOK->click();
    });
    QTest::mouseClick(ui(w).configButton, Qt::LeftButton);
    // The expected text stops before the time of the answer, which this step does not check.
    EXPECT_TRUE(statusText(w).startsWith(QStringLiteral("4 станции, %1 каналов с сервера sim "
                                                        "(127.0.0.1:%2), ")
                                             .arg(simChannelCount())
                                             .arg(port)))
        << statusText(w).toStdString();
}

// Adding a server row and leaving edit mode without filling it in must drop the row, keep the
// channel marks and send no request.
TEST_P(Exchange, AnAbandonedNewRowLeavesTheMarksAloneAndAsksNobody) {
    ParvaneDlg& w = openOn(startServer(Protocol(GetParam())));
    QTest::mouseClick(ui(w).queryButton, Qt::LeftButton);
    clickStation("PAR1");
    setChecked(ui(w).IDC_CHAN, channelRow(ui(w).IDC_CHAN, "PAR1", "LHZ", "  "), 0, true);
    const QStringList asked = requests();

    // The same button enters edit mode here and leaves it two clicks later.
    QTest::mouseClick(ui(w).editServ, Qt::LeftButton);
    QTest::mouseClick(ui(w).addSButton, Qt::LeftButton);
    ASSERT_EQ(ui(w).servers->currentRow(), 0); // an empty host sorts first
    QTest::mouseClick(ui(w).editServ, Qt::LeftButton);

    EXPECT_EQ(ui(w).servers->rowCount(), 1);
    EXPECT_EQ(requests(), asked);
    EXPECT_TRUE(prompts_.messages.empty());
    EXPECT_EQ(w.countSelectedChannels(), 1);
    // Five copies of "PAR1", one for each of its channels.
    EXPECT_EQ(columnTexts(ui(w).IDC_CHAN, 0), QStringList(5, "PAR1"));
    // No selection was kept under the abandoned row.
    for (const QString& name : sectionNames(readIni()))
        EXPECT_FALSE(name.endsWith("_0_0")) << name.toStdString();
}

// Runs every Exchange test once by ISI and once by XFER, with the protocol's name at the end of
// the test's name.
INSTANTIATE_TEST_SUITE_P(Protocols, Exchange, ::testing::Values(PROTOCOL_ISI, PROTOCOL_XFER),
                         [](const auto& info) { return protocolName(info.param); });

// An ISI and an XFER server on the same host, listed in that order; the XFER row, which the
// configuration names, is current at start-up.
class TwoServers : public MainWindowTest {
protected:
    // Both servers must be listening before the file is written, as it holds their ports. The host
    // alone would fit both rows, so SERVER_NAME settles on the second. A failed start of the ISI
    // server ends the test before its body.
    void SetUp() override {
        MainWindowTest::SetUp();
        xferPort = startServer(Xfer);
        ASSERT_TRUE(isiServer.start());
        writeIni(
            QStringList{"[-CONFIG-]", "SERVER=127.0.0.1", "SERVER_NAME=xfer", "[IDA SERVERS]"} +
            serverLines(1, "isi", "127.0.0.1", isiServer.port(), PROTOCOL_ISI) +
            serverLines(2, "xfer", "127.0.0.1", xferPort, PROTOCOL_XFER));
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        isiServer.stop();
    }
    // Static because it feeds the initialiser of isi, when the fixture object is still being
    // built.
    static nrtssim::SimIsiOptions lingering() {
        nrtssim::SimIsiOptions options;
        options.lingerMs = 2000;
        return options;
    }

    // Must stay declared before isiServer, which is built from its handler: members are built in
    // this order and destroyed in reverse, so the server goes first.
    nrtssim::SimIsi isi{lingering()};
    nrtssim::SimServer isiServer{isi.handler()};
    int xferPort = 0;
};

// Two servers, one of each protocol: each keeps its own selection when the operator moves
// between them.
TEST_F(TwoServers, ChangingTheCurrentServerKeepsEachServersSelection) {
    ParvaneDlg& w = openWindow();
    ASSERT_EQ(ui(w).servers->currentRow(), 1);
    QTest::mouseClick(ui(w).queryButton, Qt::LeftButton);
    setChecked(ui(w).IDC_STA, stationRow("PAR3"), 1, true);
    setChecked(ui(w).IDC_CHAN, channelRow(ui(w).IDC_CHAN, "PAR3", "SHZ", "  "), 0, true);

    // Changing the row queries the ISI server by itself, so the stations appear without a click on
    // the button. It has the same stations as the other server, so a PAR3 check carried over would
    // show up as channel rows.
    ui(w).servers->setCurrentCell(0, 0);
    EXPECT_EQ(currentServer.port, isiServer.port());
    EXPECT_EQ(columnTexts(ui(w).IDC_STA, 1), QStringList({"PAR1", "PAR2", "PAR3", "PAR4"}));
    EXPECT_EQ(ui(w).IDC_CHAN->rowCount(), 0);
    setChecked(ui(w).IDC_STA, stationRow("PAR1"), 1, true);
    setChecked(ui(w).IDC_CHAN, channelRow(ui(w).IDC_CHAN, "PAR1", "LHZ", "  "), 0, true);

    ui(w).servers->setCurrentCell(1, 0);
    EXPECT_EQ(currentServer.port, xferPort);
    // PAR3's two channels are back and PAR1's are gone, though PAR1 was checked a moment ago under
    // the other server.
    EXPECT_EQ(columnTexts(ui(w).IDC_CHAN, 0), QStringList({"PAR3", "PAR3"}));
    EXPECT_EQ(w.countSelectedChannels(), 1);
    // The count alone would also fit a mark on the wrong channel, so the channel itself is
    // checked.
    EXPECT_EQ(w.catalogue().FindStation("PAR3")->FindChannel("SHZ", "  ")->selected, 1);

    ui(w).servers->setCurrentCell(0, 0);
    EXPECT_EQ(columnTexts(ui(w).IDC_CHAN, 0), QStringList(5, "PAR1"));
    EXPECT_EQ(w.countSelectedChannels(), 1);
    EXPECT_EQ(w.catalogue().FindStation("PAR1")->FindChannel("LHZ", "  ")->selected, 1);
    EXPECT_TRUE(prompts_.messages.empty());
    closeWindow();
}

// Removing the current server in edit mode: the catalogue on screen is that server's, so its
// selection is kept under its own key, and the server that becomes current gets only its own.
TEST_F(TwoServers, LeavingEditModeKeepsTheSelectionUnderTheServerItBelongsTo) {
    ParvaneDlg& w = openWindow();
    ASSERT_EQ(ui(w).servers->currentRow(), 1);
    QTest::mouseClick(ui(w).queryButton, Qt::LeftButton);
    setChecked(ui(w).IDC_STA, stationRow("PAR3"), 1, true);
    setChecked(ui(w).IDC_CHAN, channelRow(ui(w).IDC_CHAN, "PAR3", "SHZ", "  "), 0, true);

    // Enter edit mode, delete the current XFER row, leave edit mode; on leaving, the ISI server
    // becomes current.
    QTest::mouseClick(ui(w).editServ, Qt::LeftButton);
    QTest::mouseClick(ui(w).delSButton, Qt::LeftButton);
    QTest::mouseClick(ui(w).editServ, Qt::LeftButton);

    ASSERT_EQ(ui(w).servers->rowCount(), 1);
    EXPECT_EQ(currentServer.port, isiServer.port());
    EXPECT_EQ(w.countSelectedChannels(), 0) << "the ISI server got the XFER server's marks";
    const QString xferKey = QStringLiteral("_127.0.0.1_%1_1").arg(xferPort);
    const QString isiKey = QStringLiteral("_127.0.0.1_%1_0").arg(isiServer.port());
    // Read while the window is still open, so the selection must have been written by the change
    // of server and not by the saving at close.
    const QStringList sections = sectionNames(readIni());
    EXPECT_TRUE(sections.contains("PAR3" + xferKey)) << sections.join(' ').toStdString();
    EXPECT_FALSE(sections.contains("PAR3" + isiKey)) << sections.join(' ').toStdString();
    closeWindow();
}

} // namespace
